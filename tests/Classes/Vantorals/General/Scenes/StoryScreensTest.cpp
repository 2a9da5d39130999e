/*
 * Tests the three story screens: each leaves by itself through a loading scene on time, a touch
 * makes it leave exactly once, the comics screen picks its civilization's picture, the final
 * screen tells of gems left, and each releases its textures. The stories table gives each screen's
 * loading-scene destination and its hand-over time. watch() steps the director one frame at a time
 * at 60 frames a second and records each newly seen loading scene with the time it appeared.
 * spritesShowing() counts sprites whose texture is the one cached under a file name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/ComicsScreen.h"
#include "Classes/Vantorals/General/Scenes/FinalScreen.h"
#include "Classes/Vantorals/General/Scenes/Intro.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"
#include "tests/support/LogCapture.h"

namespace vantorals::test {
namespace {

/// A story screen: its scene, the pair of the loading scene it leaves through, and when it leaves
/// by itself.
struct Story {
    const char* name;
    std::function<nimbrel2d::CCScene*()> scene;
    ScreenName leftFor;
    // Seconds after the screen first runs at which it leaves without a touch.
    double handOver;
};

const std::vector<Story>& stories() {
    // Built once on first call and shared by every test here.
    static const std::vector<Story> kStories = {
        {"Intro", &Intro::scene, ScreenName::GameLevel, 13.5},
        {"ComicsScreen", &ComicsScreen::scene, ScreenName::LevelMap, 6.0},
        {"FinalScreen", &FinalScreen::scene, ScreenName::LevelMap, 16.5},
    };
    return kStories;
}

/// A loading scene seen running, with when it was first seen.
struct Seen {
    // Read from the loading scene's oldScene() and newScene().
    ScreenName from, to;
    double at;
};

/// Timelines do not depend on the device: the phone's small window draws fastest.
class StoryScreensTest : public ScreenTest {
protected:
    void SetUp() override { SetUpOn(kPhone); }

    /// Runs `seconds` frame by frame from `start` and answers every loading scene that ran;
    /// `eachFrame` looks at the screen before every frame.
    std::vector<Seen> watch(double start, double seconds, const std::function<void()>& eachFrame = {}) {
        std::vector<Seen> seen;
        const LoadingScene* last = nullptr;
        // seconds × 60 frames, truncated; watch(0, 14.0) runs 840 frames.
        for (int frame = 1; frame <= int(seconds * 60); ++frame) {
            if (eachFrame) eachFrame();
            runFrames(1);
            auto* loading = dynamic_cast<LoadingScene*>(director()->runningScene());
            // last holds the previous frame's loading scene, so one that runs for many frames is
            // recorded once. Its time is that of the frame it first appeared on, start + frame /
            // 60.
            if (loading && loading != last)
                seen.push_back({loading->oldScene(), loading->newScene(), start + frame / 60.0});
            last = loading;
        }
        return seen;
    }
    /// Sprites of the layer showing the texture of the file.
    int spritesShowing(nimbrel2d::CCNode* layer, const std::string& file) {
        nimbrel2d::CCTexture2D* texture =
            nimbrel2d::CCTextureCache::sharedTextureCache()->textureForKey(file);
        int count = 0;
        for (unsigned i = 0; layer->children() && i < layer->children()->count(); ++i) {
            auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(layer->children()->objectAtIndex(i));
            count += sprite && texture && sprite->texture() == texture;
        }
        return count;
    }
};

TEST_F(StoryScreensTest, EachScreenHandsOverToItsLoadingSceneOnTime) {
    for (const Story& story : stories()) {
        SCOPED_TRACE(story.name);
        show<nimbrel2d::CCLayer>(story.scene());
        std::vector<Seen> seen = watch(0, story.handOver + 0.5);
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(story.leftFor, seen[0].to);
        // It must leave no earlier than its hand-over time and within 0.2 s after it.
        EXPECT_GE(seen[0].at, story.handOver);
        EXPECT_LE(seen[0].at, story.handOver + 0.2);  // each step ends on a frame
        // The hand-over runs two more seconds before the next story is shown.
        runFor(2);
    }
}

TEST_F(StoryScreensTest, ATouchAtAnyMomentLeavesOnceThroughTheRightPair) {
    const std::vector<double> moments = {0.5, 8.2, 12.99, 13.2, 15.6};
    for (const Story& story : stories()) {
        for (double moment : moments) {
            // Moments at or past a screen's own hand-over are skipped. The comics screen (6.0 s)
            // is touched only at 0.5. The intro (13.5 s) is touched at 0.5, 8.2, 12.99 and 13.2,
            // and the final screen (16.5 s) at all five.
            if (moment >= story.handOver) continue;
            SCOPED_TRACE(std::string(story.name) + " touched at " + std::to_string(moment));
            auto* layer = show<nimbrel2d::CCLayer>(story.scene());
            runFor(moment);
            tap({100, 100});
            // However the touch and the screen's own steps fall, one way out is under way.
            std::vector<Seen> seen = watch(moment, 1.5, [&] {
                // The layer is checked only while it still runs; once the loading scene takes
                // over, it is no longer looked at.
                if (runningLayer<nimbrel2d::CCLayer>() != layer) return;
                EXPECT_LE(spritesShowing(layer, "BlackSquare.png"), 1);
                int shades = 0;
                for (unsigned i = 0; layer->children() && i < layer->children()->count(); ++i) {
                    shades += dynamic_cast<nimbrel2d::CCLayerColor*>(layer->children()->objectAtIndex(i)) !=
                              nullptr;
                }
                // At most one black square sprite and one colour layer at a time, so a touch
                // landing on the screen's own step does not stack a second way out.
                EXPECT_LE(shades, 1);
            });
            ASSERT_EQ(1u, seen.size());
            EXPECT_EQ(story.leftFor, seen[0].to);
            runFor(2);
        }
    }
}

TEST_F(StoryScreensTest, ComicsTouchClicksAndLeavesAtOnceSettingTheLevelLoading) {
    // Cleared first, so the later true can only come from the tap.
    GameMechanics::setLevelIsLoading(false);
    show<ComicsScreen>(ComicsScreen::scene());
    silence();
    tap({100, 100});
    // The click and the loading flag are checked at once, before any frame runs.
    EXPECT_EQ(1, clicks());
    EXPECT_TRUE(GameMechanics::levelIsLoading());
    // Six frames are enough for the loading scene to run.
    std::vector<Seen> seen = watch(0, 0.1);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(ScreenName::ComicsScreen, seen[0].from);
}

TEST_F(StoryScreensTest, ComicsPictureOfEachCivilizationAndNoneForInca) {
    struct Case {
        const char* civilization;
        const char* picture;
    };
    const std::vector<Case> cases = {{"Rome", "RomeCompleted.jpg"},
                                     {"Vikings", "VikingsCompleted.jpg"},
                                     {"Bonus", "BonusCompleted.jpg"},
                                     {"Inca", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.civilization);
        GameMechanics::setLevelCivilization(c.civilization);
        // The capture is made before the scene, so it catches the line logged while the screen is
        // built.
        testsupport::LogCapture log;
        auto* layer = show<ComicsScreen>(ComicsScreen::scene());
        // The empty picture name marks the civilization that has no picture.
        if (*c.picture) {
            EXPECT_EQ(1, spritesShowing(layer, c.picture));
        } else {
            EXPECT_TRUE(!layer->children() || layer->children()->count() == 0);
            EXPECT_NE(log.lines().end(),
                      std::find_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
                          return line.find("no completion picture for Inca") != std::string::npos;
                      }));
        }
        // Even with no picture, the screen still leaves for the map.
        std::vector<Seen> seen = watch(0, 6.5);
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(ScreenName::LevelMap, seen[0].to);
        runFor(2);
    }
}

TEST_F(StoryScreensTest, FinalScreenTellsOfGemsLeftUnlessAllAreCollected) {
    // 120 is the most collect() can place, so only the last case has collected all.
    for (int diamonds : {0, 119, 120}) {
        SCOPED_TRACE(diamonds);
        // Progress is cleared between cases, so diamonds from an earlier case do not add up.
        GameMechanics::resetProgress();
        collect(diamonds);
        auto* layer = show<FinalScreen>(FinalScreen::scene());
        auto* slide = dynamic_cast<nimbrel2d::CCSprite*>(layer->children()->objectAtIndex(0));
        ASSERT_TRUE(slide);
        // The texts are children of the slide, the layer's first child. There is one text for 0 or
        // 119 diamonds and none for 120.
        const unsigned texts = slide->children() ? slide->children()->count() : 0;
        EXPECT_EQ(diamonds == 120 ? 0u : 1u, texts);
    }
}

TEST_F(StoryScreensTest, TexturesOfTheirPicturesAreGoneAfterRelease) {
    struct Case {
        const char* name;
        std::function<nimbrel2d::CCScene*()> scene;
        // Seconds to run before the check, long enough for every listed picture to be in the
        // cache; for the intro, 9 s covers all three slides.
        double runFor;
        std::vector<std::string> pictures;
    };
    GameMechanics::setLevelCivilization("Rome");
    const std::vector<Case> cases = {
        {"Intro", &Intro::scene, 9, {"IntroSlide1.jpg", "IntroSlide2.jpg", "IntroSlide3.jpg"}},
        {"ComicsScreen", &ComicsScreen::scene, 1, {"RomeCompleted.jpg"}},
        {"FinalScreen", &FinalScreen::scene, 11, {"FinalScreenSlide1.jpg", "FinalScreenSlide2.jpg"}},
    };
    auto* cache = nimbrel2d::CCTextureCache::sharedTextureCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pool is made before the scene, so the scene's autoreleased reference lives in this
        // pool.
        auto pool = std::make_unique<platform::AutoreleasePool>();  // holds the screen's scene
        show<nimbrel2d::CCLayer>(c.scene());
        runFor(c.runFor);
        for (const std::string& picture : c.pictures)
            EXPECT_NE(nullptr, cache->textureForKey(picture)) << picture;
        // The screen is replaced by an empty scene and two frames run before the pool is released.
        // Only then is the old scene let go and its textures gone from the cache.
        director()->replaceScene(nimbrel2d::CCScene::node());
        runFrames(2);
        pool.reset();
        for (const std::string& picture : c.pictures)
            EXPECT_EQ(nullptr, cache->textureForKey(picture)) << picture;
    }
}

}  // namespace
}  // namespace vantorals::test
