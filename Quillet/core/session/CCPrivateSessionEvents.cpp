// The session's part in the application's events (push notifications, launch, links) and in the
// challenge flow they start.

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/server/CCDeviceToken.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/session/CCUrlParameters.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/PublicAPILog.h"
#include "Quillet/core/store/URLString.h"
#include "platform/bytes/Hex.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Value;
using namespace datastore_keys;

namespace {

constexpr const char* kChallengesTab = "challengestab";

std::string describe(const Value& value) { return JSONFragment(value).value_or("(unprintable)"); }

}  // namespace

// Called when push registration succeeds: the token bytes are logged as hex and then posted with
// success set, so the server gets the token endpoint.
void CCPrivateSession::didRegisterForRemoteNotificationsWithDeviceToken(
    const std::vector<std::uint8_t>& token) {
    platform::logMessage("[CCPrivateSession] didRegisterForRemoteNotificationsWithDeviceToken <%s>",
                         platform::bytes::hexEncode(
                             std::string_view(reinterpret_cast<const char*>(token.data()), token.size()))
                             .c_str());
    postDeviceToken(token, true);
}

// Called when push registration fails: posts with no token and success false, which always takes
// the turned-off endpoint in postDeviceToken.
void CCPrivateSession::didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error) {
    platform::logMessage("[CCPrivateSession] didFailToRegisterForRemoteNotificationsWithError %s",
                         error.description().c_str());
    postDeviceToken(std::nullopt, false);
}

// The token is posted only when a token is present and success is true. Any other case, such as a
// token with success false, goes to apns_off.apns with an empty token. The URL is baseURL_ plus
// the file name with nothing in between, so baseURL_ must carry its own trailing separator.
void CCPrivateSession::postDeviceToken(const std::optional<std::vector<std::uint8_t>>& token, bool success) {
    platform::AutoreleasePool pool;
    // The post manager is started first, so it is running before the post is scheduled at the end
    // of this method.
    startPostManager();
    const bool on = token && success;
    const std::string url = baseURL_ + (on ? "apns_device_token.apns" : "apns_off.apns");
    // The token URL is logged only when public API logging is allowed, while the turned-off URL is
    // always logged.
    if (on && AllowPublicAPILog()) {
        platform::logMessage("[CCPrivateSession] posting for push with url %s", url.c_str());
    } else if (!on) {
        platform::logMessage("[CCPrivateSession] posting for push turned off with %s", url.c_str());
    }
    platform::Ref<CCDeviceToken> post = platform::Ref<CCDeviceToken>::adopt(new CCDeviceToken);
    // *token is dereferenced only when on is true, and on already implies the token has a value.
    post->initWithDeviceToken(on ? *token : std::vector<std::uint8_t>{});
    post->_url = platform::net::URL::parse(url);
    postManager().scheduleDataForPost(post.get());
}

// This runs in two modes. If the interface is active, an in-app notice is shown for baseURL_ plus
// href on the challenges tab, but only when href and aps.alert are both strings; otherwise nothing
// is shown. If the interface is inactive, a popup is shown whose title depends on href. For
// example, "challenge_results?id=7" gives "Incoming Challenge Result", and a missing href gives
// "Incoming Challenge".
void CCPrivateSession::didReceiveRemoteNotification(const Value& userInfo) {
    platform::logMessage("[CCPrivateSession] didReceiveRemoteNotification %s", describe(userInfo).c_str());
    const Value& href = userInfo["href"];
    if (interface_->isQuilletUIActive()) {
        const Value& alert = userInfo["aps"]["alert"];
        if (href.isString() && alert.isString())
            interface_->displayIncomingPushNotice(alert.asString(), baseURL_ + href.asString(),
                                                  kChallengesTab);
        return;
    }
    const bool result = href.isString() && href.asString().starts_with("challenge_results");
    interface_->presentPopup(result ? "Incoming Challenge Result" : "Incoming Challenge",
                             "Please open Quillet for more information");
}

bool CCPrivateSession::didFinishLaunchingWithOptions(const Value& options) {
    platform::logMessage("[CCPrivateSession] didFinishLaunchingWithOptions 02: %s",
                         describe(options).c_str());
    // The href from a launching remote notification is stored first.
    const Value& href = options[kLaunchOptionsRemoteNotificationKey]["href"];
    if (href.isString()) pendingIncomingUrl_ = href.asString();
    // A launch URL replaces that href, but only if it parses. So when both are present, the link
    // wins.
    const Value& link = options[kLaunchOptionsURLKey];
    if (link.isString() && platform::net::URL::parse(link.asString())) pendingIncomingUrl_ = link.asString();
    return true;
}

