/*
 * Adapts a CCPullTabViewController to the session's CCPullTab interface. Each override forwards to
 * the held controller, which also serves as the Facebook and Twitter delegates. The adapter keeps
 * its Ref to the controller for its whole lifetime.
 */
#pragma once

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/ui/pulltab/CCPullTabViewController.h"

namespace quillet {

/// The pull tab as the session knows it.
class CCPullTabScreen : public CCPullTab {
public:
    explicit CCPullTabScreen(platform::Ref<CCPullTabViewController> controller)
        : controller_(std::move(controller)) {}

    CCPullTabViewController* controller() const { return controller_.get(); }

    void setTwoStageMode(bool twoStage) override { controller_->setTwoStageMode(twoStage); }
    void setLeaderboardId(const std::string& leaderboardId) override {
        controller_->setLeaderboardId(leaderboardId);
    }
    void deactivateWithAnimation(bool animated) override { controller_->deactivateWithAnimation(animated); }
    void resetQuilletPullTabState() override { controller_->resetQuilletPullTabState(); }
    void userSignedInChange() override { controller_->userSignedInChange(); }
    CCFacebookDelegate* facebookDelegate() override { return controller_.get(); }
    CCTwitterDelegate* twitterDelegate() override { return controller_.get(); }

protected:
    // The protected destructor keeps code outside the class from deleting instances directly or
    // making them on the stack.
    ~CCPullTabScreen() override = default;

private:
    platform::Ref<CCPullTabViewController> controller_;
};

}  // namespace quillet
