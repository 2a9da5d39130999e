#pragma once

#include <optional>
#include <string>

#include "Quillet/connectors/OAuth/OAuth.h"
#include "Quillet/connectors/Twitter/TwitterDialogController.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace quillet {

/// What the client tells of signing in and out. Every call is optional.
class TwitterSessionDelegate {
public:
    /// Signed in: `client` holds the access token.
    virtual void twitterDidLogin(OAuth& /*client*/) {}
    /// The sign-in failed or was cancelled (`cancelled` is always false).
    virtual void twitterDidNotLogin(bool /*cancelled*/) {}
    virtual void twitterDidLogout() {}
    /// The user is to type the PIN the page shows.
    virtual void twitterRequestPin() {}

protected:
    ~TwitterSessionDelegate() = default;
};

/// The Twitter client: the OAuth client with the game's registration, kept in the user's
/// preferences, so a user signed in earlier stays signed in; the sign-in with its dialog, the
/// typed PIN, signing out (on this device only, without the network) and posting status messages.
/// Tear-down after an outcome runs on a later turn of the main loop, once the call that told it
/// has returned.
/// Threads: main thread only.
class Twitter : public platform::Object, private TwitterViewControllerDelegate {
public:
    PF_NO_FACTORY(Twitter, node);

    /// The OAuth client with the configured registration, loaded from the preferences.
    Twitter();

    /// Starts a sign-in, ending one under way first; its outcome goes to `delegate` (not retained).
    void authorizeWithDelegate(TwitterSessionDelegate* delegate);
    /// A PIN the user typed, for the sign-in under way (none: nothing happens).
    void processManualPinEntry(const std::optional<std::string>& pin);
    bool isLoggedIn() const { return oauth_->oauth_token_authorized(); }
    /// Forgets the token and saves that, then tells `delegate` (which becomes the session delegate).
    void logout(TwitterSessionDelegate* delegate, bool clientOnly);
    /// Posts a status message while signed in; otherwise nothing.
    void postMessage(const std::string& message);
    /// Signs the client in with an access token and its secret obtained elsewhere (kept in memory
    /// until the client saves itself).
    void setAccessToken(const std::string& token, const std::string& secret);

    /// Ends the sign-in under way as cancelled by the user (none: nothing happens).
    void cancelSignIn();
    /// Takes the sign-in dialog off the screen; the sign-in stays under way.
    void closeDialog();
    /// Ends the sign-in under way: the dialog goes and the client reports to it no longer.
    void destroyDialog();

    OAuth& _twitterOAuth() const { return *oauth_; }
    TwitterDialogController* _dialogController() const { return dialogController_.get(); }
    TwitterSessionDelegate* sessionDelegate() const { return sessionDelegate_; }
    void setSessionDelegate(TwitterSessionDelegate* delegate) { sessionDelegate_ = delegate; }

protected:
    /// Ends a sign-in under way and saves the client to the preferences.
    ~Twitter() override;

private:
    void twitterAuthoriseTokenWithVerifier(const std::string& pin) override;
    void twitterRequestPin() override;
    void twitterRequestTokenDidSucceed(TwitterDialogController&) override {}
    void twitterRequestTokenDidFail(TwitterDialogController&) override;
    void twitterAuthorizeTokenDidSucceed(TwitterDialogController&) override;
    void twitterAuthorizeTokenDidFail(TwitterDialogController&) override;

    /// Tells the session delegate the sign-in failed and ends it on a later turn.
    void failSignIn();
    /// `step` on a later turn, while this client lives and no newer sign-in has started.
    void later(void (Twitter::*step)());

    platform::Ref<OAuth> oauth_;
    TwitterSessionDelegate* sessionDelegate_ = nullptr;
    platform::Ref<TwitterDialogController> dialogController_;
    /// Counts the sign-ins started.
    unsigned signIn_ = 0;
    CCLifeline lifeline_;
};

}  // namespace quillet
