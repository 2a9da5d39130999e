// Scene transitions run through the real director on the manual clock, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "tests/libs/nimbrel2d/TransitionFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d {
namespace {

using testsupport::colourNear;
using testsupport::Pixels;
using testsupport::RGBA;

// Drives a one-second fade from a red scene to a green one through the director, checking the
// colour layer, which scene is visible, the centre pixel and touch dispatching at each stage. The
// first frame after runWithScene makes A the running scene before the log is cleared.
TEST_F(TransitionTest, ABlackFadeCoversTheOldSceneSwapsAtHalfAndHandsOver) {
    RecordingScene* a = filled("A", {255, 0, 0});
    RecordingScene* b = filled("B", {0, 255, 0});
    director()->runWithScene(a);
    runFrames(1);
    take();

    platform::Ref<CCTransitionFade> fade = CCTransitionFade::transitionWithDuration(1, b);
    EXPECT_TRUE(dispatching()) << "a transition not yet shown leaves touches alone";
    EXPECT_EQ(nullptr, fade->getChildByTag(kSceneFade)) << "the colour layer comes when the fade starts";
    director()->replaceScene(fade);
    runFrames(1);
    // Starting the fade enters B at once while A keeps drawing, so both scenes draw beneath the
    // transition from its first frame.
    EXPECT_EQ((Log{"B enter", "A draw", "B draw"}), take()) << "the old scene is not exited";
    EXPECT_FALSE(dispatching());
    platform::Ref<CCLayerColor> layer = static_cast<CCLayerColor*>(fade->getChildByTag(kSceneFade));
    ASSERT_TRUE(layer);

    // The first step after the start shows the start state; each later frame is 1/60 s.
    struct Point {
        int frames;
        int opacity;
        bool aVisible, bVisible;
        RGBA pixel;
    };
    // Worked numbers: at 60 frames a second, 15 frames is 0.25 s, a quarter of the duration. The
    // fade-out takes the first half, so opacity rises from 0 to 255 over 30 frames; after 15 it is
    // near 128, and red under half-opaque black reads near 128. At the half, A is hidden and B
    // shown, and the layer then clears again.
    const Point points[] = {
        {1, 0, true, false, {255, 0, 0, 255}},
        {15, 128, true, false, {128, 0, 0, 255}},
        {15, 255, false, true, {0, 0, 0, 255}},
        {15, 128, false, true, {0, 128, 0, 255}},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.opacity);
        runFrames(p.frames);
        EXPECT_NEAR(p.opacity, layer->opacity(), 2);
        EXPECT_EQ(p.aVisible, a->visible());
        EXPECT_EQ(p.bVisible, b->visible());
        EXPECT_TRUE(colourNear(centre(), p.pixel, 6));
        EXPECT_FALSE(dispatching());
        EXPECT_EQ(fade, director()->runningScene());
    }
    take();

    // The frame that ends the fade-out draws it clear and schedules the hand-over; the next tick
    // hands over, and the director switches before drawing that frame.
    std::vector<int> drawnOpacities;
    // At most 30 frames are run, well past the 15 left of the fade-in; opacity is recorded only
    // for frames drawn while the fade is still the running scene.
    for (int frame = 0; frame < 30 && director()->runningScene() == fade; ++frame) {
        runFrames(1);
        if (director()->runningScene() == fade) drawnOpacities.push_back(layer->opacity());
    }
    EXPECT_EQ(b, director()->runningScene());
    ASSERT_GE(drawnOpacities.size(), 2u);
    EXPECT_EQ(0, drawnOpacities.back());
    // end()[-2] is the frame before the last recorded one, which must still be partly covered.
    EXPECT_GT(drawnOpacities.end()[-2], 0) << "the fade is drawn clear in one frame only";
    EXPECT_TRUE(dispatching());
    const Log handOver = take();
    // Earlier frames of the fade-in also logged draws, so only the last six entries, those of the
    // hand-over, are compared.
    ASSERT_GE(handOver.size(), 6u);
    EXPECT_EQ((Log{"A draw", "B draw", "A exit", "B entered", "A cleanup", "B draw"}),
              Log(handOver.end() - 6, handOver.end()));
    EXPECT_TRUE(colourNear(centre(), {0, 255, 0, 255}));
    EXPECT_EQ(nullptr, fade->getChildByTag(kSceneFade)) << "the colour layer leaves with the transition";
}

