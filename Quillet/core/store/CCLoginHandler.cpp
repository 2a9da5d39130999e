/*
 * Keeps the login flags in the data store, each cached in this object after its first read, with a
 * store write only when the cached value changes. Listens to every notification from the fetch
 * manager and turns finished fetches whose URL carries termsAccepted=true or termsAccepted=false
 * into acceptance or refusal of the terms. The activation timer is stored as seconds since 2001
 * and compared against a 43200-second window.
 */
#include "Quillet/core/store/CCLoginHandler.h"

#include "platform/foundation/CalendarClock.h"

namespace quillet {

using platform::Value;
using namespace datastore_keys;

namespace {
/// How long an interface activation counts as the day's first.
constexpr double kActivationWindowSeconds = 43200;
}  // namespace

// A nullopt name observes all notifications from fetchManager. The lambda captures this, which is
// why the destructor removes the observer.
CCLoginHandler::CCLoginHandler(CCDataStore& store, CCLoginSession& session, CCLoginPlayer& player,
                               platform::Object* fetchManager)
    : store_(store), session_(session), player_(player) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, std::nullopt, fetchManager,
        [this](const platform::Notification& notification) { fetchUpdateNotification(notification); });
}

CCLoginHandler::~CCLoginHandler() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Reads the store only while the cache is Unread. Later changes made directly on the store are not
// seen by this handler.
bool CCLoginHandler::cachedBool(Cached& cache, const char* key) {
    if (cache == Cached::Unread) cache = store_.valueForKey(key).boolValue() ? Cached::Yes : Cached::No;
    return cache == Cached::Yes;
}

// The write is skipped only when the cache already holds the wanted value. From Unread, setting
// true always writes, even when the store already holds true.
void CCLoginHandler::setCachedBool(bool value, Cached& cache, const char* key) {
    const Cached wanted = value ? Cached::Yes : Cached::No;
    if (cache == wanted) return;
    store_.setValueForKey(key, Value(value));
    cache = wanted;
    store_.writeToFile();
}

bool CCLoginHandler::activatedUiProxy() { return cachedBool(activatedUiCache_, kLoginUiActivated); }
void CCLoginHandler::setActivatedUiProxy(bool activated) {
    setCachedBool(activated, activatedUiCache_, kLoginUiActivated);
}
bool CCLoginHandler::tosAcceptedProxy() { return cachedBool(tosAcceptedCache_, kLoginTosAccepted); }
void CCLoginHandler::setTosAcceptedProxy(bool accepted) {
    setCachedBool(accepted, tosAcceptedCache_, kLoginTosAccepted);
}

// The status must be a number equal to 1. The true marker is checked first, so a URL holding both
// markers counts as accepted.
void CCLoginHandler::fetchUpdateNotification(const platform::Notification& notification) {
    const Value& status = notification.userInfo["status"];
    if (!status.isNumber() || status.doubleValue() != 1) return;  // only a finished, fresh fetch
    const std::string url = notification.userInfo["url"].stringValue();
    if (url.find("termsAccepted=true") != std::string::npos) {
        tosWereAccepted();
    } else if (url.find("termsAccepted=false") != std::string::npos) {
        tosWereDeclined();
    }
}

void CCLoginHandler::uiHasBeenActivated() {
    // Once the stored flag is true, later activations do nothing.
    if (activatedUiProxy()) return;
    // Logged in first: the queues send the posts that wait for a login, and the history request
    // needs one.
    setActivatedUiProxy(true);
    kickOffRetryOnCommsManagers();
    session_.requestHistoricLeaderboardAndAchievementData();
}

void CCLoginHandler::tosWereAccepted() {
    setTosAcceptedProxy(true);
    kickOffRetryOnCommsManagers();
}

void CCLoginHandler::tosWereDeclined() { setTosAcceptedProxy(false); }

void CCLoginHandler::kickOffRetryOnCommsManagers() {
    for (CCPostQueueControl* queue : {&session_.postQueue(), &session_.gameCenterPostQueue()}) {
        queue->retryAllPosts();
        queue->startPosting();
    }
}

void CCLoginHandler::clearBuffersAndSignOutOfFacebook() {
    session_.achievementBuffer().clearBuffer();
    session_.offersBuffer().clearBuffer();
    session_.leaderboardBuffer().clearBuffer();
    session_.facebookLogout(false, true);
}

// Unlike a sign-out, a switch also asks for the history again and stores now as the last
// activation. isFirstUiActivationToday then stays false for 12 hours.
void CCLoginHandler::userWasSwitched() {
    clearBuffersAndSignOutOfFacebook();
    session_.requestHistoricLeaderboardAndAchievementData();
    setTosAcceptedProxy(false);
    player_.updatePlayerInfo();
    session_.pullTabUserSignedInChange();
    setIsFirstUiActivationToday(false);
}

void CCLoginHandler::userWasSignedOut() {
    clearBuffersAndSignOutOfFacebook();
    setTosAcceptedProxy(false);
    player_.updatePlayerInfo();
    session_.pullTabUserSignedInChange();
}

// Example: stored 700000000 and now 700050000 gives a difference of 50000, which is more than
// 43200, so the result is true.
bool CCLoginHandler::isFirstUiActivationToday() const {
    const Value stored = store_.valueForKey(kLoginUiActivatedTimer);
    if (stored.isNull()) return true;
    return platform::CalendarClock::secondsSince2001() - stored.doubleValue() > kActivationWindowSeconds;
}

// Passing false while a recent time is already stored changes nothing, so the stored time is not
// refreshed.
void CCLoginHandler::setIsFirstUiActivationToday(bool first) {
    if (isFirstUiActivationToday() == first) return;
    if (first) {
        store_.removeValueForKey(kLoginUiActivatedTimer);
    } else {
        store_.setValueForKey(kLoginUiActivatedTimer, Value(platform::CalendarClock::secondsSince2001()));
    }
    store_.writeToFile();
}

}  // namespace quillet
