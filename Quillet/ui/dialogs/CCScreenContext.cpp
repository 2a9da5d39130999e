/*
 * Helpers the dialogs share: the skinned element and skin for a description, the session's
 * orientation with the device's as a fallback, the top window and the screen frame. It also holds
 * a wrapper that runs one named animation through the shared animator.
 */
#include "Quillet/ui/dialogs/CCScreenContext.h"

#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/app/Device.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace quillet {

CCSkinnedContent skinnedContent(const CCUIDescription& description) {
    const platform::Value* element = description.flatUIElement();
    // A description with no flat element gives empty content, with both values
    // default-constructed.
    if (!element) return {};
    const platform::Value& type = (*element)["type"];
    // Only a string "type" is looked up in the theming. Any other type, or a skin the theming does
    // not return, leaves skin as an empty value.
    const platform::Value* skin =
        type.isString() ? CCTheming::sharedInstance()->getSkinDescription(type.asString()) : nullptr;
    return {*element, skin ? *skin : platform::Value()};
}

namespace screen {

CCPrivateSession* session() { return CCPrivateSession::sharedInstance(); }

int currentDeviceOrientation() {
    CCPrivateSession* shared = session();
    return shared ? shared->currentDeviceOrientation() : platform::Device::orientation();
}

platform::CGAffineTransform orientationTransform() {
    CCPrivateSession* shared = session();
    return shared ? shared->workaroundTransformForCurrentDeviceOrientation()
                  : platform::CGAffineTransformIdentity;
}

bool isTablet() { return platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad; }

// Orientations 3 and 4 count as landscape; 1, 2 and any other value do not.
bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }

platform::ui::Window* topApplicationWindow() {
    const auto& windows = platform::ui::Application::sharedApplication().windows();
    // This is the first of the application's windows, whether or not it is the key window.
    return windows.empty() ? nullptr : windows.front();
}

platform::CGRect applicationFrame() {
    const platform::CGSize landscape = platform::Device::current().screenSize;
    // Width and height are swapped from the device's screen size: a 320 x 480 screen gives a 480 x
    // 320 frame.
    return platform::CGRectMake(0, 0, landscape.height, landscape.width);
}

void removeFromSuperview(platform::ui::View* view) {
    if (view && view->superview()) view->removeFromSuperview();
}

}  // namespace screen

void runAnimation(const CCAnimationStep& step, const std::function<void()>& changes,
                  std::function<void(const std::string& name)> ended) {
    platform::ui::Animator& animator = platform::ui::Animator::shared();
    animator.begin(step.name, nullptr);
    animator.setDuration(step.duration);
    animator.setDelay(step.delay);
    animator.setBeginsFromCurrentState(step.fromCurrentState);
    // The animator's finished flag and context are dropped, so ended hears the name whether or not
    // the animation ran to its end.
    animator.setDidStop([ended = std::move(ended)](const std::string& name, bool /*finished*/, void*) {
        if (ended) ended(name);
    });
    // changes runs between begin and commit, so its property changes are animated with this step's
    // duration, delay and start state.
    changes();
    animator.commit();
}

}  // namespace quillet
