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

namespace vantorals::test {

/// One thing the player does in a level. Points are level-file units (64 a metre, the screen
/// 960 x 640, y up), the units the level file places its chains in.
struct LevelMove {
    enum class Kind { Cut, Wait, PressButton };
    Kind kind;
    platform::CGPoint from{};
    platform::CGPoint to{};
    double seconds = 0;
    int button = 0;
};

/// A straight swipe from one point to the other.
LevelMove cut(float x1, float y1, float x2, float y2);
/// Lets the level run on before the next move.
LevelMove wait(double seconds);
/// A press of the level's touch button of that index, in the order the level lists them.
LevelMove pressButton(int index);

/// How a shipped level is won: the level at that position of its civilization's table and the
/// moves that win it, in order.
struct LevelSolution {
    std::string civilization;
    int position;
    std::vector<LevelMove> moves;
};
void PrintTo(const LevelSolution& solution, std::ostream* out);
/// The test name of a solution: civilization and position, e.g. "Rome5".
std::string solutionName(const testing::TestParamInfo<LevelSolution>& info);

/// A shipped level as the player meets it on the tablet: selected by civilization and position,
/// built by the game's level host from the bundle's level file, run by the director on the manual
/// clock, and swiped and pressed by real mouse drags of the window. Each civilization's test file
/// instantiates it with its table of solutions.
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
