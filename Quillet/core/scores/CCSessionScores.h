#pragma once

#include <optional>
#include <string>

#include "Quillet/core/scores/CCAchievementBuffer.h"
#include "Quillet/core/scores/CCGameCenterBridge.h"
#include "Quillet/core/scores/CCLeaderboardBuffer.h"
#include "Quillet/core/scores/CCOffersBuffer.h"
#include "Quillet/core/scores/CCScoresSession.h"
#include "Quillet/core/session/CCSessionInterface.h"
#include "Quillet/core/store/CCLoginLinks.h"
#include "platform/foundation/Ref.h"

namespace quillet {

class CCPrivateSession;

/// The shared session's results: the buffers of what was reported, the Game Center bridge, and the
/// entry points the public interface calls for achievements, scores and offers. Made over the
/// shared session on first use and plugged into it, so the session reports through it, its login
/// handler clears these buffers and restarts this Game Center queue, and its request headers name
/// the Game Center player. Popups go to the session's interface entry.
/// Threads: main thread only.
class CCSessionScores : public CCScoresSession, public CCScoreReporting, public CCPostQueueControl {
public:
    /// The shared session's, made on first use (and again for a new session); nullptr when there
    /// is no session.
    static CCSessionScores* sharedInstance();
    /// Unplugs them from their session and forgets them.
    static void releaseSharedInstance();

    explicit CCSessionScores(CCPrivateSession& session);
    ~CCSessionScores() override;
    CCSessionScores(const CCSessionScores&) = delete;
    CCSessionScores& operator=(const CCSessionScores&) = delete;

    // What the session reports (an empty Game Center id: no mirror).
    /// An obtained achievement's replacement text (under its Game Center id) is dropped first.
    bool postAchievement(const std::string& achievementId, bool obtained,
                         const std::optional<std::string>& description, bool alwaysPopup,
                         const std::string& gameCenterAchievementId) override;
    void postAchievementProgress(const std::string& achievementId, const std::string& gameCenterAchievementId,
                                 double percentComplete,
                                 const std::optional<std::string>& description) override {
        achievements_.postAchievementProgress(achievementId, gameCenterAchievementId, percentComplete,
                                              description);
    }
    void postLeaderboardResult(double score, const std::string& leaderboardId, bool lowestValFirst,
                               const std::string& gameCenterLeaderboardId, bool isTimeBased) override {
        achievements_.postLeaderboardResult(score, leaderboardId, lowestValFirst, gameCenterLeaderboardId,
                                            isTimeBased);
    }
    void requestHistoricLeaderboardAndAchievementData() override {
        bridge_.requestHistoricLeaderboardAndAchievementData();
    }
    void postOffer(const std::string& offerId) override { offers_.postOffer(offerId); }

    CCAchievementBuffer& achievementBuffer() { return achievements_; }
    CCOffersBuffer& offersBuffer() { return offers_; }
    CCGameCenterBridge& gameCenter() { return bridge_; }

    // CCScoresSession.
    const CCGameIdentity& gameIdentity() const override;
    CCAsyncPostManager& postManager() override;
    platform::Value valueForWorkaroundSetting(int number) const override;
    void presentPopupNotification(const std::string& title, const std::string& body) override;
    /// The interface entry queues popups one at a time, so another waits behind one on screen.
    bool isPopupActive() const override { return false; }
    std::string deviceUniqueIdentifier() const override;
    CCLeaderboardBuffer& leaderboardBuffer() override { return boards_; }
    void gameCenterPlayerChanged() override;
    platform::ui::ViewController* rootViewController() const override;

    // The Game Center queue, as the session starts and retries it.
    void retryAllPosts() override;
    void startPosting() override;

private:
    const platform::Ref<CCPrivateSession> session_;
    CCLeaderboardBuffer boards_;
    CCGameCenterBridge bridge_{*this};
    CCAchievementBuffer achievements_{*this, bridge_};
    CCOffersBuffer offers_{*this};
};

}  // namespace quillet
