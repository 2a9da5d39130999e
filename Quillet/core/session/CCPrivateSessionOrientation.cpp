/*
 * Keeps the device orientation the session reports, limited to a lock list of orientation codes 1
 * to 4. The cached value is seeded lazily from the status bar orientation, falling back to the
 * lock list's first entry when the status bar value is not allowed, and afterwards changes only
 * through willRotateToInterfaceOrientation. An accepted will-rotate sets a flag. That flag lets
 * the next didRotateFromInterfaceOrientation reach the interface and post its notification. A
 * did-rotate with no accepted will-rotate before it is dropped. The rotation transform is derived
 * from the same cached value.
 */
#include <algorithm>
#include <numbers>

#include "Quillet/core/session/CCPrivateSession.h"
#include "platform/app/Application.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace quillet {

namespace {

bool isOrientation(int orientation) { return orientation >= 1 && orientation <= 4; }

}  // namespace

// 0 means not yet known. For example, a status bar value of 3 with lock list {1,3} gives 3, while
// lock list {1} gives 1. This relies on lockList_ being non-empty, which lockToOrientationList
// keeps.
int CCPrivateSession::currentDeviceOrientation() {
    if (currentDeviceOrientation_ == 0) {
        const int statusBar = platform::Application::sharedApplication().statusBarOrientation();
        currentDeviceOrientation_ =
            std::ranges::find(lockList_, statusBar) != lockList_.end() ? statusBar : lockList_.front();
    }
    return currentDeviceOrientation_;
}

int CCPrivateSession::currentInterfaceOrientation() {
    const int orientation = currentDeviceOrientation();
    // Any cached value outside 2 to 4 is reported as 1.
    return orientation >= 2 && orientation <= 4 ? orientation : 1;
}

void CCPrivateSession::lockToOrientation(int orientation) { lockToOrientationList({orientation}); }

// The whole list is rejected if it is empty or has any entry outside 1 to 4; for example, {1,5}
// leaves the old lock in place. The cached orientation is not re-checked against the new list.
void CCPrivateSession::lockToOrientationList(const std::vector<int>& orientations) {
    if (orientations.empty() || !std::ranges::all_of(orientations, isOrientation)) {
        platform::logMessage("Quillet Error: the interface needs orientations from 1 to 4; the lock is kept");
        return;
    }
    lockList_ = orientations;
}

// The cached code maps to a rotation: 2 gives a half turn, 3 gives +π/2, 4 gives −π/2, and
// anything else gives no rotation.
platform::CGAffineTransform CCPrivateSession::workaroundTransformForCurrentDeviceOrientation() {
    switch (currentDeviceOrientation()) {
        case 2:
            return platform::CGAffineTransformMakeRotation(std::numbers::pi_v<float>);
        case 3:
            return platform::CGAffineTransformMakeRotation(std::numbers::pi_v<float> / 2);
        case 4:
            return platform::CGAffineTransformMakeRotation(-std::numbers::pi_v<float> / 2);
        default:
            return platform::CGAffineTransformIdentity;
    }
}

// Orientations outside the lock list are ignored, as is a rotation to the current orientation. In
// either case the did-rotate flag stays unset.
void CCPrivateSession::willRotateToInterfaceOrientation(int orientation, double duration) {
    if (std::ranges::find(lockList_, orientation) == lockList_.end() ||
        orientation == currentDeviceOrientation())
        return;
    currentDeviceOrientation_ = orientation;
    consumeNextDidRotate_ = true;
    if (interface_->isQuilletUIActive()) interface_->willRotateToInterfaceOrientation(orientation, duration);
    platform::NotificationCenter::defaultCenter().postNotification(kOrientationWillChangeNotification, this);
}

void CCPrivateSession::didRotateFromInterfaceOrientation(int orientation) {
    // Only one did-rotate is honoured per accepted will-rotate.
    if (!consumeNextDidRotate_) return;
    consumeNextDidRotate_ = false;
    if (interface_->isQuilletUIActive()) interface_->didRotateFromInterfaceOrientation(orientation);
    platform::NotificationCenter::defaultCenter().postNotification(kOrientationDidChangeNotification, this);
}

}  // namespace quillet
