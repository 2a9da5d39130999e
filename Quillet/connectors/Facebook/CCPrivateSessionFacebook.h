#pragma once

#include <optional>
#include <string>

#include "Quillet/connectors/Facebook/CCFacebook.h"
#include "Quillet/core/session/CCSessionFacebook.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace quillet {

class CCPrivateSession;

/// The session's social network half: sign-in prompts with a purpose (tell the service of the
/// user, or publish), the publish dialog, the user request, the page changes they lead to on the
/// session's Facebook delegate, and the "fbpermission" value in the data store. At most one of
/// its dialogs is open at a time: prompts while one is open are ignored. It plugs itself into the
/// session for as long as it lives.
/// Threads: main thread only.
class CCPrivateSessionFacebook : public CCSessionFacebook,
                                 private CFBSessionDelegate,
                                 private CFBRequestDelegate,
                                 private CFBDialogDelegate {
public:
    static constexpr int kModeUserRequest = 1;
    static constexpr int kModePublish = 2;

    /// A new client, signed out.
    explicit CCPrivateSessionFacebook(CCPrivateSession& session);
    ~CCPrivateSessionFacebook() override;
    CCPrivateSessionFacebook(const CCPrivateSessionFacebook&) = delete;
    CCPrivateSessionFacebook& operator=(const CCPrivateSessionFacebook&) = delete;

    void facebookDisplayLoginDialogForMode(int mode,
                                           const std::optional<platform::Value::Dictionary>& info) override;
    void facebookLogout(bool refresh, bool clientOnly) override;
    void facebookSyncClientTokenWithServerToken(const std::optional<std::string>& token) override;
    void facebookCloseDialogs() override { facebook_->closeDialogs(); }
    /// Offers to publish the prompt's "publishinfo", unless a dialog is open.
    void facebookDisplayPublishDialog();
    /// Offers to publish a post of `message` titled `title` (linking to `titleUrl`), with a
    /// caption, the media and one action link (named `actionName`, to `actionUrl`, only when both
    /// are given); empty texts and no media are left out. Signed in or not, a dialog open or not.
    void facebookPostMessage(const std::string& message, const std::string& title,
                             const std::string& titleUrl, const std::string& caption,
                             const std::string& actionName, const std::string& actionUrl,
                             const platform::Value::Array& media);
    /// Offers to publish the attachment and action links (JSON texts; empty ones are left out).
    void facebookPostMessageWithAttachment(const std::string& attachment, const std::string& actionLinks);
    /// The token is kept only while the program runs: nothing is written or read.
    void facebookStoreAccessTokenAndExpirationDate() {}
    void facebookRestoreAccessTokenAndExpirationDate() {}
    /// Asks the service who the signed-in user is.
    void facebookRequestUserInformation();

    CCFacebook& getFacebook() const { return *facebook_; }
    /// A dialog of ours is open and its outcome not yet handled.
    bool userWasAskedForFacebookInput() const { return userWasAskedForFacebookInput_; }

private:
    void fbDidLogin() override;
    void fbDidNotLogin(bool cancelled) override;
    void fbDidLogout() override;
    void requestDidLoad(CFBRequest& request, const platform::Value& result) override;
    void requestDidFailWithError(CFBRequest& request, const CFBError& error) override;
    void dialogCompleteWithUrl(const platform::net::URL& url) override;
    void dialogDidNotCompleteWithUrl(const std::optional<platform::net::URL>& url) override;
    void dialogDidFailWithError(CFBDialog& dialog, const platform::Error& error) override;

    /// Stores the publish permission and writes the data store.
    static void storePermission(const char* value);
    /// The open dialog's outcome is handled: the host shows its page again and prompts are taken.
    void endAsking();
    void refreshPage();

    CCPrivateSession& session_;
    platform::Ref<CCFacebook> facebook_;
    int facebookRequestMode_ = 0;
    std::optional<platform::Value::Dictionary> facebookRequestInfo_;
    bool userWasAskedForFacebookInput_ = false;
    bool facebookDoLogoutRefresh_ = false;
};

}  // namespace quillet
