#pragma once

#include <string>
#include <vector>

#include "Classes/Vantorals/General/Scenes/PlaceholderScreen.h"
#include "Classes/Vantorals/General/Scenes/ScreenGraphics.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "platform/foundation/FileLocations.h"
#include "tests/Classes/SparseDrawingDirector.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/support/BuildPaths.h"

namespace vantorals::test {

/// Records the graphics-set calls of the screen switches.
class RecordingGraphics : public ScreenGraphics {
public:
    std::vector<std::string> calls;
    bool firstOfRome = false;

    void initLoadGraphicsAndSounds() override { calls.push_back("initLoadGraphicsAndSounds"); }
    void loadMenuGraphics() override { calls.push_back("loadMenuGraphics"); }
    void removeMenuGraphics() override { calls.push_back("removeMenuGraphics"); }
    void loadLevelMapGraphics() override { calls.push_back("loadLevelMapGraphics"); }
    void removeLevelMapGraphics() override { calls.push_back("removeLevelMapGraphics"); }
    void loadGameGraphics() override { calls.push_back("loadGameGraphics"); }
    void removeGameGraphics() override { calls.push_back("removeGameGraphics"); }
    void purgeAllGraphicsFromCache() override { calls.push_back("purgeAllGraphicsFromCache"); }
    bool selectedLevelIsFirstOfRome() const override { return firstOfRome; }
};

/// The director on a 1024 x 768 headless view with the manual clock, the build's bundle, an empty
/// screen registry (every screen a placeholder) and recorded graphics sets. The director draws one
/// frame in a few: a test that reads pixels draws the frame it reads with drawFrame().
class ShellTest : public nimbrel2d::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        SparseDrawingDirector::install();
        previousBundle_ = platform::FileLocations::bundlePath();
        platform::FileLocations::setBundlePath(testsupport::bundleFolder());
        ScreenGraphics::install(&graphics);
        ScreenRegistry::clear();
        open(1024, 768);
    }
    void TearDown() override {
        DirectorTest::TearDown();
        ScreenRegistry::clear();
        ScreenGraphics::install(nullptr);
        platform::FileLocations::setBundlePath(previousBundle_);
    }

    /// Runs the main loop until one more frame is drawn whole.
    void drawFrame() {
        SparseDrawingDirector::shared()->drawNextFrame();
        runFrames(1);
    }
    /// The fade the director runs now, or nullptr.
    nimbrel2d::CCTransitionFade* runningFade() {
        return dynamic_cast<nimbrel2d::CCTransitionFade*>(director()->runningScene());
    }
    /// The screen a placeholder scene stands for; nullptr when the scene is no placeholder's.
    static const PlaceholderScreen* placeholderOf(nimbrel2d::CCScene* scene) {
        if (!scene || !scene->children() || scene->children()->count() == 0) return nullptr;
        return dynamic_cast<const PlaceholderScreen*>(scene->children()->objectAtIndex(0));
    }

    RecordingGraphics graphics;

private:
    std::string previousBundle_;
};

}  // namespace vantorals::test
