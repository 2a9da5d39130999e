#pragma once

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/ui/phone/CCGlobalNavController.h"

namespace platform::ui {
class Window;
}

namespace quillet {

/// The phone's navigation host as the session knows its hosts. It has no bar to slide out: the
/// session closes it at once.
class CCGlobalNavHost : public CCInterfaceHost {
public:
    /// Builds the host's view (its first page on its way) over the window, made key and visible.
    static platform::Ref<CCGlobalNavHost> open(platform::ui::Window& window,
                                               const std::optional<std::string>& tabId,
                                               const std::optional<std::string>& urlString,
                                               bool loginRequired);

    explicit CCGlobalNavHost(platform::Ref<CCGlobalNavController> controller)
        : controller_(std::move(controller)) {}
    CCGlobalNavController* controller() const { return controller_.get(); }

    std::string tabUrlStringForTabId(const std::string& tabId) override {
        return controller_->tabUrlStringForTabId(tabId);
    }
    void pushView(CCAbstractServerData* page, const std::optional<std::string>& tabId,
                  bool animated) override;
    bool animatePadBarOutOfView(std::function<void()>) override { return false; }
    void removeView() override;
    void displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                   const std::string& tabId) override {
        controller_->displayIncomingPushNotice(alert, urlString, tabId);
    }
    void willRotateToInterfaceOrientation(int orientation, double duration) override {
        controller_->willRotateToInterfaceOrientation(orientation, duration);
    }
    void didRotateFromInterfaceOrientation(int orientation) override {
        controller_->didRotateFromInterfaceOrientation(orientation);
    }
    CCFacebookDelegate* facebookDelegate() override { return controller_.get(); }
    CCTwitterDelegate* twitterDelegate() override { return controller_.get(); }
    platform::ui::ViewController* viewController() override { return controller_.get(); }

protected:
    ~CCGlobalNavHost() override = default;

private:
    platform::Ref<CCGlobalNavController> controller_;
};

}  // namespace quillet