// Ending the director mid-transition must turn touch dispatching back on, since the transition
// never reaches its own hand-over.
TEST_F(TransitionTest, ATransitionDroppedWhileRunningGivesTouchesBack) {
    director()->runWithScene(scene("A"));
    runFrames(1);
    director()->replaceScene(CCTransitionFade::transitionWithDuration(1, scene("B")));
    runFrames(2);
    EXPECT_FALSE(dispatching());
    director()->end();
    EXPECT_TRUE(dispatching());
}

TEST_F(TransitionTest, AFadeMayGoThroughAnyColour) {
    director()->runWithScene(filled("A", {255, 0, 0}));
    runFrames(1);
    // The third argument chooses the colour; the stored alpha is 0, matching a layer that starts
    // clear.
    CCTransitionFade* fade = CCTransitionFade::transitionWithDuration(1, scene("B"), {0, 0, 255});
    EXPECT_EQ(255, fade->color().b);
    EXPECT_EQ(0, fade->color().a) << "the layer starts clear";
    director()->replaceScene(fade);
    // 32 frames reach the midpoint: one shows the transition, one gives the start state, then 30
    // more bring the layer to full opacity, as the first test traces.
    runFrames(32);
    EXPECT_TRUE(colourNear(centre(), {0, 0, 255, 255}, 3));
}

// Both refusals happen when the transition is built, so A keeps running and touches keep flowing.
TEST_F(TransitionTest, BadScenesAreRefusedBeforeAnythingChanges) {
    RecordingScene* a = scene("A");
    director()->runWithScene(a);
    runFrames(1);
    EXPECT_ASSERTION(CCTransitionFade::transitionWithDuration(1, nullptr), "Argument scene must be non-nil");
    // Passing the scene that is already running is refused as well.
    EXPECT_ASSERTION(CCTransitionFade::transitionWithDuration(1, a),
                     "Incoming scene must be different from the outgoing scene");
    EXPECT_TRUE(dispatching());
}

