/*
 * Tests frame-by-frame playback of decoration animations: the oar, the lantern, creatures that
 * idle and burst, looping and periodic repeats, and decorations that outlive a level reset. Each
 * test first writes or adds a sheet of numbered frames and puts the node in the fixture's scene.
 * It then records the frame number shown on each of a number of ticks, at 60 ticks a second.
 * runsOf turns that into runs of equal numbers, and playsAs compares those with runs built from an
 * expected frame list and its delay. numbers, concat and thenRests build those expected lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Vantorals/Animations/ChineseLantern.h"
#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/Animations/IdleAndBurstAnim.h"
#include "Classes/Vantorals/Animations/Oar.h"
#include "Classes/Vantorals/Animations/RepeatAnim.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Classes/AmbienceFixture.h"
#include "tests/Classes/RecordingHost.h"

using namespace vantorals;
using test::playsAs;
using test::runsOf;

namespace {

using FrameList = std::vector<int>;
// Inclusive range of frame numbers; the list form joins one range per pair and may count down, so
// {{1, 10}, {10, 1}} is 20 numbers.
FrameList numbers(int first, int last) { return FrameAnimations::numbers(first, last); }
FrameList numbers(std::initializer_list<std::pair<int, int>> runs) { return FrameAnimations::numbers(runs); }

/// The runs one after another.
FrameList concat(std::initializer_list<FrameList> parts) {
    FrameList all;
    // Appends each part in order, so an empty initializer list gives an empty list.
    for (const FrameList& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

/// The same numbers in the same order, each shown for `delay` seconds, the last one for ever.
std::vector<test::Run> thenRests(const FrameList& frames, float delay) {
    std::vector<test::Run> runs = runsOf(frames, delay);
    // Adds 100000 ticks to the last run so the final frame is expected to hold past the end of any
    // recording; frames must not be empty or back() has nothing to extend.
    runs.back().frames += 100000;
    return runs;
}

class DecorationsTest : public test::AmbienceTest {
protected:
    // Takes the decoration's first child as its sprite; this helper is only for nodes built that
    // way.
    static nimbrel2d::CCSprite* spriteOf(nimbrel2d::CCNode* decoration) {
        return static_cast<nimbrel2d::CCSprite*>(decoration->children()->objectAtIndex(0));
    }
    static bool cached(const std::string& frame) {
        return nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame) != nullptr;
    }
};

TEST_F(DecorationsTest, OarStoppedMidStrokeFinishesItThenSwingsBackToRest) {
    addFrames("Oar%d.png", 21);
    Oar* oar = Oar::node();
    scene_->addChild(oar);
    // Before it starts rowing the oar shows frame 1.
    EXPECT_EQ(shownNumber(oar->sprite()), 1);
    EXPECT_EQ(record(oar->sprite(), 10), std::vector<int>(10, 1));  // nothing moves before the start

    oar->showStartMoving();
    // One stroke with its wind-up is 3 + 18 frames at 0.06 s, or 1.26 s, so 108 ticks (1.8 s)
    // stops the oar partway through the second 18-frame stroke.
    std::vector<int> shown = record(oar->sprite(), 108);  // 1.8 s: into the second stroke
    oar->stopOar();
    const std::vector<int> rest = record(oar->sprite(), 120);
    shown.insert(shown.end(), rest.begin(), rest.end());

    // Two full strokes 4..21, then 4 down to 1: stopping mid-stroke plays that stroke to its end
    // before the swing back.
    std::vector<test::Run> expected =
        runsOf(FrameAnimations::numbers({{1, 3}, {4, 21}, {4, 21}, {4, 1}}), 0.06f);
    expected.back().frames += 1000;  // and it rests on frame 1
    EXPECT_TRUE(playsAs(runsOf(shown), expected));
    // Once at rest no action is left running on the sprite.
    EXPECT_EQ(oar->sprite()->numberOfRunningActions(), 0u);

    // Started again, it rows again.
    oar->showStartMoving();
    // A restart begins again with the wind-up frames 1..3.
    EXPECT_TRUE(playsAs(runsOf(record(oar->sprite(), 60)), runsOf(numbers({{1, 3}, {4, 21}}), 0.06f)));
}

TEST_F(DecorationsTest, LanternSwingsThirtyEightFramesInThreeSecondsAndKeepsItsSheet) {
    writeSheet("ChineseLantern", numbers(1, 19));
    platform::Ref<ChineseLantern> lantern = ChineseLantern::node();
    scene_->addChild(lantern.get());
    const FrameList swing = numbers({{1, 10}, {10, 1}, {11, 19}, {19, 11}});
    // The swing is 10 + 10 + 9 + 9 = 38 frames at 0.08 s, or 3.04 s, so 190 ticks (about 3.17 s)
    // covers one swing and the start of the next.
    ASSERT_EQ(swing.size(), 38u);
    // 3.04 s, and the next swing begins.
    EXPECT_TRUE(playsAs(runsOf(record(spriteOf(lantern.get()), 190)), runsOf(concat({swing, swing}), 0.08f)));

    scene_->removeChild(lantern.get(), true);
    // Dropping the last reference frees the lantern; its sheet's frames are expected to stay in
    // the frame cache after that.
    lantern = nullptr;
    EXPECT_TRUE(cached("ChineseLantern19.png"));
}

TEST_F(DecorationsTest, CreaturesIdleThreeTimesBetweenBursts) {
    struct Case {
        const char* sheet;
        int lastFrame;
        std::function<IdleAndBurstAnim*()> make;
        FrameList idle;
        float idleDelay;
        FrameList burst;
        float burstDelay;
    };
    const Case cases[] = {
        {"Spider", 46, [] { return static_cast<IdleAndBurstAnim*>(SpiderAnim::node()); },
         numbers({{40, 46}, {46, 46}, {46, 40}, {40, 40}}), 0.15f, numbers(1, 40), 0.06f},
        {"Butterfly", 16, [] { return static_cast<IdleAndBurstAnim*>(ButterflyAnim::node()); },
         numbers({{1, 1}, {6, 16}, {16, 16}, {16, 6}, {6, 6}, {1, 1}}), 0.15f,
         numbers({{1, 5}, {5, 1}, {1, 5}, {5, 1}}), 0.06f},
        {"Ant", 26, [] { return static_cast<IdleAndBurstAnim*>(AntAnim::node()); },
         numbers({{19, 26}, {26, 26}, {26, 19}, {19, 19}}), 0.11f, numbers({{1, 14}, {16, 19}}), 0.06f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        writeSheet(c.sheet, numbers(1, c.lastFrame));
        IdleAndBurstAnim* creature = c.make();
        scene_->addChild(creature);
        // For the spider, the idle run is 7 + 1 + 7 + 1 = 16 frames at 0.15 s, or 2.4 s, shown
        // three times for 7.2 s, plus 40 burst frames at 0.06 s for 2.4 s, giving a period of 9.6
        // s.
        const float period = 3 * c.idle.size() * c.idleDelay + c.burst.size() * c.burstDelay;
        // Two periods in ticks plus 30 spare; for the spider that is 1152 + 30.
        const std::vector<int> shown = record(creature->sprite(), int(2 * period * 60) + 30);
        // Each run at its own pace: the idle frames at the idle delay, the burst at its delay.
        std::vector<test::Run> expected;
        // Three cycles are queued, more than the recording of about two periods covers.
        for (int i = 0; i < 3; ++i) {
            for (const FrameList& run : {c.idle, c.idle, c.idle}) {
                const auto runs = runsOf(run, c.idleDelay);
                expected.insert(expected.end(), runs.begin(), runs.end());
            }
            const auto burst = runsOf(c.burst, c.burstDelay);
            expected.insert(expected.end(), burst.begin(), burst.end());
        }
        // Neighbouring runs showing the same frame are one stretch on screen.
        std::vector<test::Run> merged;
        for (const test::Run& run : expected) {
            // Where one idle run ends on the frame the next begins with (the spider's 40, 40), the
            // screen shows one longer stretch, so the two runs are joined.
            if (!merged.empty() && merged.back().number == run.number) {
                merged.back().frames += run.frames;
            } else {
                merged.push_back(run);
            }
        }
        EXPECT_TRUE(playsAs(runsOf(shown), merged));
        // Removed before the next case so each creature is recorded in an otherwise empty scene.
        scene_->removeChild(creature, true);
    }
}

TEST_F(DecorationsTest, LoopingRepeatPlaysForwardOrBackAndForth) {
    struct Case {
        const char* name;
        int frameCount;
        float delay;
        bool iterative;
        FrameList cycle;
    };
    for (const Case& c : {Case{"FlagOne", 10, 0.12f, true, numbers({{1, 10}, {10, 1}})},
                          Case{"FlagTwo", 18, 0.1f, false, numbers(1, 18)}}) {
        SCOPED_TRACE(c.name);
        writeSheet(c.name, numbers(1, c.frameCount));
        RepeatAnim* flag = RepeatAnim::loopingWithName(c.name, c.frameCount, c.delay, c.iterative);
        scene_->addChild(flag);
        // The iterative flag plays 1..10 and back, so its anim holds 20 frames for a 10-frame
        // sheet; the forward flag holds 18.
        EXPECT_EQ(flag->anim()->frames().size(), c.cycle.size());
        // Two cycles in ticks: 2 × 20 × 0.12 × 60 = 288 for FlagOne and 2 × 18 × 0.1 × 60 = 216
        // for FlagTwo.
        const int twoCycles = int(2 * c.cycle.size() * c.delay * 60);
        EXPECT_TRUE(
            playsAs(runsOf(record(spriteOf(flag), twoCycles)), runsOf(concat({c.cycle, c.cycle}), c.delay)));
        scene_->removeChild(flag, true);
    }
}

TEST_F(DecorationsTest, PeriodicRepeatReplaysEveryMinimumDelayAndRestsOnItsLastFrame) {
    writeSheet("ShieldHighlight", numbers(1, 11));
    RepeatAnim* shield = RepeatAnim::periodicWithName("ShieldHighlight", 11, 0.08f, 8, 10);
    scene_->addChild(shield);
    // In frame times of 0.08 s: 8 s on frame 1, the 11 frames, rest on 11 until 16 s, replay.
    const FrameList expected = concat({FrameList(100, 1), numbers(1, 11), FrameList(89, 11), numbers(1, 11)});
    // 17 s of ticks reaches into the replay, and thenRests lets its last frame hold for as long as
    // the recording lasts.
    EXPECT_TRUE(playsAs(runsOf(record(spriteOf(shield), 17 * 60)), thenRests(expected, 0.08f)));
}

TEST_F(DecorationsTest, NewLevelsDecorationsPlayAfterTheOldLevelUnloadsTheirSheets) {
    writeSheet("Spider", numbers(1, 46));
    writeSheet("FlagTwo", numbers(1, 18));
    test::RecordingHost host;
    // Each level built by the host gets a spider tagged 1 and a flag tagged 2, both at z 20, so
    // the level's replacement after the reset is rebuilt with the same children.
    host.build = [](GameLevel& level) {
        level.addChild(SpiderAnim::node(), 20, 1);
        level.addChild(RepeatAnim::loopingWithName("FlagTwo", 18, 0.1f, false), 20, 2);
        return true;
    };
    {
        platform::AutoreleasePool pool;  // as the run loop's, so the level is held by its scene alone
        director()->replaceScene(GameLevel::scene());
    }
    // Two frames let the director install the scene and start the decorations before the reset.
    runFrames(2);
    {
        platform::AutoreleasePool pool;
        GameLevel::sharedLevel()->resetLevel();  // the restart after a mistake
    }
    runFrames(2);
    // The old level is gone and its decorations took the sheets out of the caches with them.
    EXPECT_FALSE(cached("Spider1.png"));
    EXPECT_FALSE(cached("FlagTwo1.png"));
    // The spider's sheet texture is gone from the texture cache as well, yet the new spider's
    // texture checked below must still be a live GL texture.
    EXPECT_EQ(nimbrel2d::CCTextureCache::sharedTextureCache()->textureForKey("SpiderAnimation.png"), nullptr);

    GameLevel* level = GameLevel::sharedLevel();
    auto* spider = static_cast<SpiderAnim*>(level->getChildByTag(1));
    auto* flag = static_cast<RepeatAnim*>(level->getChildByTag(2));
    ASSERT_TRUE(spider && flag);
    EXPECT_TRUE(glIsTexture(spider->sprite()->texture()->name()));
    // The spider is two frames into its first idle run: from its next frame on, the rest of the run.
    std::vector<test::Run> spiderRuns = runsOf(record(spider->sprite(), 150));
    // The first recorded run is frame 40, shown partway through, so its length depends on when
    // recording began; it is dropped and the comparison starts at 41.
    spiderRuns.erase(spiderRuns.begin());
    EXPECT_TRUE(
        playsAs(spiderRuns, runsOf(numbers({{41, 46}, {46, 46}, {46, 40}, {40, 40}, {40, 46}}), 0.15f)));
    EXPECT_NE(shownNumber(spriteOf(flag)), 0);
    std::vector<int> flagShown = record(spriteOf(flag), 60);
    std::sort(flagShown.begin(), flagShown.end());
    // Over one second at 0.1 s a frame the flag should show about ten numbers; more than five
    // distinct numbers shows it is animating.
    EXPECT_GT(std::unique(flagShown.begin(), flagShown.end()) - flagShown.begin(), 5);

    // Releases the shared level and replaces the scene, so the level and its decorations go before
    // the fixture tears down.
    GameLevel::releaseSharedLevelPointer();
    director()->replaceScene(nimbrel2d::CCScene::node());
    runFrames(2);
}

}  // namespace
