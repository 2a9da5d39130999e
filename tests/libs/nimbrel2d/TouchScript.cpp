/*
 * Feeds real platform touches to the shared CCTouchDispatcher and logs what delegates receive. A
 * TouchScript owns a window whose root is a ForwardingView. down, move, up and cancelAll pass
 * contacts to a TouchTracker on a clock that moves forward one unit per call. The view names each
 * touch as it begins, then hands every set to the dispatcher while remembering which set it is
 * delivering. The two recorders append lines to the script's log using those names. TouchStageTest
 * restores the dispatcher, action manager, scheduler and director projection around each test.
 */
#include "tests/libs/nimbrel2d/TouchScript.h"

#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "platform/app/Event.h"

namespace nimbrel2d::test {

using platform::Ref;
using platform::TouchTracker;

/// Hands the window's touches to the shared dispatcher, naming each new touch on its way.
class TouchScript::ForwardingView : public platform::View {
public:
    explicit ForwardingView(TouchScript& script) : script_(script) {}
    void touchesBegan(const TouchSet& t, Event* e) override {
        // Naming happens before dispatch, so recorders called during this delivery already find
        // t1, t2 and so on rather than "?". Only the began phase names touches.
        for (const Ref<platform::Touch>& touch : t) script_.name(touch);
        deliver(t, [&](CCTouchDispatcher* d) { d->touchesBegan(t, e); });
    }
    void touchesMoved(const TouchSet& t, Event* e) override {
        deliver(t, [&](CCTouchDispatcher* d) { d->touchesMoved(t, e); });
    }
    void touchesEnded(const TouchSet& t, Event* e) override {
        deliver(t, [&](CCTouchDispatcher* d) { d->touchesEnded(t, e); });
    }
    void touchesCancelled(const TouchSet& t, Event* e) override {
        deliver(t, [&](CCTouchDispatcher* d) { d->touchesCancelled(t, e); });
    }
    // Non-null only while deliver is running; deliveredSet reads it.
    const TouchSet* delivering = nullptr;

private:
    template <class F>
    void deliver(const TouchSet& touches, F f) {
        delivering = &touches;
        f(CCTouchDispatcher::sharedDispatcher());
        // Cleared after the call, so deliveredSet does not keep pointing at a set whose delivery
        // has finished.
        delivering = nullptr;
    }
    TouchScript& script_;
};

// The 1024 x 768 frame matches the projection TouchStageTest sets on the director. The tracker is
// created last, once the view is the window's root.
TouchScript::TouchScript() {
    window_ = platform::Window::windowWithFrame(platform::CGRectMake(0, 0, 1024, 768));
    view_ = Ref<ForwardingView>::adopt(new ForwardingView(*this));
    view_->initWithFrame(platform::CGRectZero);
    window_->setRootView(view_);
    tracker_ = std::make_unique<TouchTracker>(window_);
}

TouchScript::~TouchScript() {
    // Contacts still down hold their touches: finish them without telling anyone.
    view_->setUserInteractionEnabled(false);
    // Uses the current time without advancing it, unlike the public cancelAll.
    tracker_->cancelAll(time_);
}

void TouchScript::name(platform::Touch* touch) {
    // A touch seen again keeps its first name. Numbering follows touches_.size(), so the third
    // distinct touch becomes t3.
    if (names_.count(touch)) return;
    touches_.emplace_back(touch);
    names_[touch] = "t" + std::to_string(touches_.size());
}

platform::View* TouchScript::view() const { return view_.get(); }

const TouchSet* TouchScript::deliveredSet() const { return view_->delivering; }

platform::Touch* TouchScript::down(int finger, platform::CGPoint location) {
    const std::size_t before = touches_.size();
    // Every call advances time_ by one, so successive events carry increasing timestamps.
    tracker_->began({7, finger}, location, time_ += 1, 1);
    // The tracker's began is compared against the count taken before it: the result is the touch
    // named during this call, or null if none was.
    return touches_.size() > before ? touches_.back().get() : nullptr;
}

void TouchScript::move(int finger, platform::CGPoint location) {
    tracker_->moved({7, finger}, location, time_ += 1);
}

void TouchScript::up(int finger, platform::CGPoint location) {
    tracker_->ended({7, finger}, location, time_ += 1);
}

void TouchScript::cancelAll() { tracker_->cancelAll(time_ += 1); }

std::string TouchScript::nameOf(const platform::Touch* touch) const {
    auto it = names_.find(touch);
    // A touch that was never named logs as "?".
    return it == names_.end() ? "?" : it->second;
}

std::string TouchScript::namesOf(const TouchSet& touches) const {
    std::string names;
    // Names are joined with single spaces in the set's iteration order; an empty set gives an
    // empty string.
    for (const Ref<platform::Touch>& touch : touches) names += (names.empty() ? "" : " ") + nameOf(touch);
    return names;
}

// ---- recorders ----

Ref<TargetedRecorder> TargetedRecorder::make(TouchScript& script, std::string name,
                                             std::function<bool(Touch*)> claims, int methods) {
    return Ref<TargetedRecorder>::adopt(
        new TargetedRecorder(script, std::move(name), std::move(claims), methods));
}

// Logs the touch before running onBegan, then claims it only if a claims function exists and
// accepts it; a recorder made with an empty claims never claims.
bool TargetedRecorder::ccTouchBegan(Touch* touch, Event*) {
    record("began", touch);
    if (onBegan) onBegan(touch);
    return claims_ && claims_(touch);
}

void TargetedRecorder::record(const char* phase, Touch* touch) {
    script_.log.push_back(name_ + " " + phase + " " + script_.nameOf(touch));
}

Ref<StandardRecorder> StandardRecorder::make(TouchScript& script, std::string name) {
    return Ref<StandardRecorder>::adopt(new StandardRecorder(script, std::move(name)));
}

void StandardRecorder::record(const char* phase, const TouchSet& touches) {
    // Compares addresses, so this is true only when the dispatcher passed on the very set the view
    // is delivering.
    receivedTheWindowsSet = &touches == script_.deliveredSet();
    script_.log.push_back(name_ + " " + phase + " " + script_.namesOf(touches));
}

void TouchStageTest::SetUp() {
    HeadlessGLTest::SetUp();
    // Clears delegates left by any earlier test before this one registers its own.
    resetDispatcher();
    CCDirector::sharedDirector()->reshapeProjection({1024, 768});
    scene = CCScene::node();
}

void TouchStageTest::TearDown() {
    // onExit is called only for a scene that is running. The steps after it undo SetUp's shared
    // state before the GL fixture is torn down.
    if (scene->isRunning()) scene->onExit();
    scene = nullptr;
    resetDispatcher();
    CCActionManager::purgeSharedManager();
    CCScheduler::purgeSharedScheduler();
    CCDirector::sharedDirector()->reshapeProjection(CGSizeZero);
    HeadlessGLTest::TearDown();
}

// Removes every delegate and switches dispatching back on, whichever of the two a test changed.
void resetDispatcher() {
    CCTouchDispatcher* dispatcher = CCTouchDispatcher::sharedDispatcher();
    dispatcher->removeAllDelegates();
    dispatcher->setDispatchEvents(true);
}

}  // namespace nimbrel2d::test
