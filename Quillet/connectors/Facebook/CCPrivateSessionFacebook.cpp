/*
 * Runs the session's Facebook sign-in and publish prompts and turns their outcomes into page
 * changes for the session's Facebook delegate. A prompt records its mode and info, sets the asked
 * flag, stores "NO" as the publish permission and starts authorize. The login callback then either
 * asks the service for the user, whose id and access token become a settings-page URL for the
 * host, or opens the publish dialog. Dialog outcomes store "YES" or "NO" and, through endAsking,
 * refresh the host's page and clear the flag, which new prompts check first. The object registers
 * with the session while it lives.
 */
#include "Quillet/connectors/Facebook/CCPrivateSessionFacebook.h"

#include "Quillet/core/json/QLJSON.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/URLString.h"

namespace quillet {

namespace {

// The page under the service's base URL that the sign-in and sign-out URLs name.
constexpr const char* kSettingsPage = "facebook_settings.cuid";

}  // namespace

CCPrivateSessionFacebook::CCPrivateSessionFacebook(CCPrivateSession& session)
    : session_(session), facebook_(platform::makeRef<CCFacebook>()) {
    // Registered for the object's lifetime; the destructor clears it again.
    session_.setFacebook(this);
}

CCPrivateSessionFacebook::~CCPrivateSessionFacebook() { session_.setFacebook(nullptr); }

void CCPrivateSessionFacebook::facebookDisplayLoginDialogForMode(
    int mode, const std::optional<platform::Value::Dictionary>& info) {
    // A prompt while another is pending is dropped, its mode and info included.
    if (userWasAskedForFacebookInput_) return;
    // Set first: a dialog that fails at once ends the asking within authorize.
    userWasAskedForFacebookInput_ = true;
    facebookRequestMode_ = mode;
    facebookRequestInfo_ = info;
    // Starting from "NO" makes fbDidLogin choose by mode, unless a dialog outcome stores something
    // else first.
    storePermission("NO");
    facebook_->authorize(CFacebook::configuration().appId, {"publish_stream", "offline_access"}, this);
}

void CCPrivateSessionFacebook::fbDidLogin() {
    const platform::Value permission =
        CCDataStore::sharedInstance()->valueForKey(datastore_keys::kFacebookPermission);
    // A stored permission other than "NO" means a dialog was accepted; then only a pending prompt
    // leads to the user request, and the mode is not consulted.
    if (!permission.isNull() && permission.stringValue() != "NO") {
        if (!userWasAskedForFacebookInput_) return;
        userWasAskedForFacebookInput_ = false;
        facebookRequestUserInformation();
    } else if (facebookRequestMode_ == kModeUserRequest) {
        userWasAskedForFacebookInput_ = false;
        facebookRequestUserInformation();
    } else if (facebookRequestMode_ == kModePublish) {
        // Cleared first because facebookDisplayPublishDialog returns at once while the flag is
        // set; the dialog sets it again.
        userWasAskedForFacebookInput_ = false;
        facebookDisplayPublishDialog();
    }
}

// A sign-in that fails or is cancelled ends the asking, so the host's page refreshes.
void CCPrivateSessionFacebook::fbDidNotLogin(bool) { endAsking(); }

void CCPrivateSessionFacebook::facebookRequestUserInformation() {
    facebook_->requestWithGraphPath("me", this);
}

// A reply that names no user leaves the sign-in without an end the player can see; the host
// shows its page again, as after a failed request.
void CCPrivateSessionFacebook::requestDidLoad(CFBRequest&, const platform::Value& result) {
    const platform::Value& id = result["id"];
    if (!id.isString()) {
        refreshPage();
        return;
    }
    // Example: id "42" and token "t" give the base URL plus
    // facebook_settings.cuid?facebookID=42&facebookAccessToken=t; with no token the value is
    // empty.
    const std::string url =
        session_.serviceBaseURL() + kSettingsPage + "?facebookID=" + id.asString() +
        "&facebookAccessToken=" + percentEscapedComponent(facebook_->accessToken().value_or(""));
    // Without a registered host the URL is dropped.
    if (CCFacebookDelegate* host = session_.facebookDelegate()) host->facebookUserLogin(url);
}

// A failed user request refreshes the page but leaves the asked flag as it is.
void CCPrivateSessionFacebook::requestDidFailWithError(CFBRequest&, const CFBError&) { refreshPage(); }

void CCPrivateSessionFacebook::facebookDisplayPublishDialog() {
    if (userWasAskedForFacebookInput_) return;
    platform::Value::Dictionary params{{"api_key", CFacebook::configuration().appId},
                                       {"user_message_prompt", "Share on Facebook"},
                                       {"action_links", ""}};
    // The prompt's "publishinfo" becomes the attachment as JSON; when it is absent or cannot be
    // written, the dialog opens without one.
    const platform::Value* publishInfo =
        facebookRequestInfo_ ? facebookRequestInfo_->find("publishinfo") : nullptr;
    if (publishInfo) {
        QLJSON writer;
        if (const auto attachment = writer.stringWithObject(*publishInfo, true, nullptr))
            params.set("attachment", *attachment);
    }
    // Set before the dialog opens, so its outcome callbacks find it set and endAsking refreshes
    // the page.
    userWasAskedForFacebookInput_ = true;
    facebook_->dialog("stream.publish", std::move(params), this);
}

void CCPrivateSessionFacebook::facebookPostMessage(const std::string& message, const std::string& title,
                                                   const std::string& titleUrl, const std::string& caption,
                                                   const std::string& actionName,
                                                   const std::string& actionUrl,
                                                   const platform::Value::Array& media) {
    QLJSON writer;
    std::string actionLinks;
    // The action link is a one-element JSON array of text and href, kept only when both are given;
    // a failed write leaves it empty.
    if (!actionName.empty() && !actionUrl.empty())
        actionLinks = writer
                          .stringWithObject(platform::Value::Array{
                              platform::Value::Dictionary{{"text", actionName}, {"href", actionUrl}}})
                          .value_or("");
    platform::Value::Dictionary attachment;
    const std::pair<const char*, const std::string&> texts[] = {
        {"name", title}, {"href", titleUrl}, {"caption", caption}};
    // Empty texts are skipped, so a post with only a title gives the attachment {"name": title}.
    for (const auto& [key, text] : texts)
        if (!text.empty()) attachment.set(key, text);
    if (!media.empty()) attachment.set("media", media);
    if (!message.empty()) attachment.set("description", message);
    // With no key set the attachment text is empty, and facebookPostMessageWithAttachment leaves
    // it out.
    const std::string attachmentText =
        attachment.empty() ? ""
                           : writer.stringWithObject(platform::Value(std::move(attachment))).value_or("");
    facebookPostMessageWithAttachment(attachmentText, actionLinks);
}

void CCPrivateSessionFacebook::facebookPostMessageWithAttachment(const std::string& attachment,
                                                                 const std::string& actionLinks) {
    platform::Value::Dictionary params{{"api_key", CFacebook::configuration().appId},
                                       {"user_message_prompt", "Share on Facebook"}};
    if (!attachment.empty()) params.set("attachment", attachment);
    if (!actionLinks.empty()) params.set("action_links", actionLinks);
    // Set so that this dialog's outcome also passes through endAsking.
    userWasAskedForFacebookInput_ = true;
    facebook_->dialog("stream.publish", std::move(params), this);
}

void CCPrivateSessionFacebook::facebookSyncClientTokenWithServerToken(const std::optional<std::string>&) {
    // The server's token is not used.
    facebookStoreAccessTokenAndExpirationDate();
}

void CCPrivateSessionFacebook::dialogCompleteWithUrl(const platform::net::URL&) {
    // An accepted dialog records "YES", so the next sign-in takes the permission branch of
    // fbDidLogin.
    storePermission("YES");
    endAsking();
}

void CCPrivateSessionFacebook::dialogDidNotCompleteWithUrl(const std::optional<platform::net::URL>&) {
    // A dialog closed without completing sets the permission back to "NO".
    storePermission("NO");
    endAsking();
}

// A dialog whose page failed to load has ended too: left asking, every later prompt would be
// ignored until the next launch.
void CCPrivateSessionFacebook::dialogDidFailWithError(CFBDialog&, const platform::Error&) { endAsking(); }

void CCPrivateSessionFacebook::facebookLogout(bool refresh, bool clientOnly) {
    // Remembered for fbDidLogout, which sends the host to the sign-out page only when it is set.
    facebookDoLogoutRefresh_ = refresh;
    facebook_->logout(this, clientOnly);
}

void CCPrivateSessionFacebook::fbDidLogout() {
    if (!facebookDoLogoutRefresh_) return;
    // The URL is the base plus facebook_settings.cuid?logout=1; without a host nothing happens.
    if (CCFacebookDelegate* host = session_.facebookDelegate())
        host->facebookSessionRequiredPageRefreshWithUrl(session_.serviceBaseURL() + kSettingsPage +
                                                        "?logout=1");
}

void CCPrivateSessionFacebook::storePermission(const char* value) {
    CCDataStore* store = CCDataStore::sharedInstance();
    store->setValueForKey(datastore_keys::kFacebookPermission, value);
    // Each stored value is written to file at once.
    store->writeToFile();
}

void CCPrivateSessionFacebook::endAsking() {
    // Only a pending prompt triggers the refresh, so a second outcome for the same prompt does not
    // refresh twice.
    if (!userWasAskedForFacebookInput_) return;
    refreshPage();
    userWasAskedForFacebookInput_ = false;
}

void CCPrivateSessionFacebook::refreshPage() {
    // Nothing happens when the session has no Facebook delegate.
    if (CCFacebookDelegate* host = session_.facebookDelegate()) host->facebookSessionRequiredPageRefresh();
}

}  // namespace quillet
