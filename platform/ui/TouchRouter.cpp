/*
 * Routes the screen's contacts of one window to gesture recognizers and views, and the wheel to
 * the nearest view that scrolls. Each contact that begins gets an Active record holding its Touch,
 * the enabled recognizers of its view and ancestors, a flag for views already sent a cancel, and
 * an optional timer holding the beginning back. Each delivery runs one fixed order: recognizers,
 * cancelling views of claimed touches, releasing held beginnings, views, then dropping ended
 * touches and resetting recognizers no touch uses any more.
 */
#include "platform/ui/TouchRouter.h"

#include <algorithm>

#include "platform/app/TouchResponder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Event.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

using State = GestureRecognizer::State;

// Only these states still take touches; a recognizer in any other state gets none until finish
// resets it.
bool watching(const GestureRecognizer& recognizer) {
    return recognizer.state() == State::Possible || recognizer.state() == State::Began ||
           recognizer.state() == State::Changed;
}

// A recognizer in one of these states takes its touches from the views.
bool claimed(const GestureRecognizer& recognizer) {
    return recognizer.state() == State::Began || recognizer.state() == State::Changed ||
           recognizer.state() == State::Recognized;
}

// Only a recognizer with a delay that has not yet decided keeps a held beginning back.
bool waitsForTouch(const GestureRecognizer& recognizer) {
    return recognizer.touchesBeganDelay() > 0 && recognizer.state() == State::Possible;
}

/// The distinct items of `items`, in order of first appearance.
template <class T>
std::vector<T> distinct(const std::vector<T>& items) {
    // Keeps first appearances in order, e.g. {a, b, a} gives {a, b}, so delivery follows the
    // view-then-ancestors order.
    std::vector<T> result;
    for (const T& item : items)
        if (std::find(result.begin(), result.end(), item) == result.end()) result.push_back(item);
    return result;
}

}  // namespace

// The timers' callbacks capture this router, so pending ones are stopped before it goes.
TouchRouter::~TouchRouter() {
    for (const auto& active : active_)
        if (active->held) active->held->invalidate();
}

View* TouchRouter::viewAt(CGPoint location) const {
    if (window_->isHidden()) return nullptr;
    // Hit testing takes window points; a hit on the window itself counts as no view.
    View* hit = window_->hitTest(window_->screen().screenToWindow(location), nullptr);
    return hit == window_ ? nullptr : hit;
}

std::shared_ptr<TouchRouter::Active> TouchRouter::find(const platform::Touch* contact) const {
    auto it = std::find_if(active_.begin(), active_.end(), [contact](const std::shared_ptr<Active>& a) {
        return a->touch->contact() == contact;
    });
    return it == active_.end() ? nullptr : *it;
}

void TouchRouter::begin(platform::Touch* contact) {
    View* view = viewAt(contact->locationInView(nullptr));
    auto active = std::make_shared<Active>();
    // A touch over no view belongs to the window.
    active->touch = makeRef<Touch>(contact, window_, view ? view : window_);
    // Enabled recognizers from the view outwards, which distinct and the claims later rely on.
    for (View* v = active->touch->view(); v; v = v->superview())
        for (const Ref<GestureRecognizer>& recognizer : v->gestureRecognizers())
            if (recognizer->isEnabled()) active->recognizers.push_back(recognizer);
    // The longest delay wins: delays of 0, 0.15 and 0.3 s hold the beginning for 0.3 s.
    double delay = 0;
    for (const Ref<GestureRecognizer>& recognizer : active->recognizers)
        delay = std::max(delay, recognizer->touchesBeganDelay());
    if (delay > 0) {
        std::weak_ptr<Active> weak = active;
        // The weak reference lets a touch that finished before the timer fires be skipped; the
        // event is built at firing time.
        active->held = RunLoop::main().scheduleTimer(delay, false, [this, weak](Timer&) {
            if (auto held = weak.lock()) release(held, makeEvent(RunLoop::main().clock()->now()).get());
        });
    }
    active_.push_back(active);
}

Ref<Event> TouchRouter::makeEvent(double timestamp) const {
    TouchSet all;
    for (const auto& active : active_) all.add(active->touch.get());
    return makeRef<Event>(timestamp, std::move(all));
}

void TouchRouter::deliver(TouchPhase phase, const platform::TouchSet& contacts, double timestamp) {
    // Only a Began contact not yet known creates a record; a duplicate Began does not restart it.
    if (phase == TouchPhase::Began)
        for (const Ref<platform::Touch>& contact : contacts)
            if (!find(contact.get())) begin(contact.get());
    Actives changed;
    for (const Ref<platform::Touch>& contact : contacts)
        if (auto active = find(contact.get())) changed.push_back(active);
    // Contacts that never began here are ignored.
    if (changed.empty()) return;
    const Ref<Event> event = makeEvent(timestamp);

    deliverToRecognizers(phase, changed, event.get());
    cancelViewsOfRecognizedTouches(event.get());
    releaseHeldTouches(phase, changed, event.get());
    deliverToViews(phase, changed, event.get());
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) finish(changed);
}

