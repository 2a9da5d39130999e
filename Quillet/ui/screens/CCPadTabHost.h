/*
 * Declares the tablet host, which holds one tab controller through a reference and serves the
 * session's host interface from it. The same controller object answers as facebookDelegate,
 * twitterDelegate and viewController. The protected destructor keeps outside code from deleting a
 * host directly.
 */
#pragma once

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/ui/tablet/CCPadTabController.h"

namespace quillet {

/// The tablet's navigation host as the session knows its hosts.
class CCPadTabHost : public CCInterfaceHost {
public:
    explicit CCPadTabHost(platform::Ref<CCPadTabController> controller)
        : controller_(std::move(controller)) {}

    CCPadTabController* controller() const { return controller_.get(); }

    std::string tabUrlStringForTabId(const std::string& tabId) override;
    void pushView(CCAbstractServerData* page, const std::optional<std::string>& tabId,
                  bool animated) override;
    bool animatePadBarOutOfView(std::function<void()> done) override;
    // Removal goes through the controller's removeFromWindow, not the superview removal that the
    // phone host uses.
    void removeView() override { controller_->removeFromWindow(); }
    void displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                   const std::string& tabId) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int orientation) override;
    CCFacebookDelegate* facebookDelegate() override { return controller_.get(); }
    CCTwitterDelegate* twitterDelegate() override { return controller_.get(); }
    platform::ui::ViewController* viewController() override { return controller_.get(); }

protected:
    ~CCPadTabHost() override = default;

private:
    platform::Ref<CCPadTabController> controller_;
};

}  // namespace quillet
