#include "Classes/Vantorals/General/QuilletSocialService.h"

#include <cstdlib>

#include "Quillet/connectors/Facebook/QuilletFacebook.h"
#include "Quillet/connectors/FacebookOnWebKit/CFacebookOnWebKit.h"
#include "Quillet/connectors/Twitter/QuilletTwitter.h"
#include "Quillet/core/session/QuilletSession.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/webengine/WebEngine.h"

namespace vantorals {

using quillet::QuilletPlayer;
using quillet::QuilletSession;

void QuilletSocialService::postAchievement(const std::string& achievementId, bool obtained,
                                           const std::string& description, bool alwaysPopup,
                                           const std::string& gameCenterAchievementId) {
    QuilletSession::postAchievement(achievementId, obtained, description, alwaysPopup,
                                    gameCenterAchievementId);
}

void QuilletSocialService::postLeaderboardResult(double score, const std::string& leaderboardId,
                                                 bool lowestValFirst,
                                                 const std::string& gameCenterLeaderboardId) {
    QuilletSession::postLeaderboardResultForGameCenter(score, leaderboardId, lowestValFirst,
                                                       gameCenterLeaderboardId);
}

void QuilletSocialService::startSession(const std::string& appId, SocialDelegate* delegate,
                                        const std::string& version, const std::string& theme,
                                        const std::string& secretKey) {
    sessionDelegate_ = delegate;
    startTwitterWithTheSession();
    startFacebookWithTheSession();
    // The session activates only once the theme store has unpacked and validated the theme.
    QuilletSession::setThemeStore(quillet::CCTheming::sharedInstance());
    QuilletSession::initWithAppID(appId, this, std::strtod(version.c_str(), nullptr), theme, secretKey);
    if (screens_) return;
    screens_ = std::make_unique<quillet::QuilletScreens>();
    interface_ = std::make_unique<QuilletSocialInterface>();
    SocialInterface::install(interface_.get());
}

// Set before the session is made: it makes its Twitter half then. The sign-in pages show in the web
// engine, where there is a display for it.
void QuilletSocialService::startTwitterWithTheSession() {
    quillet::QuilletTwitter::startWithEverySession(platform::web::makeWebView);
}

// Likewise its social network half, whose dialogs show in the web engine where it can start.
void QuilletSocialService::startFacebookWithTheSession() {
    quillet::useWebKitForDialogs();
    quillet::QuilletFacebook::startWithEverySession();
}

QuilletSocialService::~QuilletSocialService() {
    if (!interface_) return;
    SocialInterface::install(nullptr);
    interface_.reset();
    screens_.reset();
}

void QuilletSocialService::lockToOrientationList(const std::vector<int>& orientations) {
    QuilletSession::lockToOrientationList(orientations);
}

void QuilletSocialService::startPlayerUpdating(SocialDelegate* delegate) {
    playerDelegate_ = delegate;
    QuilletPlayer* player = QuilletPlayer::sharedInstance();
    // Heard first: an update that cannot start at all ends before startUpdating returns.
    player->setDelegate(this);
    player->startUpdating();
}

void QuilletSocialService::willRotateToInterfaceOrientation(int orientation, double duration) {
    QuilletSession::willRotateToInterfaceOrientation(orientation, duration);
}

void QuilletSocialService::didRotateFromInterfaceOrientation(int orientation) {
    QuilletSession::didRotateFromInterfaceOrientation(orientation);
}

void QuilletSocialService::didReceiveRemoteNotification(const platform::Value& userInfo) {
    QuilletSession::didReceiveRemoteNotification(userInfo);
}

void QuilletSocialService::didRegisterForRemoteNotificationsWithDeviceToken(
    const std::vector<std::uint8_t>& token) {
    QuilletSession::didRegisterForRemoteNotificationsWithDeviceToken(token);
}

void QuilletSocialService::didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error) {
    QuilletSession::didFailToRegisterForRemoteNotificationsWithError(error);
}

void QuilletSocialService::quilletUiDeactivated() {
    if (sessionDelegate_) sessionDelegate_->quilletUiDeactivated();
    SocialInterface::reportClosed();
}

void QuilletSocialService::quilletPlayerInfoUpdatedWithSuccess(bool success, QuilletPlayer* player) {
    if (!playerDelegate_) return;
    // The gifts are read only from a document that arrived: reading them without one starts a download.
    const platform::Value* gifts = success ? &player->gifts() : nullptr;
    playerDelegate_->quilletPlayerInfoUpdated(success, gifts && !gifts->isNull() ? gifts : nullptr);
}

}  // namespace vantorals
