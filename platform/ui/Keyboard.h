#pragma once

#include "platform/foundation/Geometry.h"

namespace platform::ui {

/// The keyboard's notifications. There is no keyboard on the screen here: it shows with a height
/// of 0 at the bottom of the window, so screens that make room for it move nothing.
class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    /// User-info keys: rectangle strings in window points, and a duration in seconds.
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kBoundsKey = "UIKeyboardBoundsUserInfoKey";
    static constexpr const char* kAnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";

    /// Posts the will- and did- pair for showing (or hiding) in a window of `windowSize`.
    static void post(bool showing, CGSize windowSize);
};

}  // namespace platform::ui