// The URL is stored as given, with no parsing, and it overwrites any pending URL from launch. The
// method always returns true.
bool CCPrivateSession::handleOpenUrl(const std::string& url) {
    platform::logMessage("[CCPrivateSession] handleOpenURL: %s", url.c_str());
    pendingIncomingUrl_ = url;
    return true;
}

// The challenge id is percent-escaped so that characters such as & or = cannot split the query.
// The result is nullopt if the whole string does not parse as a URL.
std::optional<platform::net::URL> CCPrivateSession::startChallengeURLForChallengeId(
    const std::string& challengeId) {
    return platform::net::URL::parse(baseURL_ +
                                     "challenge_start?challengeID=" + percentEscapedComponent(challengeId));
}

// Both challengeID and gameConfigID must be string parameters. If either is missing, the method
// returns nullopt and leaves the data store untouched. Otherwise both values are saved in the
// store before the start URL is built, because notifyStartChallengeConfirmed and
// postChallengeResult read them back from there.
std::optional<platform::net::URL> CCPrivateSession::notifyStartChallengeWithUrlString(
    const std::string& link) {
    const std::optional<Value::Dictionary> parameters = paramDictionaryFromUrlString(link);
    if (!parameters) return std::nullopt;
    const Value& challengeId = (*parameters)["challengeID"];
    const Value& gameConfig = (*parameters)["gameConfigID"];
    if (!challengeId.isString() || !gameConfig.isString()) return std::nullopt;
    CCDataStore* store = CCDataStore::sharedInstance();
    // Both keys are set in one changeDictionary call and then written to file together, so the
    // stored id and config always come from the same link.
    store->changeDictionary([&](Value::Dictionary& dictionary) {
        dictionary.set(kChallengeId, challengeId);
        dictionary.set(kChallengeConfig, gameConfig);
    });
    store->writeToFile();
    return startChallengeURLForChallengeId(challengeId.asString());
}

// The interface is hidden and the pull tab reset before the delegate is told. The game config
// passed on is the one stored by notifyStartChallengeWithUrlString.
void CCPrivateSession::notifyStartChallengeConfirmed() {
    interface_->deactivateQuilletUI();
    interface_->resetQuilletPullTabState();
    if (delegate_)
        delegate_->challengeStartedWithGameConfig(
            CCDataStore::sharedInstance()->valueForKey(kChallengeConfig).stringValue());
}

// pendingResult_ is set before either branch. Without the dialog, the result is posted in the
// background at once. With the dialog, the theme is applied first. A nonzero reachability status
// then gives dialogState_ 3 and a Yes/No prompt; zero gives dialogState_ 4 and an OK-only notice
// asking the user to post later.
void CCPrivateSession::postChallengeResultForLastChallenge(double result, bool withQuilletDialog) {
    pendingResult_ = result;
    if (!withQuilletDialog) {
        postChallengeResult(result, false);
        return;
    }
    themeStore_->setCurrentTheme(currentTheme_);
    if (reachabilityStatus() != 0) {
        dialogState_ = 3;
        interface_->showSessionDialog("Challenge Results",
                                      "You have completed a challenge. Would you like to view the results?",
                                      {"Yes", "No"});
    } else {
        dialogState_ = 4;
        interface_->showSessionDialog(
            "Challenge Results",
            "Thank you for completing the challenge. Please start this game again when "
            "you have an Internet connection in order to post your results.",
            {"OK"});
    }
}

// A non-empty string challenge id must be in the store; otherwise only an error is logged. The id
// is escaped, the result is signed together with game_, and the URL is either opened on the
// challenges tab or posted quietly as a CCNullPost.
void CCPrivateSession::postChallengeResult(double result, bool startUi) {
    const Value challengeId = CCDataStore::sharedInstance()->valueForKey(kChallengeId);
    if (!challengeId.isString() || challengeId.asString().empty()) {
        platform::logMessage("Quillet Error: no challenge was started; its result is not posted");
        return;
    }
    // %f gives six decimals, so a result of 12.5 is sent as "12.500000". The signature is computed
    // from that same double.
    const std::string url =
        platform::format("%schallenge_result?challengeID=%s&result=%f&sig=%s", baseURL_.c_str(),
                         percentEscapedComponent(challengeId.asString()).c_str(), result,
                         signatures::challengeResult(game_, result).c_str());
    // The interface branch passes the raw string and never parses it. Only the background branch
    // checks that the URL parses.
    if (startUi) {
        interface_->activateQuilletUIOnTabId(kChallengesTab, url, true);
        return;
    }
    const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url);
    if (!parsed) {
        platform::logMessage("Quillet Error: the challenge result makes no URL: %s", url.c_str());
        return;
    }
    platform::AutoreleasePool pool;
    platform::Ref<CCNullPost> post = platform::Ref<CCNullPost>::adopt(new CCNullPost);
    post->initWithUrl(parsed);
    postManager().scheduleDataForPost(post.get());
}

}  // namespace quillet
