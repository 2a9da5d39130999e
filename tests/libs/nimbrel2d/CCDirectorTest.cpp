// The director with a real GL view and renderer, on the main run loop driven by a manual clock.
#include <gtest/gtest.h>

#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCAnimationCache.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/Expect.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using testsupport::colourNear;
using testsupport::Pixels;
using testsupport::RGBA;

/// Draws an opaque red square of `side` points from its origin, with the director's draw state.
class RedSquare : public CCNode {
public:
    PF_NO_FACTORY(RedSquare, node);
    // The side is stored here because draw reads it and nothing else sets it.
    static RedSquare* make(float side) {
        auto* node = new RedSquare;
        node->side_ = side;
        return autoreleaseIfInitialised(node, node->init());
    }
    void draw() override {
        // The corners in triangle-strip order, (0,0), (side,0), (0,side), (side,side), make two
        // triangles covering the square, and every vertex gets the same opaque red.
        const GLfloat vertices[] = {0, 0, side_, 0, 0, side_, side_, side_};
        const GLubyte colours[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
        // Untextured: switch off what the director leaves on, and put it back.
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
    }

private:
    float side_ = 0;
};

/// Reads what the view's framebuffer holds now.
Pixels readView(EAGLView* view, int width, int height) {
    // The view's renderer owns the framebuffer, so it is bound before reading; otherwise whatever
    // framebuffer happened to be bound would be read.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
    return testsupport::readFramebuffer(width, height);
}

TEST_F(DirectorTest, DrawsTheRunningSceneThroughTheViewInEachProjectionAndOrientation) {
    const RGBA red{255, 0, 0, 255}, black{0, 0, 0, 255};
    struct Case {
        const char* name;
        int projection;
        int orientation;
        // A point inside the square (8,8)-(24,24) of the scene and one outside, in GL pixels.
        int insideX, insideY, outsideX, outsideY;
    };
    // In the rotated orientations, each inside point traced back through the mapping lands on the
    // square's centre (16,16), and each outside point lands outside 8..24. Orthographic portrait
    // probes just inside the corner at (9,23) and just outside at x 25.
    const Case cases[] = {
        {"perspective, portrait", kCCDirectorProjection3D, kCCDeviceOrientationPortrait, 16, 16, 30, 16},
        {"orthographic, portrait", kCCDirectorProjection2D, kCCDeviceOrientationPortrait, 9, 23, 25, 16},
        // Upside down: (x, y) shows at (W - x, H - y).
        {"orthographic, upside down", kCCDirectorProjection2D, kCCDeviceOrientationPortraitUpsideDown, 48, 32,
         16, 16},
        // Landscape left: (x, y) shows at (y, H - x).
        {"orthographic, landscape left", kCCDirectorProjection2D, kCCDeviceOrientationLandscapeLeft, 16, 32,
         16, 16},
        // Landscape right: (x, y) shows at (W - y, x).
        {"orthographic, landscape right", kCCDirectorProjection2D, kCCDeviceOrientationLandscapeRight, 48, 16,
         16, 16},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->setProjection(c.projection);
        director()->setDeviceOrientation(c.orientation);
        CCScene* scene = CCScene::node();
        RedSquare* square = RedSquare::make(16);
        square->setPosition({8, 8});
        scene->addChild(square);
        // runWithScene asserts once a scene is running, so only the first case uses it and later
        // cases replace the scene.
        if (director()->runningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        // drawScene draws one frame directly, without a pass of the run loop.
        director()->drawScene();

        const Pixels pixels = readView(view, kWidth, kHeight);
        EXPECT_TRUE(colourNear(pixels.atGL(c.insideX, c.insideY), red));
        EXPECT_TRUE(colourNear(pixels.atGL(c.outsideX, c.outsideY), black));
        // What the view presented is what the window shows.
        const Pixels shown(kWidth, kHeight, window->captureContents());
        EXPECT_TRUE(colourNear(shown.atGL(c.insideX, c.insideY), red));
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
}

TEST_F(DirectorTest, AttachedInAViewItDrawsThereUntilDetached) {
    const RGBA red{255, 0, 0, 255};
    window = platform::Window::windowWithFrame(CGRectMake(0, 0, kWidth, kHeight));
    window->setRootView(platform::View::viewWithFrame(window->bounds()));
    platform::View* host = platform::View::viewWithFrame(CGRectMake(16, 8, 32, 24));
    window->rootView()->addSubview(host);
    // Format 1 selects RGBA8 colour and a 16-bit depth buffer, as the checks after attaching show.
    // Both must be set before attaching, because afterwards the setters assert.
    director()->setPixelFormat(1);
    director()->setDepthBufferFormat(1);
    EXPECT_FALSE(director()->isOpenGLAttached());

    ASSERT_TRUE(director()->attachInView(host));
    EXPECT_TRUE(director()->isOpenGLAttached());
    EAGLView* glView = director()->openGLView();
    EXPECT_EQ(glView->superview(), host);
    // The GL view takes the host's frame, and the director's window size follows it: 32 x 24, not
    // the window's size.
    EXPECT_EQ(glView->frameInWindow(), CGRectMake(16, 8, 32, 24));
    EXPECT_EQ(director()->winSize(), CGSizeMake(32, 24));
    EXPECT_EQ(glView->pixelFormat(), platform::kEAGLColorFormatRGBA8);
    EXPECT_EQ(glView->depthFormat(), GLuint(GL_DEPTH_COMPONENT16_OES));
    EXPECT_EQ(glView->touchDelegate(), CCTouchDispatcher::sharedDispatcher());
    EXPECT_ASSERTION(
        (void)director()->attachInView(host),
        "FATAL: Can't re-attach the OpenGL View, because it is already attached. Detach it first");
    EXPECT_ASSERTION(director()->setPixelFormat(0),
                     "Can't change the pixel format after the director was initialized");
    EXPECT_ASSERTION(director()->setDepthBufferFormat(2),
                     "Can't change the depth buffer format after the director was initialized");

    director()->setProjection(kCCDirectorProjection2D);
    CCScene* scene = CCScene::node();
    // A 100-point square covers the whole host, so red shows exactly where the view is. (20,12)
    // and (46,30) lie inside the host's 16..48 by 8..32 rectangle, while (8,4) and (56,40) lie
    // outside it.
    scene->addChild(RedSquare::make(100));
    director()->runWithScene(scene);
    director()->drawScene();
    const Pixels shown(kWidth, kHeight, window->captureContents());
    EXPECT_TRUE(colourNear(shown.atView(20, 12), red)) << "inside the host";
    EXPECT_TRUE(colourNear(shown.atView(46, 30), red));
    EXPECT_FALSE(colourNear(shown.atView(8, 4), red)) << "outside it";
    EXPECT_FALSE(colourNear(shown.atView(56, 40), red));

    EXPECT_TRUE(director()->detach());
    EXPECT_FALSE(director()->isOpenGLAttached());
    // Detaching takes the GL view out of the host.
    EXPECT_TRUE(host->subviews().empty());
    EXPECT_ASSERTION(
        director()->detach(),
        "FATAL: Director: Can't detach the OpenGL View, because it is not attached. Attach it first.");

    ASSERT_TRUE(director()->attachInWindow(window));
    // Attaching again reuses that same GL view, now sized to the window's bounds.
    EXPECT_EQ(director()->openGLView(), glView) << "the view is made once and moved";
    EXPECT_EQ(glView->superview(), window->rootView());
    EXPECT_EQ(glView->frameInWindow(), window->bounds());
    EXPECT_EQ(director()->winSize(), CGSizeMake(kWidth, kHeight));
}

TEST_F(DirectorTest, LeavesTheDrawStateEveryNodeMayAssume) {
    open();
    struct Probe : CCNode {
        PF_NO_FACTORY(Probe, node);
        std::vector<bool> states;
        GLint blend[2] = {};
        void draw() override {
            // Each capability is queried inside draw, so the check sees the state while the scene
            // is drawn, not before or after the frame.
            for (GLenum s : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_2D, GL_BLEND,
                             GL_DEPTH_TEST})
                states.push_back(glIsEnabled(s));
            glGetIntegerv(GL_BLEND_SRC, &blend[0]);
            glGetIntegerv(GL_BLEND_DST, &blend[1]);
        }
    };
    auto probe = Ref<Probe>::adopt(new Probe);
    ASSERT_TRUE(probe->init());
    CCScene* scene = CCScene::node();
    scene->addChild(probe);
    director()->runWithScene(scene);
    director()->drawScene();
    EXPECT_EQ(std::vector<bool>(6, true), probe->states);
    // GL_ONE with GL_ONE_MINUS_SRC_ALPHA is the blend for premultiplied alpha.
    EXPECT_EQ(GL_ONE, probe->blend[0]);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, probe->blend[1]);
    // Outside the frame the arrays are off again.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(DirectorTest, GLDefaultsBlendPremultipliedAndTestDepthUntilSwitchedOff) {
    open();
    // Other settings, as some drawing may leave them: the defaults replace them.
    glClearColor(1, 1, 1, 0.5f);
    glClearDepthf(0.25f);
    glDepthFunc(GL_ALWAYS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Each value below is the opposite of what was just set, so a value setGLDefaultValues left
    // alone would fail.
    director()->setGLDefaultValues();

    GLfloat clear[4], depth = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ((std::vector<GLfloat>{0, 0, 0, 1}), std::vector<GLfloat>(clear, clear + 4));
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(1.0f, depth);
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(GL_LEQUAL, value);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(GL_NICEST, value);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(GL_ONE, value);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, value);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    // The two switches change blending and depth testing directly, with no frame drawn.
    director()->setAlphaBlending(false);
    director()->setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(DirectorTest, AResizedViewReshapesAndDrawsOneFrameAtOnce) {
    open();
    director()->runWithScene(scene("A"));
    director()->drawScene();
    take();

    // Resizing the window reshapes and draws a frame straight away, and the viewport then covers
    // the new 80 x 60 size.
    window->setSize(CGSizeMake(80, 60));
    EXPECT_EQ((Log{"A draw"}), take());  // without a pass of the loop
    EXPECT_EQ(CGSizeMake(80, 60), director()->winSize());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(80, viewport[2]);
    EXPECT_EQ(60, viewport[3]);
}

// Scene sequences

TEST_F(DirectorTest, TheFirstSceneIsEnteredAndDrawnInTheFirstFrame) {
    open();
    director()->runWithScene(scene("A"));
    // runWithScene only queues the scene; it becomes the running scene, entered and drawn, at the
    // first frame.
    EXPECT_EQ(nullptr, director()->runningScene());
    EXPECT_TRUE(log.empty());
    runFrames(1);
    EXPECT_EQ((Log{"A enter", "A entered", "A draw"}), take());
}

TEST_F(DirectorTest, AReplaceFromATouchWaitsForTheNextFrame) {
    open();
    RecordingScene* a = scene("A");
    director()->runWithScene(a);
    runFrames(1);
    take();

    // The replacement is queued: A stays running and nothing is logged until the next frame. That
    // frame exits and cleans up A before entering and drawing B.
    director()->replaceScene(scene("B"));  // as a touch handler would, between frames
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a, director()->runningScene());
    runFrames(1);
    EXPECT_EQ((Log{"A exit", "A cleanup", "B enter", "B entered", "B draw"}), take());
}

TEST_F(DirectorTest, AReplaceFromAnUpdateTakesEffectBeforeThatFrameIsDrawn) {
    open();
    RecordingScene* a = scene("A");
    RecordingScene* b = scene("B");
    // A's update replaces the scene during the tick, and B is drawn in that same frame. So within
    // a frame the tick runs first, then the scene swap, then the draw.
    a->onUpdate = [&](ccTime) {
        log.push_back("A update");
        director()->replaceScene(b);
    };
    director()->runWithScene(a);
    runFrames(1);  // A enters; its update is not yet scheduled when the first tick runs
    take();
    runFrames(1);
    EXPECT_EQ((Log{"A update", "A exit", "A cleanup", "B enter", "B entered", "B draw"}), take());
    EXPECT_EQ(b, director()->runningScene());
}

TEST_F(DirectorTest, APushedSceneSparesTheOneBelowUntilItIsPopped) {
    open();
    director()->runWithScene(scene("A"));
    runFrames(1);
    take();

    director()->pushScene(scene("B"));
    // Pushing keeps A below without cleanup, so A only exits. Popping sets the flag again, so B is
    // exited and cleaned up before A enters again.
    EXPECT_FALSE(director()->sendCleanupToScene());
    runFrames(1);
    EXPECT_EQ((Log{"A exit", "B enter", "B entered", "B draw"}), take());

    director()->popScene();
    EXPECT_TRUE(director()->sendCleanupToScene());
    runFrames(1);
    EXPECT_EQ((Log{"B exit", "B cleanup", "A enter", "A entered", "A draw"}), take());
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    open();
    director()->runWithScene(scene("A"));
    runFrames(1);
    take();

    director()->popScene();
    // Popping the only scene ends the director at once: A exits and is cleaned up inside popScene,
    // and the GL view is released.
    EXPECT_EQ((Log{"A exit", "A cleanup"}), take());
    EXPECT_EQ(nullptr, director()->runningScene());
    EXPECT_EQ(nullptr, director()->openGLView());
    runFor(1);
    EXPECT_TRUE(log.empty());  // the driver stopped
    EXPECT_ASSERTION(director()->popScene(), "A running Scene is needed");
}

TEST_F(DirectorTest, TransitionsEnterAndExitTheScenesTheyJoinThemselves) {
    open();
    director()->runWithScene(scene("A"));
    runFrames(1);
    take();

    director()->replaceScene(RecordingScene::make<FakeTransition>("T", log));
    runFrames(1);
    EXPECT_EQ((Log{"T enter", "T entered", "T draw"}), take());  // A gets nothing from the director

    director()->replaceScene(scene("B"));
    runFrames(1);
    EXPECT_EQ((Log{"T exit", "T cleanup", "B draw"}), take());  // B gets nothing from the director
}

TEST_F(DirectorTest, SceneCallsOutOfOrderFailTheirAssertions) {
    EXPECT_ASSERTION(director()->setOpenGLView(nullptr),
                     "OpenGLView must be non-nil");  // even without a view
    EXPECT_ASSERTION(director()->setGLDefaultValues(), "openGLView_ must be initialized");
    open();
    EXPECT_ASSERTION(director()->replaceScene(scene("A")), "A running Scene is needed");
    EXPECT_ASSERTION(director()->runWithScene(nullptr), "Argument must be non-nil");
    EXPECT_ASSERTION(director()->pushScene(nullptr), "Argument must be non-nil");
    director()->runWithScene(scene("A"));
    EXPECT_ASSERTION(director()->replaceScene(nullptr), "Argument must be non-nil");
    runFrames(1);
    EXPECT_ASSERTION(
        director()->runWithScene(scene("B")),
        "You can't run an scene if another Scene is running. Use replaceScene or pushScene instead");
    EXPECT_ASSERTION(director()->setOpenGLView(nullptr), "OpenGLView must be non-nil");
}

TEST_F(DirectorTest, EndReleasesTheScenesAndPurgesTheRegistries) {
    open();
    // The scene is made inside a pool that drains at once, so afterwards only this Ref and the
    // director hold it.
    Ref<RecordingScene> a;
    {
        platform::AutoreleasePool pool;
        a = scene("A");
    }
    director()->runWithScene(a);
    runFrames(1);
    // An action on a node outside the scene: the purged action manager lets go of it.
    auto loose = Ref<CCNode>::adopt(new CCNode);
    ASSERT_TRUE(loose->init());
    loose->onEnter();
    // The running action makes the action manager hold the node, which lifts its retain count
    // above the one held by this Ref.
    loose->runAction(CCDelayTime::actionWithDuration(5));
    EXPECT_LT(1u, loose->retainCount());

    director()->end();
    // After end, only the test's own Refs hold the scene and the node.
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(1u, loose->retainCount());
    EXPECT_EQ(nullptr, director()->openGLView());

    // The director stays: a new view and scene start again.
    take();
    open();
    director()->runWithScene(scene("B"));
    runFrames(1);
    EXPECT_EQ((Log{"B enter", "B entered", "B draw"}), take());
}

TEST_F(DirectorTest, EndAndAMemoryWarningPurgeTheTextureCache) {
    open();
    const struct {
        const char* name;
        void (CCDirector::*purge)();
    } cases[] = {{"memory warning", &CCDirector::purgeCachedData}, {"end", &CCDirector::end}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<CCTexture2D> texture;
        {
            platform::AutoreleasePool pool;
            const auto red = [](unsigned, unsigned) { return testing_support::Colour{255, 0, 0, 255}; };
            auto image = testing_support::makeImage(2, 2, red, true);
            // The pool drains any autoreleased reference, so the texture is then held only by this
            // Ref and by the cache.
            texture = CCTextureCache::sharedTextureCache()->addCGImage(image.get(), std::string("red"));
        }
        ASSERT_TRUE(texture);
        EXPECT_EQ(2u, texture->retainCount());  // the cache holds it

        (director()->*c.purge)();
        EXPECT_EQ(1u, texture->retainCount());
        EXPECT_EQ(nullptr, CCTextureCache::sharedTextureCache()->textureForKey("red"));
    }
}

TEST_F(DirectorTest, EndPurgesTheAnimationAndSpriteFrameCachesAndAMemoryWarningKeepsThem) {
    open();
    const struct {
        const char* name;
        void (CCDirector::*purge)();
        bool purged;
    } cases[] = {{"memory warning", &CCDirector::purgeCachedData, false}, {"end", &CCDirector::end, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<CCTexture2D> texture;
        Ref<CCSpriteFrame> frame;
        Ref<CCAnimation> animation;
        {
            platform::AutoreleasePool pool;
            const auto red = [](unsigned, unsigned) { return testing_support::Colour{255, 0, 0, 255}; };
            texture = CCTextureCache::sharedTextureCache()->addCGImage(
                testing_support::makeImage(2, 2, red, true).get(), std::string("red"));
            frame = CCSpriteFrame::frameWithTexture(texture, CGRectMake(0, 0, 2, 2));
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, "red");
            animation = CCAnimation::animationWithName("red", 1, {frame});
            CCAnimationCache::sharedAnimationCache()->addAnimation(animation, "red");
        }
        (director()->*c.purge)();
        // Unless purged, the animation cache adds one reference to the animation. The frame is
        // held by this Ref and by the animation, plus the frame cache unless it was purged.
        EXPECT_EQ(c.purged ? 1u : 2u, animation->retainCount());
        EXPECT_EQ(c.purged ? 2u : 3u, frame->retainCount());  // held here and by the animation
        EXPECT_EQ(c.purged,
                  CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("red") == nullptr);
        EXPECT_EQ(c.purged, CCAnimationCache::sharedAnimationCache()->animationByName("red") == nullptr);
        // Both roads drop the texture cache; the frame keeps its texture alive.
        EXPECT_EQ(nullptr, CCTextureCache::sharedTextureCache()->textureForKey("red"));
        EXPECT_EQ(2u, texture->retainCount());
    }
}

TEST_F(DirectorTest, TheNotificationNodeIsVisitedAfterTheScene) {
    open();
    RecordingScene* overlay = scene("N");
    // The overlay is entered by hand. The take below discards what that logged, so the log then
    // holds only the scene's calls and the two draws.
    overlay->onEnter();
    director()->setNotificationNode(overlay);
    director()->runWithScene(scene("A"));
    take();
    director()->drawScene();
    EXPECT_EQ((Log{"A enter", "A entered", "A draw", "N draw"}), take());
}

// Frame time

TEST_F(DirectorTest, DeltaTimeFollowsTheClock) {
    open();
    RecordingScene* a = scene("A");
    director()->runWithScene(a);
    director()->drawScene();  // entered: updates run from the next frame

    clock->advance(0.1);
    director()->drawScene();
    clock->advance(0.25);
    // The zero flag makes this frame's delta 0 and is then cleared, so the 0.25 s is lost and the
    // next delta is the 0.05 s since this frame.
    director()->setNextDeltaTimeZero(true);
    director()->drawScene();
    clock->advance(0.05);
    director()->drawScene();
    // A negative interval gives a delta of 0.
    clock->set(clock->now() - 2);  // set back
    director()->drawScene();
    clock->advance(3);  // a stall: not clamped
    director()->drawScene();

    ASSERT_EQ(5u, a->updates.size());
    EXPECT_NEAR(0.1, a->updates[0], 1e-6);
    EXPECT_EQ(0, a->updates[1]);
    EXPECT_FALSE(director()->nextDeltaTimeZero());
    EXPECT_NEAR(0.05, a->updates[2], 1e-6);
    EXPECT_EQ(0, a->updates[3]);
    EXPECT_NEAR(3, a->updates[4], 1e-6);
}

TEST_F(DirectorTest, TheFirstFrameIsMeasuredFromTheStart) {
    open();
    clock->advance(7);  // time before the driver starts does not count
    RecordingScene* a = scene("A");
    director()->runWithScene(a);
    runFrames(2);
    // The first of the two frames enters the scene, and only the second runs an update, measured
    // over one 1/60 s interval.
    ASSERT_EQ(1u, a->updates.size());
    EXPECT_NEAR(1.0 / 60, a->updates[0], 1e-4);
}

TEST_F(DirectorTest, PausingStopsTicksAndSlowsFramesUntilResumed) {
    open();
    RecordingScene* a = scene("A");
    director()->runWithScene(a);
    runFrames(1);
    take();

    director()->pause();
    director()->pause();  // a second pause must not save the paused interval
    EXPECT_TRUE(director()->isPaused());
    // While paused, frames come every 0.25 s, so 1 s of runFor gives the four draws below and no
    // updates.
    EXPECT_EQ(0.25, director()->animationInterval());
    runFor(1);
    EXPECT_EQ(Log(4, "A draw"), take());  // 4 frames a second
    EXPECT_TRUE(a->updates.empty());

    clock->advance(10);
    // The 10 s spent paused do not count: the first delta after resuming is one frame interval.
    director()->resume();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_DOUBLE_EQ(1.0 / 60, director()->animationInterval());
    runFrames(1);
    ASSERT_EQ(1u, a->updates.size());
    EXPECT_NEAR(1.0 / 60, a->updates[0], 1e-4);  // measured from the resume

    director()->resume();  // not paused: nothing
    EXPECT_DOUBLE_EQ(1.0 / 60, director()->animationInterval());
}

TEST_F(DirectorTest, TheFrameRateIsMeasuredWhileTheReadoutIsShown) {
    open();
    // The frame rate is measured only while the readout is shown, so the readout is switched on
    // first.
    director()->setDisplayFPS(true);
    director()->runWithScene(scene("A"));
    runFor(0.5);
    EXPECT_NEAR(60, director()->frameRate(), 1);
    EXPECT_GT(CCDirector::getAvailableMegaBytes(), 0);
    // Two reads of the live system: other processes may allocate in between.
    EXPECT_NEAR(CCDirector::getAvailableBytes() / 1024 / 1024, CCDirector::getAvailableMegaBytes(), 256);
}

// Projections

TEST_F(DirectorTest, ProjectionsSetTheMatricesOrAskTheDelegate) {
    open();
    GLfloat m[16];

    director()->setProjection(kCCDirectorProjection2D);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_FLOAT_EQ(2.0f / kWidth, m[0]);
    EXPECT_FLOAT_EQ(2.0f / kHeight, m[5]);
    // In an orthographic matrix m[10] is -2 / (far - near), so -1/1024 means a depth range of
    // 2048.
    EXPECT_FLOAT_EQ(-1.0f / 1024, m[10]);

    director()->setProjection(kCCDirectorProjection3D);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(-kHeight / 1.1566f, m[14], 1e-3);  // the eye's distance
    EXPECT_FLOAT_EQ(kHeight / 1.1566f, director()->getZEye());

    struct Custom : platform::Object, CCProjectionProtocol {
        int updates = 0;
        void updateProjection() override { ++updates; }
    };
    auto custom = Ref<Custom>::adopt(new Custom);
    director()->setProjectionDelegate(custom.get());
    // The director retains its projection delegate, lifting the count from this Ref's one to 2;
    // end releases it again.
    EXPECT_EQ(2u, custom->retainCount());
    // Choosing the custom projection calls the delegate's updateProjection once.
    director()->setProjection(kCCDirectorProjectionCustom);
    EXPECT_EQ(1, custom->updates);
    EXPECT_EQ(kCCDirectorProjectionCustom, director()->projection());

    director()->setProjection(9);  // stored, nothing else
    EXPECT_EQ(9, director()->projection());
    EXPECT_EQ(1, custom->updates);

    director()->end();
    EXPECT_EQ(1u, custom->retainCount());
}

TEST_F(DirectorTest, TheFrameRateReadoutShowsInTheTopLeftCornerWhenAsked) {
    // A character map of twelve white tiles: '.', '/' and the digits.
    testsupport::TempFolder bundle;
    // At 192 x 24 the image holds twelve tiles of 16 x 24 each.
    bundle.write("fps_images.png", testing_support::pngFile(
                                       192, 24,
                                       [](unsigned, unsigned) {
                                           return testing_support::Colour{255, 255, 255, 255};
                                       },
                                       true));
    const std::string previousBundle = platform::FileLocations::bundlePath();
    // The bundle path is swapped only around open, and the readout still works after it is
    // restored, so its image must be found while the view is opened.
    platform::FileLocations::setBundlePath(bundle.path().string());
    open(64, 768);
    platform::FileLocations::setBundlePath(previousBundle);
    director()->runWithScene(CCScene::node());
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        director()->setDisplayFPS(shown);
        director()->drawScene();
        // The first digit of the tablet's readout, 4 pixels from the left, 740 up.
        const RGBA expected = shown ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 0, 255};
        // Without the readout that pixel shows the black clear colour.
        EXPECT_TRUE(colourNear(readView(view, 64, 768).atGL(12, 752), expected));
    }
}

}  // namespace
}  // namespace nimbrel2d
