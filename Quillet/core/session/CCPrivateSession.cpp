#include "Quillet/core/session/CCPrivateSession.h"

#include <limits>
#include <mutex>
#include <utility>

#include "Quillet/core/purchase/CCSKProductInfo.h"
#include "Quillet/core/purchase/CCSKTransactionHandler.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/server/CCAnalyticData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/session/CCAddressBookExport.h"
#include "Quillet/core/session/CCDeviceIdentifier.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/PublicAPILog.h"
#include "platform/app/Device.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URL.h"
#include "platform/ui/MessageComposer.h"

namespace quillet {

using platform::Value;
using namespace datastore_keys;

namespace {

// The host of the default base URL; setServiceBaseURL replaces the whole URL, not just the host.
constexpr const char* kDefaultServiceHost = "api.quillet.com";
constexpr double kMinuteSeconds = 60.0;

// What stands in for a part that is not plugged in.
class NoQueue : public CCPostQueueControl {
public:
    void retryAllPosts() override {}
    void startPosting() override {}
};
class NoBuffer : public CCBufferControl {
public:
    void clearBuffer() override {}
};
class NoPlayer : public CCLoginPlayer {
public:
    void updatePlayerInfo() override {}
};
class NoFacebook : public CCSessionFacebook {
public:
    void facebookDisplayLoginDialogForMode(int, const std::optional<platform::Value::Dictionary>&) override {}
    void facebookLogout(bool, bool) override {}
    void facebookSyncClientTokenWithServerToken(const std::optional<std::string>&) override {}
};
class NoTwitter : public CCSessionTwitter {
public:
    void twitterLogin() override {}
    void twitterLogout(bool, bool) override {}
    void twitterProcessManualPinEntry(const std::optional<std::string>&) override {}
    void twitterSyncClientTokenWithServerToken(const std::optional<std::string>&,
                                               const std::optional<std::string>&) override {}
};
/// Nothing can be shown: an opening is refused, and the game hears the interface closed, since it
/// silenced its music before asking.
class NoInterface : public CCSessionInterface {
public:
    bool isQuilletUIActive() const override { return false; }
    void activateQuilletUIOnTabId(const std::optional<std::string>&) override { refuse(); }
    void activateQuilletUIOnTabId(const std::string&, const std::string&, bool) override { refuse(); }
    void activateQuilletUIAtLeaderboardWithId(const std::string&) override { refuse(); }
    void activateQuilletUIFromPendingUrl() override { refuse(); }
    void deactivateQuilletUI() override {}
    void activateQuilletPullTabOn(const std::string&, int, bool) override {}
    void activateQuilletPullTabOnLeaderboardWithId(const std::string&, int, bool) override {}
    void activateQuilletPullTabOnTabs(const std::vector<std::string>&, const std::optional<std::string>&, int,
                                      bool) override {}
    void deactivateQuilletPullTab() override {}
    void resetQuilletPullTabState() override {}
    void pullTabUserSignedInChange() override {}
    void showSessionDialog(const std::string&, const std::string&, const std::vector<std::string>&) override {
    }
    void presentPopup(const std::string&, const std::string&) override {}
    bool displayIncomingPushNotice(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    void willRotateToInterfaceOrientation(int, double) override {}
    void didRotateFromInterfaceOrientation(int) override {}

private:
    static void refuse() {
        platform::logMessage("Quillet Error: the interface cannot be shown");
        CCPrivateSession* session = CCPrivateSession::sharedInstance();
        if (session && session->_delegate()) session->_delegate()->quilletUiDeactivated();
    }
};
class NoScores : public CCScoreReporting {
public:
    bool postAchievement(const std::string&, bool, const std::optional<std::string>&, bool,
                         const std::string&) override {
        return false;
    }
    void postAchievementProgress(const std::string&, const std::string&, double,
                                 const std::optional<std::string>&) override {}
    void postLeaderboardResult(double, const std::string&, bool, const std::string&, bool) override {}
    void postOffer(const std::string&) override {}
};
NoInterface noInterface;
NoScores noScores;
NoQueue noQueue;
NoBuffer noBuffer;
NoPlayer noPlayer;
NoFacebook noFacebook;
NoTwitter noTwitter;
CCNoThemeStore noThemeStore;

// Guards `shared` and the three configured values below. Those values only affect a session made
// after they are set, since sharedInstance reads them at creation.
std::mutex sessionMutex;
platform::Ref<CCPrivateSession> shared;
std::string configuredBaseURL = CCPrivateSession::defaultServiceBaseURL();
CCPrivateSession::TwitterMaker configuredTwitterMaker;
CCPrivateSession::FacebookMaker configuredFacebookMaker;

}  // namespace

std::string CCPrivateSession::defaultServiceBaseURL() {
    return std::string("https://") + kDefaultServiceHost + "/quillet/";
}

void CCPrivateSession::setServiceBaseURL(const std::string& base) {
    std::lock_guard lock(sessionMutex);
    configuredBaseURL = base;
}

void CCPrivateSession::setTwitterMaker(TwitterMaker maker) {
    std::lock_guard lock(sessionMutex);
    configuredTwitterMaker = std::move(maker);
}

void CCPrivateSession::setFacebookMaker(FacebookMaker maker) {
    std::lock_guard lock(sessionMutex);
    configuredFacebookMaker = std::move(maker);
}

CCPrivateSession* CCPrivateSession::sharedInstance() {
    std::lock_guard lock(sessionMutex);
    if (shared) return shared.get();
    // What creation autoreleases goes now, not at some later drain of the caller's pool.
    platform::AutoreleasePool pool;
    // A base URL that does not parse gives no host and so no reachability object. That path
    // returns nullptr without storing anything, so the next call tries again with whatever base is
    // configured then.
    const std::optional<platform::net::URL> base = platform::net::URL::parse(configuredBaseURL);
    platform::Ref<Reachability> reachability(base ? Reachability::reachabilityWithHostName(base->host())
                                                  : nullptr);
    if (!reachability) {
        platform::logMessage("Failed to create reachability object");
        return nullptr;
    }
    shared = platform::Ref<CCPrivateSession>::adopt(new CCPrivateSession(configuredBaseURL, reachability));
    // init runs, and so the Twitter and social network makers are called, while sessionMutex is
    // still held.
    shared->init();
    // The session lives until released, and the link goes before it does.
    CCAbstractServerData::setSessionLink(
        std::shared_ptr<CCServerDataSessionLink>(shared.get(), [](CCServerDataSessionLink*) {}));
    return shared.get();
}

void CCPrivateSession::releaseSharedInstance() {
    platform::Ref<CCPrivateSession> released;
    {
        std::lock_guard lock(sessionMutex);
        // The session is taken out under the lock, and the teardown below runs without it.
        released = std::exchange(shared, nullptr);
    }
    if (!released) return;
    CCAbstractServerData::setSessionLink(nullptr);
    // The timer's callback captures the raw session, so it is stopped while `released` still holds
    // a reference.
    released->everyMinuteTimer_->invalidate();
}

CCPrivateSession::CCPrivateSession(std::string baseURL, platform::Ref<Reachability> reachability)
    : baseURL_(std::move(baseURL)),
      reachability_(std::move(reachability)),
      deviceIdentifier_(CCDeviceIdentifier::deviceIdentifier()),
      themeStore_(&noThemeStore),
      gameCenterPostQueue_(&noQueue),
      achievementBuffer_(&noBuffer),
      offersBuffer_(&noBuffer),
      leaderboardBuffer_(&noBuffer),
      player_(&noPlayer),
      facebook_(&noFacebook),
      interface_(&noInterface),
      scores_(&noScores) {}

void CCPrivateSession::init() {
    CCFetchManager* fetchManager = CCFetchManager::sharedInstance();
    // Listens to every notification the fetch manager sends, with no name filter, and
    // fetchUpdateNotification sorts them; the destructor removes the observer.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, std::nullopt, fetchManager,
        [this](const platform::Notification& notification) { fetchUpdateNotification(notification); });
    // The session is passed twice: as the login session and, through its private CCLoginPlayer
    // base, as the player, which forwards to whatever player_ is plugged in at call time.
    loginHandler_ = platform::makeRef<CCLoginHandler>(*CCDataStore::sharedInstance(), *this,
                                                      static_cast<CCLoginPlayer&>(*this), fetchManager);
    // Reading must come first, because clockSessionMinutes(0) overwrites both stored keys with
    // this run's 0 and the current time. A count of 0 does not trigger the analytics post.
    readLastSession();
    clockSessionMinutes(0);
    everyMinuteTimer_ = platform::RunLoop::main().scheduleTimer(
        kMinuteSeconds, true, [this](platform::Timer&) { everyMinuteMethod(); });
    twitterInitialise(configuredTwitterMaker);
    facebookInitialise(configuredFacebookMaker);
}

CCPrivateSession::~CCPrivateSession() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void CCPrivateSession::readLastSession() {
    CCDataStore* store = CCDataStore::sharedInstance();
    const Value minutes = store->valueForKey(kCurrentSessionMins);
    lastSessionMinutes_ = minutes.isNumber() ? minutes.intValue() : 0;
    const Value lastTick = store->valueForKey(kLastSessionInterval);
    // Example: a stored tick 930 s before now gives 15.5, kept as 15 minutes; with no stored
    // number the result is -1.
    const double minutesSince =
        lastTick.isNumber() ? (platform::CalendarClock::secondsSince1970() - lastTick.doubleValue()) / 60
                            : -1;
    // A tick from the future (the clock was set back) or from no real time is unknown.
    minsSinceLastSession_ = minutesSince >= 0 && minutesSince < std::numeric_limits<int>::max()
                                ? static_cast<int>(minutesSince)
                                : -1;
}

void CCPrivateSession::sessionActivatedWithAppID(const std::string& appId, QuilletSessionDelegate* delegate,
                                                 double version, const std::string& theme,
                                                 const std::string& secretKey) {
    delegate_ = delegate;
    game_ = {appId, secretKey};
    version_ = version;
    // The headers are rebuilt on each activation from the identity and version just set.
    headers_.emplace(game_, version_, deviceIdentifier_);
    platform::logAt(platform::LogLevel::Debug, "*** appId %s version %f theme %s quillet %s ***",
                    appId.c_str(), version, theme.c_str(), kQuilletVersionString);
    // Set even when the validation below fails.
    shouldClearFetchManagerOnStartup_ = true;
    // validateSession then checks the name the store returns, not `theme` itself.
    currentTheme_ = themeStore_->setCurrentTheme(theme);

    std::optional<platform::Error> error;
    std::string themeError;
    // The || short-circuits: the theme is validated only once the session passes. The log
    // therefore shows the session error when there is one, else the theme's.
    if (!validateSession(error) || !themeStore_->validateTheme(currentTheme_, themeError)) {
        platform::logMessage("%s Session activation failed - %s",
                             "Quillet Error: ", error ? error->text().c_str() : themeError.c_str());
        return;
    }
    CCDataStore* store = CCDataStore::sharedInstance();
    store->moveUsageDataToReadyToGo();
    // The first-run marker is written only on a launch without a pending link; a launch from a
    // link leaves it for a later plain launch.
    if (store->valueForKey(kFirstRun).isNull() && !appWasStartedFromPendingUrl()) {
        store->setValueForKey(kFirstRun, Value("YES"));
        store->writeToFile();
    }
    startPostManager();
}

bool CCPrivateSession::validateSession(std::optional<platform::Error>& error) const {
    if (game_.appId.empty()) {
        error.emplace(kQuilletSessionErrorDomain, 1, "The application ID is unset");
        return false;
    }
    if (currentTheme_.empty()) {
        error.emplace(kQuilletSessionErrorDomain, 2, "The theme is not setup");
        return false;
    }
    return true;
}

void CCPrivateSession::startPostManager() {
    postQueue().startPosting();
    gameCenterPostQueue_->startPosting();
}

CCPostQueueControl& CCPrivateSession::postQueue() { return postManager(); }

CCAsyncPostManager& CCPrivateSession::postManager() {
    if (!postManager_) {
        platform::AutoreleasePool pool;
        postManager_ = platform::Ref<CCAsyncPostManager>(CCAsyncPostManager::postManager());
    }
    return *postManager_;
}

void CCPrivateSession::activateQuilletSetting(int setting, const Value& value) {
    // Checked before storing: a non-text override is dropped whole, while null is stored and
    // clears the data store's override below.
    if (setting == workaround::kDeviceIdOverride && !value.isNull() && !value.isString()) {
        platform::logMessage("Quillet Error: the device id override must be a text; setting ignored");
        return;
    }
    // Every setting that passes the check is stored, known or not; only the numbers in the switch
    // act at once.
    settings_.set(setting, value);
    switch (setting) {
        case workaround::kSuspendPosting:
            // Only the text "NO" restarts the queues. The post manager is restarted only if it
            // already exists; it is not created here.
            if (value.isString() && value.asString() == "NO") {
                if (postManager_) postManager_->startPosting();
                gameCenterPostQueue_->startPosting();
            }
            break;
        case workaround::kPublicLogOff:
            // Any text but "YES" turns the public API log on.
            if (value.isString()) EnablePublicAPILog(value.asString() != "YES");
            break;
        case workaround::kStoreProducts:
            // The transaction handler is made only when the product info started updating.
            if (!value.isNull() && CCSKProductInfo::sharedInstance()->startUpdating())
                CCSKTransactionHandler::sharedInstance();
            break;
        case workaround::kDeviceIdOverride:
            CCDataStore::sharedInstance()->setSpoofUdid(value.isString() ? std::optional(value.asString())
                                                                         : std::nullopt);
            break;
        default:
            break;
    }
}

void CCPrivateSession::everyMinuteMethod() {
    // Minutes keep counting while posting is suspended, but those minutes are neither stored nor
    // posted. For example, if posting is suspended only during the second tick, the store gets 1,
    // then 3.
    ++currentSessionMinutes_;
    if (isPostingSuspended()) return;
    clockSessionMinutes(currentSessionMinutes_);
}

void CCPrivateSession::clockSessionMinutes(int minutes) {
    // Runs on the first call with a positive count, so the analytics post waits for the first
    // unsuspended minute.
    if (!analyticsHaveBeenPosted_ && minutes > 0) {
        postAnalyticData();
        analyticsHaveBeenPosted_ = true;
    }
    CCDataStore* store = CCDataStore::sharedInstance();
    // Both keys change in one edit and one write, so a stored count always has its own tick.
    store->changeDictionary([&](Value::Dictionary& dictionary) {
        dictionary.set(kCurrentSessionMins, minutes);
        dictionary.set(kLastSessionInterval, platform::CalendarClock::secondsSince1970());
    });
    store->writeToFile();
}

void CCPrivateSession::postAnalyticData() {
    platform::AutoreleasePool pool;
    // Makes the post manager if needed and starts both queues before the record is scheduled.
    startPostManager();
    const platform::DeviceProfile& device = platform::Device::current();
    CCAnalyticFields fields;
    fields.osVersion = device.systemVersion;
    fields.deviceModel = device.model;
    fields.deviceUname = platform::Device::machine();
    // An empty application id, as before activation, is left out rather than sent empty.
    if (!game_.appId.empty()) fields.appId = game_.appId;
    fields.appVersion = version_;
    fields.lastSessionMinutes = lastSessionMinutes_;
    fields.minutesSinceLastSession = minsSinceLastSession_;
    fields.connection = connectionName(reachabilityStatus());
    fields.usage = CCDataStore::sharedInstance()->readyToGoUsageData();
    // The Game Center id is sent only when support is on and a player is known.
    if (isGameCenterSupportEnabled() && gcPlayer_) fields.gameCenterPlayerId = gcPlayer_->id;
    platform::Ref<CCAnalyticData> analytics(CCAnalyticData::serverData());
    analytics->populateWithCurrentData(fields);
    // Plain concatenation: the default base ends in "/", giving ".../quillet/analytics", while a
    // configured base without the slash joins directly.
    analytics->_url = platform::net::URL::parse(baseURL_ + "analytics");
    postManager().scheduleDataForPost(analytics.get());
}

void CCPrivateSession::setGameCenterPlayer(std::optional<CCRequestHeaderState::GameCenterPlayer> player) {
    gcPlayer_ = std::move(player);
}

void CCPrivateSession::setThemeStore(CCThemeStore* store) { themeStore_ = store ? store : &noThemeStore; }

void CCPrivateSession::setGameCenterPostQueue(CCPostQueueControl* queue) {
    gameCenterPostQueue_ = queue ? queue : &noQueue;
}

void CCPrivateSession::setBuffers(CCBufferControl* achievements, CCBufferControl* offers,
                                  CCBufferControl* leaderboards) {
    achievementBuffer_ = achievements ? achievements : &noBuffer;
    offersBuffer_ = offers ? offers : &noBuffer;
    leaderboardBuffer_ = leaderboards ? leaderboards : &noBuffer;
}

void CCPrivateSession::setPlayer(CCLoginPlayer* player) { player_ = player ? player : &noPlayer; }

void CCPrivateSession::twitterInitialise(const TwitterMaker& maker) {
    // Without a maker, twitter_ stays empty.
    if (maker) setTwitter(maker(*this));
}

void CCPrivateSession::setTwitter(std::unique_ptr<CCSessionTwitter> twitter) {
    twitter_ = std::move(twitter);
}

void CCPrivateSession::facebookInitialise(const FacebookMaker& maker) {
    if (!maker) return;
    // ownedFacebook_ keeps ownership while facebook_ points at it, so setFacebook can later point
    // elsewhere without freeing it.
    ownedFacebook_ = maker(*this);
    setFacebook(ownedFacebook_.get());
}

CCSessionTwitter& CCPrivateSession::twitter() const { return twitter_ ? *twitter_ : noTwitter; }

void CCPrivateSession::setFacebook(CCSessionFacebook* facebook) {
    facebook_ = facebook ? facebook : &noFacebook;
}

void CCPrivateSession::setInterface(CCSessionInterface* interface) {
    interface_ = interface ? interface : &noInterface;
}

void CCPrivateSession::setScoreReporting(CCScoreReporting* scores) { scores_ = scores ? scores : &noScores; }

bool CCPrivateSession::isRunningOniPad() {
    if (isRunningOniPadCache_ == 0)
        isRunningOniPadCache_ =
            platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad ? 2 : 1;
    return isRunningOniPadCache_ == 2;
}

bool CCPrivateSession::isSMSMessagingSupported() { return platform::ui::MessageComposer::canSendText(); }

Value::Dictionary CCPrivateSession::getArrayOfContactsWith(int fields) {
    return CCAddressBookExport::contactsWith(fields, isSMSMessagingSupported());
}

void CCPrivateSession::startLocationManager() {
    // The manager is made and configured once; each call restarts updates on it.
    if (!locationManager_) {
        locationManager_ = std::make_unique<platform::location::LocationManager>();
        locationManager_->setDesiredAccuracy(1000);
        locationManager_->setDelegate(this);
    }
    locationManager_->startUpdatingLocation();
}

void CCPrivateSession::stopLocationManager() {
    if (locationManager_) locationManager_->stopUpdatingLocation();
}

void CCPrivateSession::locationManagerDidUpdateToLocation(
    platform::location::LocationManager&, const platform::location::Location& newLocation,
    const std::optional<platform::location::Location>&) {
    // Only the newest position is kept; the old one is ignored.
    currentLocation_ = newLocation;
}

void CCPrivateSession::locationManagerDidFailWithError(platform::location::LocationManager&,
                                                       const std::string& reason) {
    platform::logMessage("Quillet Error: location services are unavailable - %s", reason.c_str());
}

void CCPrivateSession::addCommonFieldsToFormModel(Value::Dictionary& form) const {
    // A known position is left out when services are not available now, so the form gets
    // "unavailable".
    addLocationFields(form, locationServicesAvailable() ? currentLocation_ : std::nullopt);
    form.set("_spring_security_remember_me", "true");
}

void CCPrivateSession::addLocationFields(Value::Dictionary& form,
                                         const std::optional<platform::location::Location>& location) {
    // A position not on the earth is written as "unavailable", the same as a missing one.
    if (location && location->isOnTheEarth()) {
        form.set("quillet-latitude", location->latitude);
        form.set("quillet-longitude", location->longitude);
    } else {
        form.set("quillet-latitude", "unavailable");
        form.set("quillet-longitude", "unavailable");
    }
}

void CCPrivateSession::addHeadersToURLRequest(platform::net::URLRequest& request) {
    // Built for each request, so the spoofed id, reachability, theme caps and Game Center player
    // are current.
    CCRequestHeaderState state;
    state.spoofUdid = CCDataStore::sharedInstance()->spoofUdid();
    state.reachabilityStatus = reachabilityStatus();
    // Missing theme caps are sent as an empty string.
    state.themeCaps = themeStore_->themeCapsString().value_or("");
    if (isGameCenterSupportEnabled()) state.gameCenterPlayer = gcPlayer_;
    if (headers_) {
        headers_->addTo(request, state);
    } else {
        // Before activation nothing is known to keep a secret for.
        CCRequestHeaders(game_, version_, deviceIdentifier_).addTo(request, state);
    }
}

void CCPrivateSession::startReachabilityNotifier() {
    // A failed start is only logged.
    if (!reachability_->startNotifier())
        platform::logMessage(
            "Quillet Error: changes of the network cannot be followed; queues wait for a restart");
}

int CCPrivateSession::reachabilityStatus() {
    return static_cast<int>(reachability_->currentReachabilityStatus());
}

namespace {
bool systemMajorVersionIs(const char* major) {
    const std::string& version = platform::Device::current().systemVersion;
    // Compares the text before the first dot. "4.3.1" gives "4", and "10.0" gives "10", so it does
    // not match "1"; a version without a dot is compared whole.
    return version.substr(0, version.find('.')) == major;
}
}  // namespace

bool CCPrivateSession::is2dotXOSVersion() const { return systemMajorVersionIs("2"); }
bool CCPrivateSession::is3dotXOSVersion() const { return systemMajorVersionIs("3"); }
bool CCPrivateSession::is4dotXOSVersion() const { return systemMajorVersionIs("4"); }

void CCPrivateSession::TEST_deleteQuilletUserData() {
    CCDataStore* store = CCDataStore::sharedInstance();
    // Replaces the whole dictionary with an empty one and writes it, so every stored key is
    // removed.
    store->set_dictionary({});
    store->writeToFile();
}

void CCPrivateSession::TEST_quilletPrintSessionCookies() const {
    const std::optional<platform::net::URL> base = platform::net::URL::parse(baseURL_);
    if (!base) return;
    static_cast<void>(platform::net::HTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(*base));
}

void CCPrivateSession::fetchUpdateNotification(const platform::Notification& notification) {
    // Only status 1 is acted on.
    if (notification.userInfo["status"].intValue() != 1) return;
    const std::optional<platform::net::URL> url =
        platform::net::URL::parse(notification.userInfo["url"].stringValue());
    if (!url) return;
    // Only UI descriptions are checked; other kinds of server data fail the cast and cause no
    // update.
    const auto* page =
        dynamic_cast<const CCUIDescription*>(CCFetchManager::sharedInstance()->serverDataForURL(*url));
    if (page && page->isCacheControlUpdatePlayerData()) player_->updatePlayerInfo();
}

}  // namespace quillet
