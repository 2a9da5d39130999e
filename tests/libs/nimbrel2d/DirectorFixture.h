#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/Window.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"

namespace nimbrel2d {

using Log = std::vector<std::string>;

/// A scene that logs what the director does to it ("A enter", "A draw"...), and calls `onUpdate`
/// from its scheduled update.
class RecordingScene : public CCScene {
public:
    PF_NO_FACTORY(RecordingScene, node);
    static RecordingScene* make(const std::string& name, Log& log) { return make<RecordingScene>(name, log); }
    template <class Scene>
    static Scene* make(const std::string& name, Log& log) {
        auto* scene = new Scene;
        scene->name_ = name;
        scene->log_ = &log;
        if (!scene->init()) return nullptr;
        scene->scheduleUpdate();
        return autoreleased(scene);
    }

    std::function<void(ccTime)> onUpdate;
    std::vector<ccTime> updates;

    void onEnter() override {
        record("enter");
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("entered");
        CCScene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        record("exit");
        CCScene::onExit();
    }
    void cleanup() override {
        record("cleanup");
        CCScene::cleanup();
    }
    void visit() override {
        record("draw");
        CCScene::visit();
    }
    void update(ccTime dt) override {
        updates.push_back(dt);
        if (onUpdate) onUpdate(dt);
    }

private:
    void record(const char* what) { log_->push_back(name_ + " " + what); }
    std::string name_;
    Log* log_ = nullptr;
};

/// A transition as the director sees one: it enters and exits the scenes it joins itself.
class FakeTransition : public RecordingScene {
public:
    PF_NO_FACTORY(FakeTransition, node);
    bool isTransitionScene() const override { return true; }
};

/// Counts the frames it is visited in (as the director's notification node).
class FrameCounter : public CCNode {
public:
    PF_NO_FACTORY(FrameCounter, node);
    int frames = 0;
    void visit() override { ++frames; }
};

/// The director drawing into a headless view of `kWidth` x `kHeight` points, on the main run loop
/// with a manual clock. Choose the director type before calling open().
class DirectorTest : public testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override { platform::RunLoop::main().setClock(clock); }
    void TearDown() override {
        if (auto* director = CCDirector::sharedDirector()) {
            director->end();
            director->release();
        }
        view = nullptr;
        window = nullptr;
        platform::RunLoop::main().setClock(nullptr);
        __ccContentScaleFactor = 1;  // process-wide: later tests start from 1
    }

    /// A window whose root view is the director's GL view.
    void open(int width = kWidth, int height = kHeight) {
        window = platform::Window::windowWithFrame(CGRectMake(0, 0, width, height));
        view = EAGLView::viewWithFrame(window->bounds());
        ASSERT_TRUE(view);
        director()->setOpenGLView(view);
        window->setRootView(view);
        counter = platform::Ref<FrameCounter>::adopt(new FrameCounter);
        ASSERT_TRUE(counter->init());
        director()->setNotificationNode(counter);
    }
    CCDirectorIOS* director() { return CCDirectorIOS::sharedDirector(); }
    RecordingScene* scene(const std::string& name) { return RecordingScene::make(name, log); }
    /// Runs the main loop until the driver has drawn `count` more frames.
    void runFrames(int count) {
        const int target = counter->frames + count;
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return counter->frames >= target; }, 60));
    }
    /// Runs the main loop for `seconds` of the manual clock and half a refresh more (so a frame due
    /// at the end is not lost to rounding).
    void runFor(double seconds) { platform::RunLoop::main().runFor(seconds + 1.0 / 120); }
    /// The log since the last call.
    Log take() { return std::exchange(log, {}); }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(1000);
    platform::Ref<platform::Window> window;
    platform::Ref<EAGLView> view;
    platform::Ref<FrameCounter> counter;
    Log log;
};

}  // namespace nimbrel2d
