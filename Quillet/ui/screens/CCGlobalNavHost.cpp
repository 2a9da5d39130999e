/*
 * Adapts the phone navigation controller to the session's host interface. open builds the
 * controller, adds its view to the window and makes the window key and visible, and only then
 * calls viewDidLoad before wrapping the controller in a host. The other calls forward to the
 * controller.
 */
#include "Quillet/ui/screens/CCGlobalNavHost.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"

namespace quillet {

platform::Ref<CCGlobalNavHost> CCGlobalNavHost::open(platform::ui::Window& window,
                                                     const std::optional<std::string>& tabId,
                                                     const std::optional<std::string>& urlString,
                                                     bool loginRequired) {
    auto controller = platform::makeRef<CCGlobalNavController>(tabId, urlString, loginRequired);
    window.addSubview(controller->view());
    window.makeKeyAndVisible();
    controller->viewDidLoad();
    return platform::makeRef<CCGlobalNavHost>(controller);
}

void CCGlobalNavHost::pushView(CCAbstractServerData* page, const std::optional<std::string>& tabId,
                               bool animated) {
    auto* description = dynamic_cast<CCUIDescription*>(page);
    if (!description) {
        platform::logMessage("Quillet Error: only a page's description can be shown");
        return;
    }
    controller_->pushView(description, tabId,
                          animated ? CCGlobalNavController::kFromRight : CCGlobalNavController::kNone, false);
}

void CCGlobalNavHost::removeView() {
    // Only a loaded view is taken off its superview, so removing a host whose view was never built
    // does nothing.
    if (controller_->isViewLoaded()) screen::removeFromSuperview(controller_->view());
}

}  // namespace quillet