// Runs a move-in transition both as a replacement and as a push and compares the lifecycle calls
// logged at hand-over: A exits in both cases, but only a replaced A is cleaned up.
TEST_F(TransitionTest, AReplacingTransitionCleansTheOldSceneUpAndAPushedOneKeepsIt) {
    struct Case {
        const char* name;
        bool push;
        Log atHandOver;
    };
    const Case cases[] = {
        {"replace", false, {"A exit", "B entered", "A cleanup", "B draw"}},
        {"push", true, {"A exit", "B entered", "B draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingScene* a = scene("A");
        RecordingScene* b = scene("B");
        director()->runWithScene(a);
        runFrames(1);
        CCTransitionScene* transition = CCTransitionMoveInL::transitionWithDuration(0.25f, b);
        if (c.push)
            director()->pushScene(transition);
        else
            director()->replaceScene(transition);
        runFrames(1);
        take();
        ASSERT_TRUE(runUntilRunning(b));
        Log log = take();
        // The number of draws depends on frame timing, so every A draw is dropped.
        log.erase(std::remove(log.begin(), log.end(), "A draw"), log.end());
        // B draws are removed from all entries but the last, since the range stops one short, so
        // the trailing "B draw" of the hand-over frame stays in the compared log.
        log.erase(std::remove(log.begin(), log.end(), "B draw"), log.end() - 1);
        EXPECT_EQ(c.atHandOver, log);
        EXPECT_TRUE(a->visible()) << "shown again for when it comes back";
        // Ending the director between cases and giving it the fixture's view again lets the next
        // case start a fresh run with runWithScene.
        director()->end();
        take();
        director()->setOpenGLView(view);
    }
}

// For every transition, checks where it places the two scenes once started, then that the incoming
// scene is back at position zero, scale 1, no rotation and visible once it takes over.
TEST_F(TransitionTest, EachTransitionSetsItsScenesUpAndLeavesThemAtRest) {
    struct Case {
        const char* name;
        CCTransitionScene* (*make)(CCScene*);
        bool inOnTop;
        CGPoint inPosition;
        float inScale, outScale;
        CGPoint inAnchor, outAnchor;
        bool inVisible;
    };
    // With kWidth 64 and kHeight 48, "slide in L" starts its scene at x -63.5 and "move in T" at y
    // 48.
    const float w = kWidth, h = kHeight;
    const CGPoint centre{0.5f, 0.5f};
    // Slides from the left and from the top put the incoming scene underneath; flips and the fade
    // start it hidden; zoom-style transitions start it small, and shrink-grow gives the two scenes
    // different anchors.
    const Case cases[] = {
        {"roto-zoom", build<CCTransitionRotoZoom>, true, {0, 0}, 0.001f, 1, centre, centre, true},
        {"jump-zoom", build<CCTransitionJumpZoom>, true, {w, 0}, 0.5f, 1, centre, centre, true},
        {"move in L", build<CCTransitionMoveInL>, true, {-w, 0}, 1, 1, centre, centre, true},
        {"move in R", build<CCTransitionMoveInR>, true, {w, 0}, 1, 1, centre, centre, true},
        {"move in T", build<CCTransitionMoveInT>, true, {0, h}, 1, 1, centre, centre, true},
        {"move in B", build<CCTransitionMoveInB>, true, {0, -h}, 1, 1, centre, centre, true},
        {"slide in L", build<CCTransitionSlideInL>, false, {-(w - 0.5f), 0}, 1, 1, centre, centre, true},
        {"slide in R", build<CCTransitionSlideInR>, true, {w - 0.5f, 0}, 1, 1, centre, centre, true},
        {"slide in T", build<CCTransitionSlideInT>, false, {0, h - 0.5f}, 1, 1, centre, centre, true},
        {"slide in B", build<CCTransitionSlideInB>, true, {0, -(h - 0.5f)}, 1, 1, centre, centre, true},
        {"shrink-grow",
         build<CCTransitionShrinkGrow>,
         true,
         {0, 0},
         0.001f,
         1,
         {2 / 3.0f, 0.5f},
         {1 / 3.0f, 0.5f},
         true},
        {"flip X", build<CCTransitionFlipX>, true, {0, 0}, 1, 1, centre, centre, false},
        {"flip Y", build<CCTransitionFlipY>, true, {0, 0}, 1, 1, centre, centre, false},
        {"flip angular", build<CCTransitionFlipAngular>, true, {0, 0}, 1, 1, centre, centre, false},
        {"zoom-flip X", build<CCTransitionZoomFlipX>, true, {0, 0}, 0.5f, 1, centre, centre, false},
        {"zoom-flip Y", build<CCTransitionZoomFlipY>, true, {0, 0}, 0.5f, 1, centre, centre, false},
        {"zoom-flip angular",
         build<CCTransitionZoomFlipAngular>,
         true,
         {0, 0},
         0.5f,
         1,
         centre,
         centre,
         false},
        {"fade", build<CCTransitionFade>, true, {0, 0}, 1, 1, centre, centre, false},
    };
    director()->runWithScene(scene("first"));
    runFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingScene* out = scene("out");
        // Each case first replaces the running scene with a fresh outgoing scene and lets one
        // frame make it current, so every transition starts from a plain scene.
        director()->replaceScene(out);
        runFrames(1);
        RecordingScene* in = scene(c.name);
        CCTransitionScene* transition = c.make(in);
        EXPECT_EQ(c.inOnTop, transition->inSceneOnTop());
        director()->replaceScene(transition);
        // Two frames, as in the first test: one shows the transition and one applies its start
        // state.
        runFrames(2);
        EXPECT_EQ(c.inPosition, in->position());
        EXPECT_FLOAT_EQ(c.inScale, in->scale());
        EXPECT_FLOAT_EQ(c.outScale, out->scale());
        EXPECT_EQ(c.inAnchor, in->anchorPoint());
        EXPECT_EQ(c.outAnchor, out->anchorPoint());
        EXPECT_EQ(c.inVisible, in->visible());

        ASSERT_TRUE(runUntilRunning(in));
        EXPECT_EQ(CGPointZero, in->position());
        EXPECT_FLOAT_EQ(1, in->scale());
        EXPECT_FLOAT_EQ(0, in->rotation());
        EXPECT_TRUE(in->visible());
        EXPECT_TRUE(dispatching());
        take();
    }
}

// Starts each transition as the very first scene, so nothing goes out, and checks that it still
// hands over to its incoming scene at rest.
TEST_F(TransitionTest, ATransitionWithNothingGoingOutStillEnds) {
    using Make = std::function<CCTransitionScene*(CCScene*)>;
    const std::pair<const char*, Make> cases[] = {
        {"slide in", [](CCScene* s) { return CCTransitionSlideInR::transitionWithDuration(0.5f, s); }},
        {"shrink-grow", [](CCScene* s) { return CCTransitionShrinkGrow::transitionWithDuration(0.5f, s); }},
        {"flip", [](CCScene* s) { return CCTransitionFlipX::transitionWithDuration(0.5f, s, 0); }},
        {"fade", [](CCScene* s) { return CCTransitionFade::transitionWithDuration(0.5f, s); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        RecordingScene* in = scene("B");
        director()->runWithScene(make(in));
        EXPECT_TRUE(runUntilRunning(in, 60));
        EXPECT_EQ(CGPointZero, in->position());
        director()->end();
        director()->setOpenGLView(view);
    }
}

TEST_F(TransitionTest, FlipsTurnTheWayTheirOrientationSays) {
    struct Case {
        const char* name;
        CCTransitionScene* (*make)(ccTime, CCScene*, int);
        int orientation;
        bool positive;
    };
    auto flipX = [](ccTime d, CCScene* s, int o) -> CCTransitionScene* {
        return CCTransitionFlipX::transitionWithDuration(d, s, o);
    };
    auto flipY = [](ccTime d, CCScene* s, int o) -> CCTransitionScene* {
        return CCTransitionFlipY::transitionWithDuration(d, s, o);
    };
    // For X, orientation 1 turns positively while both 0 and 7 turn negatively; for Y the sense is
    // reversed, with 0 positive and 1 negative.
    const Case cases[] = {
        {"X, 1", flipX, 1, true}, {"X, 0", flipX, 0, false}, {"X, 7", flipX, 7, false},
        {"Y, 0", flipY, 0, true}, {"Y, 1", flipY, 1, false},
    };
    director()->runWithScene(scene("first"));
    runFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCScene* out = director()->runningScene();
        RecordingScene* in = scene("in");
        director()->replaceScene(c.make(1, in, c.orientation));
        // One frame gives the start state and 15 more are a quarter of the one-second duration.
        runFrames(16);  // a quarter through: the outgoing scene is half turned away
        float eye[3];
        out->camera()->eyeX(&eye[0], &eye[1], &eye[2]);
        // Positive turns carry the eye toward +x or +y from straight ahead; negative the other way.
        const float sideways = eye[0] + eye[1];
        EXPECT_EQ(c.positive, sideways > 0) << sideways;
        ASSERT_TRUE(runUntilRunning(in));
    }
}

}  // namespace
}  // namespace nimbrel2d
