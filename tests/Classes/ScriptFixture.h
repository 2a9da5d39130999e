#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/LevelFixture.h"
#include "tests/Classes/RecordingHost.h"
#include "tests/Classes/RecordingSocialService.h"
#include "tests/support/ScopedBundlePath.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
class CCSprite;
}

namespace vantorals::test {

/// One world step's time.
inline constexpr float kStepTime = 1.0f / 55;

/// A floor and a red ball resting on it far from everything: the level is not won at once.
inline const std::string kRestingBall = R"(<body shapeForm="Box" x="60" y="20" width="100" height="20"/>
    <vantoral color="red" x="60" y="60" width="30" density="1"/>)";

/// One thing a script finds by name: a body element of the level file (its xml), a sprite frame or
/// a particle file (xml empty).
struct ScriptName {
    std::string name;
    std::string xml;
};

/// A scripted level as a test writes it: the stem that picks the script, the named things the
/// script uses and any other elements (floors, balls, chains).
struct ScriptLevel {
    std::string stem;
    std::vector<ScriptName> names;
    std::string otherElements;
};

/// Scripted levels built by the real loader from a level file the test writes into a temporary
/// bundle, with sprite frames and particle files under the names the level uses, stepped frame by
/// frame by hand. Achievements go to a recording social service.
class ScriptTest : public LevelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds the level with every name but `left out`; the level's script (from the game's table
    /// unless another is given) has been started.
    GameLevel* load(const ScriptLevel& level, const std::string& leftOut = "",
                    const LevelsParser::ScriptTable* scripts = nullptr);
    /// Runs the level's frame (step, sprites, script, win check) that many times.
    void step(int frames);
    /// Lets every action started on the level's children run to its end (half-second fades).
    void finishActions();
    /// Leaves the running level as a scene switch does.
    void leave();
    b2Body* body(const std::string& name) const;
    /// The level's sprites showing the frame, in drawing order.
    std::vector<nimbrel2d::CCSprite*> spritesShowing(const std::string& frameName) const;
    /// Stores a sprite frame of its own texel under the name, so a sprite shows only that frame.
    void addDistinctFrame(const std::string& name);
    /// Writes a particle file of that name into the bundle.
    void writeParticleFile(const std::string& name);

    /// Builds the level once per name with that name left out and runs it for `frames` frames, then
    /// `play` (what else the level should go through): each time the level plays on and the missing
    /// name is logged once, with the level.
    void expectEachNameMissingIsReported(const ScriptLevel& level, int frames = 120,
                                         const std::function<void()>& play = {});

    ScopedIdiom phone_{platform::UserInterfaceIdiom::Phone};
    RecordingHost host_;
    RecordingSocialService social_;
    testsupport::TempFolder bundle_;
    testsupport::ScopedBundlePath bundlePath_{bundle_.path().string()};
    platform::Ref<GameLevel> level_;

private:
    int frameCount_ = 0;
};

}  // namespace vantorals::test
