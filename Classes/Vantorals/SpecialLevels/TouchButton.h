#pragma once

#include <string>

#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

/// An on-screen push button of a scripted level, "leftRight" or "upDown": a pressed image while the
/// finger is on it, and the target's handler when it is let go over it. Presses while the game is
/// paused (under the pause menu's shade) do nothing.
class TouchButton : public nimbrel2d::CCLayer {
public:
    PF_NO_FACTORY(TouchButton, node);
    /// A button of the type, or null for an unknown type or missing pictures (logged).
    static TouchButton* buttonWithType(const std::string& type, nimbrel2d::SEL_MenuHandler selector,
                                       platform::Object* target);
    bool initWithType(const std::string& type, nimbrel2d::SEL_MenuHandler selector, platform::Object* target);

private:
    void pressed(platform::Object* sender);

    platform::Ref<platform::Object> target_;
    nimbrel2d::SEL_MenuHandler selector_ = nullptr;
};

}  // namespace vantorals
