#pragma once

// Real touches for the dispatcher and layer tests: a window whose contacts become Touch objects
// through the platform's tracker and go to the shared touch dispatcher, as the GL view hands them
// over; and delegates that write what they receive into the script's log.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDelegateProtocol.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "platform/app/TouchTracker.h"
#include "platform/app/View.h"
#include "platform/app/Window.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d::test {

using Log = std::vector<std::string>;

/// A window of 1024 x 768 points whose contacts reach the shared dispatcher. Touches are named t1,
/// t2... in the order they begin; the log lines name them so.
class TouchScript {
public:
    TouchScript();
    ~TouchScript();

    /// A finger goes down (the touch it made), moves, lifts; every contact still down is cancelled.
    platform::Touch* down(int finger, platform::CGPoint location);
    void move(int finger, platform::CGPoint location);
    void up(int finger, platform::CGPoint location);
    void cancelAll();

    std::string nameOf(const platform::Touch* touch) const;
    std::string namesOf(const TouchSet& touches) const;
    /// The set the window is handing over now (to tell it from a copy).
    const TouchSet* deliveredSet() const;

    platform::Window* window() const { return window_; }
    platform::View* view() const;

    Log log;

private:
    class ForwardingView;
    void name(platform::Touch* touch);
    platform::Ref<platform::Window> window_;
    platform::Ref<ForwardingView> view_;
    std::unique_ptr<platform::TouchTracker> tracker_;
    /// Every touch named, kept so that no later touch takes over its address.
    std::vector<platform::Ref<platform::Touch>> touches_;
    std::map<const platform::Touch*, std::string> names_;
    double time_ = 0;
};

/// A targeted delegate that claims what `claims` accepts and logs "<name> began t1" and so on.
/// `methods` says which optional methods it implements; hooks run inside the callbacks.
class TargetedRecorder : public platform::Object, public CCTargetedTouchDelegate {
public:
    static platform::Ref<TargetedRecorder> make(TouchScript& script, std::string name,
                                                std::function<bool(Touch*)> claims,
                                                int methods = kCCTouchMovedBit | kCCTouchEndedBit |
                                                              kCCTouchCancelledBit);

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event*) override { record("moved", touch); }
    void ccTouchEnded(Touch* touch, Event*) override { record("ended", touch); }
    void ccTouchCancelled(Touch* touch, Event*) override { record("cancelled", touch); }
    int implementedTouchMethods() const override { return methods_; }

    std::function<void(Touch*)> onBegan;

private:
    TargetedRecorder(TouchScript& script, std::string name, std::function<bool(Touch*)> claims, int methods)
        : script_(script), name_(std::move(name)), claims_(std::move(claims)), methods_(methods) {}
    void record(const char* phase, Touch* touch);
    TouchScript& script_;
    std::string name_;
    std::function<bool(Touch*)> claims_;
    int methods_;
};

/// A standard delegate implementing every phase: logs "<name> began t1 t2".
class StandardRecorder : public platform::Object, public CCStandardTouchDelegate {
public:
    static platform::Ref<StandardRecorder> make(TouchScript& script, std::string name);

    void ccTouchesBegan(const TouchSet& touches, Event*) override {
        record("began", touches);
        if (onBegan) onBegan();
    }
    void ccTouchesMoved(const TouchSet& touches, Event*) override { record("moved", touches); }
    void ccTouchesEnded(const TouchSet& touches, Event*) override { record("ended", touches); }
    void ccTouchesCancelled(const TouchSet& touches, Event*) override { record("cancelled", touches); }
    int implementedTouchesMethods() const override { return kCCTouchAllBits; }

    std::function<void()> onBegan;
    /// Whether the set received last was the window's own rather than a copy.
    bool receivedTheWindowsSet = false;

private:
    StandardRecorder(TouchScript& script, std::string name) : script_(script), name_(std::move(name)) {}
    void record(const char* phase, const TouchSet& touches);
    TouchScript& script_;
    std::string name_;
};

/// Leaves the shared dispatcher as a new one would be.
void resetDispatcher();

/// A scene to run touch receivers in under a 1024 x 768 director, with the window's real touches and
/// a current GL context (labels render their text into textures); the shared dispatcher, action
/// manager and scheduler are left as new after each test.
class TouchStageTest : public testsupport::HeadlessGLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TouchScript script;
    /// Drained before the script goes: receivers may log their end into it.
    platform::AutoreleasePool pool;
    platform::Ref<CCScene> scene;
};

}  // namespace nimbrel2d::test
