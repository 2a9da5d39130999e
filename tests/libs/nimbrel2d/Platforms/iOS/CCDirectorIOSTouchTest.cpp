// The road of a touch in the windowed program: the system's mouse and finger events, the window's
// touches, the director's GL view, the touch dispatcher, a layer of the running scene.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "platform/app/Application.h"
#include "platform/foundation/Format.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/support/SystemEvents.h"

namespace nimbrel2d {
namespace {

/// Logs where in GL coordinates its touches are, phase by phase.
class TouchedLayer : public CCLayer {
public:
    PF_NO_FACTORY(TouchedLayer, node);
    static TouchedLayer* make(Log& log) {
        auto* layer = new TouchedLayer(log);
        if (!layer->init()) return nullptr;
        layer->setIsTouchEnabled(true);
        return autoreleased(layer);
    }
    void ccTouchesBegan(const TouchSet& t, Event*) override { record("began", t); }
    void ccTouchesMoved(const TouchSet& t, Event*) override { record("moved", t); }
    void ccTouchesEnded(const TouchSet& t, Event*) override { record("ended", t); }
    int implementedTouchesMethods() const override {
        return kCCTouchBeganBit | kCCTouchMovedBit | kCCTouchEndedBit;
    }

private:
    explicit TouchedLayer(Log& log) : log_(log) {}
    void record(const char* phase, const TouchSet& touches) {
        for (const platform::Ref<Touch>& touch : touches) {
            const CGPoint p = convertTouchToNodeSpace(touch);
            log_.push_back(platform::format("%s %g,%g", phase, p.x, p.y));
        }
    }
    Log& log_;
};

class DirectorTouchTest : public DirectorTest {
protected:
    void mouseButton(Uint32 type, int x, int y) {
        testsupport::pushMouseButton(window->windowID(), type, x, y);
    }
    void mouseMotion(int x, int y) { testsupport::pushMouseMotion(window->windowID(), x, y); }
    void finger(Uint32 type, float x, float y) {
        testsupport::pushFinger(window->windowID(), type, 3, 1, x / kWidth, y / kHeight);
    }
    void pumpEvents() { platform::Application::sharedApplication().pumpEvents(); }
};

TEST_F(DirectorTouchTest, AClickAndAFingerReachALayerOfTheRunningScene) {
    CCTouchDispatcher* dispatcher = CCTouchDispatcher::sharedDispatcher();
    dispatcher->setDispatchEvents(false);  // as an unfinished transition would leave it
    open();
    EXPECT_EQ(dispatcher, view->touchDelegate());
    EXPECT_TRUE(dispatcher->dispatchEvents());
    CCScene* scene = CCScene::node();
    scene->addChild(TouchedLayer::make(log));
    director()->runWithScene(scene);
    runFrames(1);
    pumpEvents();

    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouseMotion(30, 20);
    mouseButton(SDL_MOUSEBUTTONUP, 30, 20);
    finger(SDL_FINGERDOWN, 32, 12);
    finger(SDL_FINGERUP, 32, 12);
    pumpEvents();
    // GL points: y up from the bottom of the 48-point view.
    EXPECT_EQ((Log{"began 10,28", "moved 30,28", "ended 30,28", "began 32,36", "ended 32,36"}), take());
}

TEST_F(DirectorTouchTest, EndingTheDirectorRemovesEveryTouchDelegate) {
    open();
    platform::Ref<TouchedLayer> offStage = TouchedLayer::make(log);
    CCTouchDispatcher::sharedDispatcher()->addStandardDelegate(offStage, 0);
    director()->end();
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouseButton(SDL_MOUSEBUTTONUP, 10, 20);
    pumpEvents();
    EXPECT_EQ(Log{}, take());
}

}  // namespace
}  // namespace nimbrel2d
