/*
 * Forwards each of the tablet host's session calls to its tab controller. pushView accepts only a
 * page that is a UI description and maps the animated flag to a push or a push without stack
 * animation. Unlike the phone host, animatePadBarOutOfView hands the completion to the controller
 * and returns its answer.
 */
#include "Quillet/ui/screens/CCPadTabHost.h"

#include "platform/foundation/Log.h"

namespace quillet {

std::string CCPadTabHost::tabUrlStringForTabId(const std::string& tabId) {
    return controller_->tabUrlStringForTabId(tabId);
}

void CCPadTabHost::pushView(CCAbstractServerData* page, const std::optional<std::string>& tabId,
                            bool animated) {
    // A page of another kind is logged and dropped, and nothing is pushed.
    auto* description = dynamic_cast<CCUIDescription*>(page);
    if (!description) {
        platform::logMessage("Quillet Error: only a page's description can be shown");
        return;
    }
    controller_->pushView(description, tabId, animated ? navAnimation::kPush : navAnimation::kNoStackPush,
                          false);
}

bool CCPadTabHost::animatePadBarOutOfView(std::function<void()> done) {
    return controller_->animatePadBarOutOfView(std::move(done));
}

void CCPadTabHost::displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                             const std::string& tabId) {
    controller_->displayIncomingPushNotice(alert, urlString, tabId);
}

void CCPadTabHost::willRotateToInterfaceOrientation(int orientation, double duration) {
    controller_->willRotateToInterfaceOrientation(orientation, duration);
}

void CCPadTabHost::didRotateFromInterfaceOrientation(int orientation) {
    controller_->didRotateFromInterfaceOrientation(orientation);
}

}  // namespace quillet
