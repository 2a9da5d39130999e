/*
 * Posts the keyboard notifications with a zero-height keyboard at the bottom edge of the window.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform::ui {

void Keyboard::post(bool showing, CGSize windowSize) {
    // Begin and end frames are the same, and the duration is 0, so observers move nothing and
    // animate nothing; a 320 x 480 window gives the frame (0, 480, 320, 0).
    const CGRect frame = CGRectMake(0, windowSize.height, windowSize.width, 0);
    const Value info = Value::Dictionary{
        {kFrameBeginKey, NSStringFromCGRect(frame)},
        {kFrameEndKey, NSStringFromCGRect(frame)},
        {kBoundsKey, NSStringFromCGRect(CGRect{CGPointZero, frame.size})},
        {kAnimationDurationKey, 0.0},
    };
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.postNotification(showing ? kWillShowNotification : kWillHideNotification, nullptr, info);
    // The will notification always comes before the matching did notification, with the same info.
    center.postNotification(showing ? kDidShowNotification : kDidHideNotification, nullptr, info);
}

}  // namespace platform::ui
