#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/queues/CCAsyncPostManager.h"
#include "Quillet/core/server/CCAbstractServerData.h"
#include "Quillet/core/session/CCRequestHeaders.h"
#include "Quillet/core/session/CCSessionFacebook.h"
#include "Quillet/core/session/CCSessionInterface.h"
#include "Quillet/core/session/CCSessionTwitter.h"
#include "Quillet/core/session/CCSignatures.h"
#include "Quillet/core/session/CCThemeStore.h"
#include "Quillet/core/session/CCWorkaroundSettings.h"
#include "Quillet/core/session/QuilletSessionDelegate.h"
#include "Quillet/core/store/CCLoginHandler.h"
#include "Quillet/core/store/CCLoginLinks.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Timer.h"
#include "platform/location/LocationManager.h"

namespace quillet {

/// The library version the session announces.
inline constexpr const char* kQuilletVersionString = kQuilletLibraryVersion;
/// Posted, with the session as sender, when an accepted rotation begins and when it has ended.
inline constexpr const char* kOrientationWillChangeNotification = "CCOrientationWillChangeNotification";
inline constexpr const char* kOrientationDidChangeNotification = "CCOrientationDidChangeNotification";
/// The launch options' push notification (a dictionary) and link (its text).
inline constexpr const char* kLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";
inline constexpr const char* kLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
/// The domain of the session's activation errors.
inline constexpr const char* kQuilletSessionErrorDomain = "QuilletSession";

/// The social library's one session: the game's identity at the service, its delegate, the
/// numbered settings, the post queue, the login state, the request headers, and the clock of the
/// minutes played. Every library class reaches it through sharedInstance(), and the exchanges
/// through the session link it installs.
///
/// Parts built elsewhere plug in through the setters below (the theme store, the Game Center post
/// queue, the buffers, the player); until they do, the session stands without them: no theme
/// validates, there is no Game Center queue to start, no buffer to clear and no player to update.
/// Threads: main thread only, except the creation of the shared session, which is locked.
class CCPrivateSession : public platform::Object,
                         public CCServerDataSessionLink,
                         public CCLoginSession,
                         private CCLoginPlayer,
                         private platform::location::LocationManagerDelegate {
public:
    PF_NO_FACTORY(CCPrivateSession, session);

    /// The shared session, created on first use; nullptr (with the failure logged) when it cannot
    /// be made, and made again on the next call.
    static CCPrivateSession* sharedInstance();
    /// Stops the minute clock, removes the session link and forgets the shared session.
    static void releaseSharedInstance();

    /// "https://" + the service host + "/quillet/" unless set otherwise; set before the session is
    /// made (tests point it at a loopback server).
    static void setServiceBaseURL(const std::string& base);
    static std::string defaultServiceBaseURL();
    /// Makes the session's Twitter half when a session is made; set before then. Without one the
    /// session has none.
    using TwitterMaker = std::function<std::unique_ptr<CCSessionTwitter>(CCPrivateSession& session)>;
    static void setTwitterMaker(TwitterMaker maker);
    /// Makes the session's social network half when a session is made; set before then. The
    /// session owns it. Without one the session has none.
    using FacebookMaker = std::function<std::unique_ptr<CCSessionFacebook>(CCPrivateSession& session)>;
    static void setFacebookMaker(FacebookMaker maker);

    // Creation and activation.
    /// Called once by the game at launch. A failed validation is logged and leaves the session
    /// unactivated: nothing starts posting.
    void sessionActivatedWithAppID(const std::string& appId, QuilletSessionDelegate* delegate, double version,
                                   const std::string& theme, const std::string& secretKey);
    /// An application id and a theme are set; else false with the error.
    [[nodiscard]] bool validateSession(std::optional<platform::Error>& error) const;
    /// Makes the post queue when there is none and starts it and the Game Center queue.
    void startPostManager();
    /// Nothing to end: the session lasts the whole run.
    void sessionDeactivated() {}

    // The settings.
    void activateQuilletSetting(int setting, const platform::Value& value);
    const platform::Value& valueForWorkaroundSetting(int setting) const { return settings_.value(setting); }
    bool isGameCenterSupportEnabled() const { return settings_.isYes(workaround::kGameCenterSupport); }

    // The minute clock.
    /// Called by the 60 s timer: one more minute played, clocked unless posting is suspended.
    void everyMinuteMethod();
    /// Stores the minutes and now as the last tick; the first clocked minute of a run queues the
    /// usage record.
    void clockSessionMinutes(int minutes);
    void postAnalyticData();

    // Accessors.
    int _lastSessionMinutes() const { return lastSessionMinutes_; }
    int _minsSinceLastSession() const { return minsSinceLastSession_; }
    int currentSessionMinutes() const { return currentSessionMinutes_; }
    bool analyticsHaveBeenPosted() const { return analyticsHaveBeenPosted_; }
    const std::string& _appId() const { return game_.appId; }
    const std::string& _secretKey() const { return game_.secretKey; }
    const CCGameIdentity& gameIdentity() const { return game_; }
    double _version() const { return version_; }
    const std::string& _currentTheme() const { return currentTheme_; }
    QuilletSessionDelegate* _delegate() const { return delegate_; }
    /// nullptr until startPostManager.
    CCAsyncPostManager* _postManager() const { return postManager_.get(); }
    Reachability* getReachability() const { return reachability_.get(); }
    CCLoginHandler& loginHandler() { return *loginHandler_; }
    bool isUserSignedIn() { return loginHandler_->isUserLoggedIn(); }
    /// The link the application was opened with, until the interface uses it.
    const std::optional<std::string>& _pendingIncomingUrlString() const { return pendingIncomingUrl_; }
    void set_pendingIncomingUrlString(std::optional<std::string> url) {
        pendingIncomingUrl_ = std::move(url);
    }
    /// A pending link of more than one character exists.
    bool appWasStartedFromPendingUrl() const {
        return pendingIncomingUrl_ && pendingIncomingUrl_->size() > 1;
    }
    bool _shouldClearFetchManagerOnStartup() const { return shouldClearFetchManagerOnStartup_; }
    void set_shouldClearFetchManagerOnStartup(bool clear) { shouldClearFetchManagerOnStartup_ = clear; }
    /// The device identifier kept for this device (not the override).
    const std::string& deviceIdentifier() const { return deviceIdentifier_; }

    /// The Game Center player the headers name while support is on; nullopt when none is known.
    void setGameCenterPlayer(std::optional<CCRequestHeaderState::GameCenterPlayer> player);
    const std::optional<CCRequestHeaderState::GameCenterPlayer>& gameCenterPlayer() const {
        return gcPlayer_;
    }

    // The parts plugged in from elsewhere (not owned; nullptr puts the empty one back).
    void setThemeStore(CCThemeStore* store);
    CCThemeStore& themeStore() const { return *themeStore_; }
    void setGameCenterPostQueue(CCPostQueueControl* queue);
    void setBuffers(CCBufferControl* achievements, CCBufferControl* offers, CCBufferControl* leaderboards);
    void setPlayer(CCLoginPlayer* player);
    /// Without an interface entry every opening is refused, and the delegate hears it closed.
    void setInterface(CCSessionInterface* interface);
    CCSessionInterface& interface() const { return *interface_; }
    /// The social network half; without one nothing signs in or out.
    void setFacebook(CCSessionFacebook* facebook);
    CCSessionFacebook& facebook() const { return *facebook_; }
    /// The host that carries out the social network half's page changes (not retained), or
    /// nullptr.
    CCFacebookDelegate* facebookDelegate() const { return facebookDelegate_; }
    void setFacebookDelegate(CCFacebookDelegate* delegate) { facebookDelegate_ = delegate; }
    /// The Twitter half, owned by the session; nullptr puts the empty one back.
    void setTwitter(std::unique_ptr<CCSessionTwitter> twitter);
    CCSessionTwitter& twitter() const;
    /// The host that carries out the Twitter half's page changes (not retained), or nullptr.
    CCTwitterDelegate* twitterDelegate() const { return twitterDelegate_; }
    void setTwitterDelegate(CCTwitterDelegate* delegate) { twitterDelegate_ = delegate; }
    /// Without buffers nothing is reported and no popup shows.
    void setScoreReporting(CCScoreReporting* scores);
    CCScoreReporting& scoreReporting() const { return *scores_; }

    // Remote notifications and launch, as the game forwards them.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error);
    /// Queues the push token (or, without success, that push is off) for the service.
    void postDeviceToken(const std::optional<std::vector<std::uint8_t>>& token, bool success);
    /// A push: the shown navigation host tells the player; with no interface shown, a popup.
    void didReceiveRemoteNotification(const platform::Value& userInfo);
    /// The launch's link (a push's "href", or the link it was opened with) becomes pending.
    bool didFinishLaunchingWithOptions(const platform::Value& options);
    bool handleOpenUrl(const std::string& url);

    // Challenges.
    /// nullopt when the id makes no URL.
    std::optional<platform::net::URL> startChallengeURLForChallengeId(const std::string& challengeId);
    /// Keeps the challenge and game configuration of a page link and answers the challenge's start;
    /// nullopt when the link lacks either.
    std::optional<platform::net::URL> notifyStartChallengeWithUrlString(const std::string& link);
    /// Closes the interface and the pull tab and tells the delegate the kept game configuration.
    void notifyStartChallengeConfirmed();
    /// Tells the game that the tablet's popovers came (true) or went (false).
    void tellClientiPadPopoversActivated(bool activated) {
        if (delegate_) delegate_->quilletiPadPopoversActivated(activated);
    }
    /// With the dialog the player chooses whether to see the results (state 3), or is thanked and
    /// told to come back online (state 4); without, the result is posted quietly.
    void postChallengeResultForLastChallenge(double result, bool withQuilletDialog);
    /// The signed result of the kept challenge: shown on the challenges tab, or queued as a post.
    void postChallengeResult(double result, bool startUi);
    int _dialogState() const { return dialogState_; }
    void set_dialogState(int state) { dialogState_ = state; }
    double _pendingResult() const { return pendingResult_; }

    // Location and forms.
    /// Follows the device's position (to a kilometre) from now on; the manager is made on the
    /// first call. A location service that cannot be used is logged once per start.
    void startLocationManager();
    void stopLocationManager();
    /// A manager was made and the location service took its last start.
    bool locationServicesAvailable() const {
        return locationManager_ && locationManager_->locationServicesEnabled();
    }
    platform::location::LocationManager* _locationManager() const { return locationManager_.get(); }
    /// The last position reported, nullopt before the first.
    const std::optional<platform::location::Location>& _currentLocation() const { return currentLocation_; }
    /// The position ("quillet-latitude", "quillet-longitude"), when services are available and a
    /// position is known, else "unavailable" for both; and the sign-in's remember-me field.
    void addCommonFieldsToFormModel(platform::Value::Dictionary& form) const;
    /// The position fields of a form: `location`'s numbers when it is a place on the earth, else
    /// "unavailable" for both, so that the form can always be written.
    static void addLocationFields(platform::Value::Dictionary& form,
                                  const std::optional<platform::location::Location>& location);

    // Orientation (the device orientation numbers: 1 portrait, 2 upside down, 3 and 4 landscape).
    /// The orientation in force: decided on first use from the status bar, or the first of the
    /// lock list when the status bar's is not allowed.
    int currentDeviceOrientation();
    void setCurrentDeviceOrientation(int orientation) { currentDeviceOrientation_ = orientation; }
    /// 2, 3 and 4 as they are; anything else is 1.
    int currentInterfaceOrientation();
    const std::vector<int>& deviceOrientationLockList() const { return lockList_; }
    /// An orientation outside 1 to 4, or an empty list, is refused and logged.
    void lockToOrientation(int orientation);
    void lockToOrientationList(const std::vector<int>& orientations);
    platform::CGAffineTransform workaroundTransformForCurrentDeviceOrientation();
    /// A rotation to an allowed orientation other than the current one becomes current, is told to
    /// the shown interface and announced; its did-rotate is then awaited.
    void willRotateToInterfaceOrientation(int orientation, double duration);
    /// Only the did-rotate of an accepted will-rotate is told and announced.
    void didRotateFromInterfaceOrientation(int orientation);

    // Helpers.
    /// The device is a tablet (asked once, then kept).
    bool isRunningOniPad();
    /// The system version's major number is 2, 3 or 4.
    bool is3dotXOSVersion() const;
    bool is4dotXOSVersion() const;
    bool isOnPreiOS5() const { return is2dotXOSVersion() || is3dotXOSVersion() || is4dotXOSVersion(); }
    /// Empties the data store.
    void TEST_deleteQuilletUserData();
    /// Goes through the cookies stored for the service's base URL, changing nothing.
    void TEST_quilletPrintSessionCookies() const;
    /// The device's message composer can send text messages.
    static bool isSMSMessagingSupported();
    /// The address book's people as CCAddressBookExport::contactsWith gives them; phone numbers
    /// only when text messages can be sent.
    static platform::Value::Dictionary getArrayOfContactsWith(int fields);

    // The session link of the exchanges.
    void addHeadersToURLRequest(platform::net::URLRequest& request) override;
    std::string serviceBaseURL() const override { return baseURL_; }
    void startReachabilityNotifier() override;
    int reachabilityStatus() override;
    bool isPostingSuspended() const override { return settings_.isYes(workaround::kSuspendPosting); }
    bool isIconBadgeSuppressed() const override { return settings_.isYes(workaround::kNoBadge); }
    bool isUserLoggedIn() override { return loginHandler_->isUserLoggedIn(); }
    bool isUserTOSAccepted() override { return loginHandler_->isUserTOSAccepted(); }
    std::optional<std::string> themeCapsString() override { return themeStore_->themeCapsString(); }
    bool is2dotXOSVersion() const override;

    // What the login handler asks of the session.
    CCPostQueueControl& postQueue() override;
    CCPostQueueControl& gameCenterPostQueue() override { return *gameCenterPostQueue_; }
    CCBufferControl& achievementBuffer() override { return *achievementBuffer_; }
    CCBufferControl& offersBuffer() override { return *offersBuffer_; }
    CCBufferControl& leaderboardBuffer() override { return *leaderboardBuffer_; }
    void facebookLogout(bool refresh, bool clientOnly) override {
        facebook_->facebookLogout(refresh, clientOnly);
    }
    void requestHistoricLeaderboardAndAchievementData() override {
        scores_->requestHistoricLeaderboardAndAchievementData();
    }
    void pullTabUserSignedInChange() override { interface_->pullTabUserSignedInChange(); }

protected:
    ~CCPrivateSession() override;

private:
    CCPrivateSession(std::string baseURL, platform::Ref<Reachability> reachability);
    /// The creation steps after the reachability object was made.
    void init();
    /// Makes the Twitter half with the maker set, if any.
    void twitterInitialise(const TwitterMaker& maker);
    /// Makes and plugs in the social network half with the maker set, if any.
    void facebookInitialise(const FacebookMaker& maker);
    void fetchUpdateNotification(const platform::Notification& notification);
    /// The plugged-in player's update.
    void updatePlayerInfo() override { player_->updatePlayerInfo(); }
    void readLastSession();
    CCAsyncPostManager& postManager();
    void locationManagerDidUpdateToLocation(
        platform::location::LocationManager& manager, const platform::location::Location& newLocation,
        const std::optional<platform::location::Location>& oldLocation) override;
    void locationManagerDidFailWithError(platform::location::LocationManager& manager,
                                         const std::string& reason) override;

    const std::string baseURL_;
    const platform::Ref<Reachability> reachability_;
    CCGameIdentity game_;
    double version_ = 0;
    std::string currentTheme_;
    QuilletSessionDelegate* delegate_ = nullptr;
    bool shouldClearFetchManagerOnStartup_ = false;
    std::optional<std::string> pendingIncomingUrl_;
    CCWorkaroundSettings settings_;
    const std::string deviceIdentifier_;
    /// Made at activation, when the identity is known; it keeps the secret for the run.
    std::optional<CCRequestHeaders> headers_;
    std::optional<CCRequestHeaderState::GameCenterPlayer> gcPlayer_;

    platform::Ref<CCAsyncPostManager> postManager_;
    platform::Ref<CCLoginHandler> loginHandler_;
    CCThemeStore* themeStore_;
    CCPostQueueControl* gameCenterPostQueue_;
    CCBufferControl* achievementBuffer_;
    CCBufferControl* offersBuffer_;
    CCBufferControl* leaderboardBuffer_;
    CCLoginPlayer* player_;
    CCSessionFacebook* facebook_;
    CCFacebookDelegate* facebookDelegate_ = nullptr;
    /// The half the maker made; declared after `facebook_`, as it unplugs itself when it goes.
    std::unique_ptr<CCSessionFacebook> ownedFacebook_;
    std::unique_ptr<CCSessionTwitter> twitter_;
    CCTwitterDelegate* twitterDelegate_ = nullptr;
    CCSessionInterface* interface_;
    CCScoreReporting* scores_;
    int dialogState_ = 0;
    double pendingResult_ = 0;
    std::vector<int> lockList_{3, 4, 1, 2};
    /// 0: not decided yet.
    int currentDeviceOrientation_ = 0;
    bool consumeNextDidRotate_ = false;
    /// 0 not asked yet, 1 a phone, 2 a tablet.
    int isRunningOniPadCache_ = 0;

    int lastSessionMinutes_ = 0;
    int minsSinceLastSession_ = -1;
    int currentSessionMinutes_ = 0;
    bool analyticsHaveBeenPosted_ = false;
    std::shared_ptr<platform::Timer> everyMinuteTimer_;

    std::unique_ptr<platform::location::LocationManager> locationManager_;
    std::optional<platform::location::Location> currentLocation_;
};

}  // namespace quillet
