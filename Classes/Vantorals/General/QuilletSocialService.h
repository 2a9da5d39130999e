#pragma once

#include <memory>

#include "Classes/Vantorals/General/QuilletSocialInterface.h"
#include "Classes/Vantorals/General/SocialService.h"
#include "Quillet/core/player/QuilletPlayer.h"
#include "Quillet/core/session/QuilletSessionDelegate.h"
#include "Quillet/ui/screens/QuilletScreens.h"

namespace vantorals {

/// The social service over the social library: its session and its player. Achievements and
/// scores go to the session's public calls, the session's screens closing and the player's
/// information arriving come back to the game's delegates. The library keeps a pointer to it, so it
/// lives as long as the main loop runs.
class QuilletSocialService : public SocialService,
                             private quillet::QuilletSessionDelegate,
                             private quillet::QuilletPlayerDelegate {
public:
    QuilletSocialService() = default;
    /// Puts the null interface back and unplugs the screens.
    ~QuilletSocialService() override;
    QuilletSocialService(const QuilletSocialService&) = delete;
    QuilletSocialService& operator=(const QuilletSocialService&) = delete;

    void postAchievement(const std::string& achievementId, bool obtained, const std::string& description,
                         bool alwaysPopup, const std::string& gameCenterAchievementId) override;
    void postLeaderboardResult(double score, const std::string& leaderboardId, bool lowestValFirst,
                               const std::string& gameCenterLeaderboardId) override;
    void startSession(const std::string& appId, SocialDelegate* delegate, const std::string& version,
                      const std::string& theme, const std::string& secretKey) override;
    void lockToOrientationList(const std::vector<int>& orientations) override;
    void startPlayerUpdating(SocialDelegate* delegate) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int orientation) override;
    void didReceiveRemoteNotification(const platform::Value& userInfo) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error) override;

private:
    static void startTwitterWithTheSession();
    static void startFacebookWithTheSession();
    void quilletUiDeactivated() override;
    void quilletPlayerInfoUpdatedWithSuccess(bool success, quillet::QuilletPlayer* player) override;

    /// Made with the session: the game's screens shown by the session, and the game's way to them.
    std::unique_ptr<quillet::QuilletScreens> screens_;
    std::unique_ptr<QuilletSocialInterface> interface_;
    SocialDelegate* sessionDelegate_ = nullptr;
    SocialDelegate* playerDelegate_ = nullptr;
};

}  // namespace vantorals
