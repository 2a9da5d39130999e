/*
 * Keeps one Active record per contact that is down, holding its Touch, whether the overlay claimed
 * it, and whether it began on a subview. began, moved and ended update that Touch in place and
 * call deliver. deliver offers the change to the overlay first, then to each distinct view
 * receiver, and each owner gets an Event listing only the active touches it owns. ended records
 * the last tap for multi-tap counting and drops the record only after delivery. cancelAll cancels
 * every record at once and resets tap counting.
 */
#include "platform/app/TouchTracker.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Event.h"
#include "platform/app/View.h"
#include "platform/app/Window.h"
#include "platform/app/WindowOverlay.h"

namespace platform {

namespace {
// Taps closer than this in time and space count as one multiple tap.
constexpr double kMultiTapInterval = 0.5;
constexpr float kMultiTapDistance = 20;
}  // namespace

TouchTracker::Active* TouchTracker::find(Contact contact) {
    auto it =
        std::find_if(active_.begin(), active_.end(), [&](const Active& a) { return a.contact == contact; });
    return it == active_.end() ? nullptr : &*it;
}

// Suppose a tap ended at (100, 100) at t=1.0 with count 1, and the next begins at (110, 105) at
// t=1.3. They are 0.3 s and about 11.2 points apart, so the count is 2. A lastTapTime_ of -1 means
// there is no tap to extend.
unsigned TouchTracker::countTap(CGPoint location, double timestamp) const {
    bool repeated =
        lastTapTime_ >= 0 && timestamp - lastTapTime_ <= kMultiTapInterval &&
        std::hypot(location.x - lastTapLocation_.x, location.y - lastTapLocation_.y) <= kMultiTapDistance;
    return repeated ? lastTapCount_ + 1 : 1;
}

void TouchTracker::began(Contact contact, CGPoint location, double timestamp, unsigned tapCount) {
    // A contact that began twice lost its end somewhere: finish the old one first.
    if (Active* stale = find(contact)) ended(contact, stale->touch->location_, timestamp);
    View* root = window_->rootView();
    // A point outside the root view hits nothing, so the touch takes the root view and onSubview
    // stays false.
    View* hit = root ? root->hitTest(location) : nullptr;
    auto touch = makeRef<Touch>(hit ? hit : root, location, TouchPhase::Began,
                                tapCount ? tapCount : countTap(location, timestamp), timestamp);
    // The overlay's claim is decided once, here, and holds until the contact ends.
    const bool toOverlay = window_->overlay() && window_->overlay()->claimsTouchAt(location);
    active_.push_back({contact, touch, toOverlay, hit && hit != root});
    // The record is pushed before delivery because deliverTo builds its sets from active_.
    deliver(TouchPhase::Began, TouchSet{touch.get()}, timestamp);
}

void TouchTracker::moved(Contact contact, CGPoint location, double timestamp) {
    Active* active = find(contact);
    // Moves of a contact with no began on record are dropped.
    if (!active) return;
    Touch* touch = active->touch.get();
    touch->previousLocation_ = touch->location_;
    touch->location_ = location;
    touch->phase_ = TouchPhase::Moved;
    touch->timestamp_ = timestamp;
    deliver(TouchPhase::Moved, TouchSet{touch}, timestamp);
}

void TouchTracker::ended(Contact contact, CGPoint location, double timestamp) {
    Active* active = find(contact);
    if (!active) return;
    Ref<Touch> touch = active->touch;
    touch->previousLocation_ = touch->location_;
    touch->location_ = location;
    touch->phase_ = TouchPhase::Ended;
    touch->timestamp_ = timestamp;
    lastTapLocation_ = location;
    lastTapTime_ = timestamp;
    lastTapCount_ = touch->tapCount_;
    deliver(TouchPhase::Ended, TouchSet{touch.get()}, timestamp);
    // The record is erased only after delivery, so the ending touch still appears in its event.
    // The local Ref keeps the Touch alive after the erase.
    std::erase_if(active_, [&](const Active& a) { return a.contact == contact; });
}

void TouchTracker::cancelAll(double timestamp) {
    if (active_.empty()) return;
    TouchSet cancelled;
    for (Active& active : active_) {
        // The location stays as it was, so the previous location equals the current one.
        active.touch->previousLocation_ = active.touch->location_;
        active.touch->phase_ = TouchPhase::Cancelled;
        active.touch->timestamp_ = timestamp;
        cancelled.add(active.touch.get());
    }
    deliver(TouchPhase::Cancelled, cancelled, timestamp);
    active_.clear();
    // Reset so that the first tap after a cancel counts as 1.
    lastTapTime_ = -1;
}

void TouchTracker::deliver(TouchPhase phase, const TouchSet& changed, double timestamp) {
    // The responders may replace the window's root view or overlay while they handle the event.
    if (WindowOverlay* overlay = window_->overlay()) deliverTo(*overlay, nullptr, phase, changed, timestamp);
    // Each view is called once even when several of its touches changed. The Ref keeps a view
    // alive if a responder removes it from the tree.
    std::vector<Ref<View>> receivers;
    for (const Active& active : active_) {
        View* receiver = active.toOverlay ? nullptr : receiverOf(active);
        if (receiver && changed.contains(active.touch.get()) &&
            std::find(receivers.begin(), receivers.end(), receiver) == receivers.end())
            receivers.emplace_back(receiver);
    }
    for (const Ref<View>& view : receivers)
        if (view->isUserInteractionEnabled()) deliverTo(*view, view.get(), phase, changed, timestamp);
}

View* TouchTracker::receiverOf(const Active& active) const {
    // A touch begun on the root follows whatever root the window has now. One begun on a subview
    // goes to that view only while it is still in this window, and otherwise to no one.
    if (!active.onSubview) return window_->rootView();
    View* began = active.touch->view();
    return began->window() == window_ ? began : nullptr;
}

void TouchTracker::deliverTo(TouchResponder& responder, const View* owner, TouchPhase phase,
                             const TouchSet& changed, double timestamp) {
    TouchSet mine, all;
    for (const Active& active : active_) {
        // Overlay touches go only to the overlay call (owner null), and view touches only to view
        // calls.
        if (active.toOverlay != (owner == nullptr)) continue;
        if (owner && receiverOf(active) != owner) continue;
        all.add(active.touch.get());
        if (changed.contains(active.touch.get())) mine.add(active.touch.get());
    }
    // An owner none of whose touches changed gets no call. Its event still lists its unchanged
    // touches.
    if (mine.empty()) return;
    auto event = makeRef<Event>(timestamp, std::move(all));
    sendTouches(responder, phase, mine, event.get());
}

}  // namespace platform
