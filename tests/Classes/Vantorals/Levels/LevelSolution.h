#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameLevelHost.h"
#include "platform/foundation/Geometry.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/PanelFixture.h"
#include "tests/Classes/RecordingSocialService.h"
#include "tools/levelcheck/LevelSolution.h"

namespace vantorals::levelcheck {
/// A solution as a failure names it (found by argument lookup, so it lives beside the type).
void PrintTo(const LevelSolution& solution, std::ostream* out);
}  // namespace vantorals::levelcheck

namespace vantorals::test {

using levelcheck::LevelMove;
using levelcheck::LevelSolution;

/// The test name of a solution: civilization and position, e.g. "Rome5".
std::string solutionName(const testing::TestParamInfo<LevelSolution>& info);

/// A shipped level as the player meets it on the tablet: selected by civilization and position,
/// built by the game's level host from the bundle's level file, run by the director on the manual
/// clock, and swiped and pressed by real mouse drags of the window. It is instantiated with each
/// civilization's recorded solutions.
class LevelSolutionTest : public PanelTest, public testing::WithParamInterface<LevelSolution> {
protected:
    void SetUp() override;
    void TearDown() override;

    GameLevel* play(const std::string& civilization, int position);
    void perform(const LevelMove& move);
    /// Runs the level until it is won or the seconds are over; whether it was won.
    bool wonWithin(double seconds);

private:
    /// The level running now: a mistake restarts the level as a new one.
    static GameLevel* level() { return GameLevel::sharedLevel(); }
    /// Where the screen shows a point of the level file.
    platform::CGPoint onScreen(platform::CGPoint levelPoint) const;

    ScopedIdiom tablet_{platform::UserInterfaceIdiom::Pad};
    GameLevelHost gameHost_;
    RecordingSocialService social_;
    std::string civilization_;
    int position_ = 0;
};

}  // namespace vantorals::test