void TouchRouter::deliverToRecognizers(TouchPhase phase, const Actives& changed, Event* event) {
    std::vector<Ref<GestureRecognizer>> recognizers;
    for (const auto& active : changed)
        recognizers.insert(recognizers.end(), active->recognizers.begin(), active->recognizers.end());
    for (const Ref<GestureRecognizer>& recognizer : distinct(recognizers)) {
        // Recognizers that already failed, ended or were cancelled are skipped.
        if (!watching(*recognizer)) continue;
        // Each recognizer receives only the changed touches it watches.
        TouchSet touches;
        for (const auto& active : changed)
            if (std::find(active->recognizers.begin(), active->recognizers.end(), recognizer) !=
                active->recognizers.end())
                touches.add(active->touch.get());
        sendTouches(*recognizer, phase, touches, event);
    }
}

void TouchRouter::cancelViewsOfRecognizedTouches(Event* event) {
    // Every active touch is checked, not only the changed ones, since a claim covers all touches
    // of that recognizer; the flag sends each cancel once.
    Actives taken;
    for (const auto& active : active_)
        if (!active->cancelledInView &&
            std::any_of(active->recognizers.begin(), active->recognizers.end(),
                        [](const Ref<GestureRecognizer>& r) { return claimed(*r); })) {
            active->cancelledInView = true;
            // A beginning still held back never reaches the views, nor does its end.
            if (active->held)
                std::exchange(active->held, nullptr)->invalidate();
            else
                taken.push_back(active);
        }
    sendToViews(TouchPhase::Cancelled, taken, event);
}

void TouchRouter::releaseHeldTouches(TouchPhase phase, const Actives& changed, Event* event) {
    // Loops over a copy, so the loop does not depend on active_ staying unchanged while views
    // handle beginnings.
    for (const auto& active : Actives(active_)) {
        if (!active->held) continue;
        const bool changedNow = std::find(changed.begin(), changed.end(), active) != changed.end();
        // The views never saw this beginning, so nothing is sent; the flag stops deliverToViews
        // from sending them the cancel.
        if (changedNow && phase == TouchPhase::Cancelled) {
            std::exchange(active->held, nullptr)->invalidate();
            active->cancelledInView = true;
        } else if ((changedNow && phase == TouchPhase::Ended) ||
                   std::none_of(active->recognizers.begin(), active->recognizers.end(),
                                [](const Ref<GestureRecognizer>& r) { return waitsForTouch(*r); })) {
            // An ending touch gets its Began here so the Ended that deliverToViews sends next
            // follows it.
            release(active, event);
        }
    }
}

void TouchRouter::release(const std::shared_ptr<Active>& active, Event* event) {
    // Both the timer and releaseHeldTouches can come here; the second call does nothing.
    if (!active->held) return;
    std::exchange(active->held, nullptr)->invalidate();
    sendToViews(TouchPhase::Began, {active}, event);
}

void TouchRouter::deliverToViews(TouchPhase phase, const Actives& changed, Event* event) {
    Actives stillTheirs;
    for (const auto& active : changed)
        if (!active->cancelledInView && !active->held) stillTheirs.push_back(active);
    sendToViews(phase, stillTheirs, event);
}

// One call per view, with all of its touches, in first-appearance order.
void TouchRouter::sendToViews(TouchPhase phase, const Actives& touches, Event* event) {
    std::vector<Ref<View>> views;
    for (const auto& active : touches) views.push_back(active->touch->view());
    for (const Ref<View>& view : distinct(views)) {
        TouchSet ofView;
        for (const auto& active : touches)
            if (active->touch->view() == view) ofView.add(active->touch.get());
        sendTouches(*view, phase, ofView, event);
    }
}

void TouchRouter::finish(const Actives& changed) {
    // Ended touches leave first, so only touches that remain keep a recognizer in use.
    std::erase_if(active_, [&](const std::shared_ptr<Active>& a) {
        return std::find(changed.begin(), changed.end(), a) != changed.end();
    });
    // A recognizer starts afresh once none of the touches it watched is left.
    for (const auto& done : changed)
        for (const Ref<GestureRecognizer>& recognizer : done->recognizers) {
            const bool inUse =
                std::any_of(active_.begin(), active_.end(), [&](const std::shared_ptr<Active>& a) {
                    return std::find(a->recognizers.begin(), a->recognizers.end(), recognizer) !=
                           a->recognizers.end();
                });
            // A two-finger recognizer watching A and B is not reset when A ends, only when B ends
            // too.
            if (!inUse) recognizer->reset();
        }
}

bool TouchRouter::scrollWheel(CGPoint location, CGPoint delta) {
    // The first view, from the hit one outwards, that takes the wheel ends the search.
    for (View* view = viewAt(location); view; view = view->superview())
        if (view->scrollWheel(delta)) return true;
    return false;
}

}  // namespace platform::ui
