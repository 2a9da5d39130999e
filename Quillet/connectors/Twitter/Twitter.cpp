/*
 * Runs the Twitter sign-in. The OAuth client reports token exchanges to the dialog controller,
 * which reports back here through the view-controller delegate methods. These tell the session
 * delegate and tear the dialog down on a later turn. The token is loaded from the preferences at
 * construction and saved on success, on logout and at destruction.
 */
#include "Quillet/connectors/Twitter/Twitter.h"

#include "Quillet/connectors/Twitter/TwitterConfiguration.h"
#include "platform/foundation/RunLoop.h"

namespace quillet {

Twitter::Twitter()
    : oauth_(platform::makeRef<OAuth>(twitterConfiguration().consumerKey,
                                      twitterConfiguration().consumerSecret)) {
    oauth_->loadOAuthTwitterContextFromUserDefaults();
}

Twitter::~Twitter() {
    destroyDialog();
    oauth_->saveOAuthTwitterContextToUserDefaults();
}

void Twitter::authorizeWithDelegate(TwitterSessionDelegate* delegate) {
    if (dialogController_) destroyDialog();
    sessionDelegate_ = delegate;
    // Bumping the count makes any tear-down still queued for an earlier sign-in skip itself.
    ++signIn_;
    dialogController_ =
        platform::makeRef<TwitterDialogController>(static_cast<TwitterViewControllerDelegate*>(this));
    // The delegate is set before the request so that its outcome reaches this dialog.
    oauth_->setDelegate(dialogController_.get());
    oauth_->asynchronousRequestTwitterToken();
}

void Twitter::processManualPinEntry(const std::optional<std::string>& pin) {
    if (dialogController_) dialogController_->processManualPinEntry(pin);
}

void Twitter::logout(TwitterSessionDelegate* delegate, bool) {
    sessionDelegate_ = delegate;
    // The token is forgotten and then saved, so the preferences lose it too.
    oauth_->forget();
    oauth_->saveOAuthTwitterContextToUserDefaults();
    if (sessionDelegate_) sessionDelegate_->twitterDidLogout();
}

void Twitter::postMessage(const std::string& message) {
    if (isLoggedIn()) oauth_->postTwitterMessage(message);
}

void Twitter::setAccessToken(const std::string& token, const std::string& secret) {
    oauth_->setOauth_token(token);
    oauth_->setOauth_token_secret(secret);
    oauth_->setOauth_token_authorized(true);
}

void Twitter::cancelSignIn() {
    // The local reference keeps the controller alive through dialogDidCancel, even if that call
    // leads to dialogController_ being cleared.
    if (const platform::Ref<TwitterDialogController> dialog = dialogController_) dialog->dialogDidCancel();
}

void Twitter::closeDialog() {
    if (dialogController_) dialogController_->closeDialog();
}

void Twitter::destroyDialog() {
    oauth_->setDelegate(nullptr);
    if (!dialogController_) return;
    dialogController_->closeDialog();
    dialogController_ = nullptr;
}

void Twitter::twitterAuthoriseTokenWithVerifier(const std::string& pin) {
    oauth_->asynchronousAuthorizeTwitterTokenWithVerifier(pin);
}

void Twitter::twitterRequestPin() {
    if (sessionDelegate_) sessionDelegate_->twitterRequestPin();
    later(&Twitter::closeDialog);
}

void Twitter::twitterRequestTokenDidFail(TwitterDialogController&) { failSignIn(); }

void Twitter::twitterAuthorizeTokenDidSucceed(TwitterDialogController&) {
    // The token is saved before the delegate hears of it, and the tear-down is queued first. If
    // the delegate starts a new sign-in, the bump in signIn_ makes that queued step skip.
    oauth_->saveOAuthTwitterContextToUserDefaults();
    later(&Twitter::destroyDialog);
    if (sessionDelegate_) sessionDelegate_->twitterDidLogin(*oauth_);
}

void Twitter::twitterAuthorizeTokenDidFail(TwitterDialogController&) { failSignIn(); }

void Twitter::failSignIn() {
    if (sessionDelegate_) sessionDelegate_->twitterDidNotLogin(false);
    later(&Twitter::destroyDialog);
}

// A newer sign-in may have started before the turn comes: the step then leaves it alone.
void Twitter::later(void (Twitter::*step)()) {
    // Example: sign-in 1 fails and queues destroyDialog with 1. The user starts sign-in 2 before
    // the turn comes, so signIn_ is 2 and the queued step does nothing.
    platform::RunLoop::main().perform(lifeline_.guard([this, step, signIn = signIn_] {
        if (signIn_ == signIn) (this->*step)();
    }));
}

}  // namespace quillet
