#pragma once

#include <optional>
#include <string>

#include "Quillet/core/store/CCLoginLinks.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace quillet {

class CCGameCenterBridge;
class CCScoresSession;

/// What was already reported to the service, so that only a changed achievement state or an
/// improved score leaves the device: kept in the data store under "CCAchievementBuffer" (achievement
/// id to the obtained state, leaderboard id to the score, in single precision as stored files hold
/// it) and "CCAchievementBufferPopups" (achievement id to YES once its popup answer was given). A
/// report goes to the session's post queue and, with a Game Center id, to the Game Center bridge.
/// Time-based leaderboards report their first score of a run and of each Pacific day.
/// Threads: main thread only.
class CCAchievementBuffer : public CCBufferControl {
public:
    /// Reads what the data store holds.
    CCAchievementBuffer(CCScoresSession& session, CCGameCenterBridge& gameCenter);

    /// Reports the achievement when its state changed; answers whether its popup is due (shown for
    /// an obtained achievement with a description of more than one character, once, or every
    /// time with `alwaysPopup`).
    bool postAchievement(const std::string& achievementId, bool obtained,
                         const std::optional<std::string>& description, bool alwaysPopup,
                         const std::optional<std::string>& gameCenterAchievementId);
    /// Progress of an achievement: exactly 100 percent is the full report of an obtained
    /// achievement (to the service and Game Center), anything less goes to Game Center alone. The
    /// description becomes the text of the token named after the service id.
    void postAchievementProgress(const std::string& achievementId, const std::string& gameCenterAchievementId,
                                 double percentComplete, const std::optional<std::string>& description);
    /// Reports the score when it improves on the recorded one (lower is better with
    /// `lowestValFirst`).
    void postLeaderboardResult(double score, const std::string& leaderboardId, bool lowestValFirst,
                               const std::optional<std::string>& gameCenterLeaderboardId, bool isTimeBased);

    /// Queue the signed report whatever was recorded; false (logged) when it could not be queued.
    bool doPostAchievement(const std::string& achievementId, bool obtained);
    bool doPostLeaderboardResult(double score, const std::string& leaderboardId);

    /// Drop the queued reports of exactly that id.
    void clearPostQueueForAchievementId(const std::string& achievementId);
    void clearPostQueueForLeaderboardId(const std::string& leaderboardId);
    /// Forget this run's leaderboard documents of the id, and its achievements document.
    void clearLeaderboardCacheForLeaderboardId(const std::string& leaderboardId);
    void clearAchievementsCache();

    /// Notes the Pacific date of now; true when one was noted before and the day changed since.
    bool logTimeAndPassedMidnightPST();

    /// Forgets the recorded states, scores and popups (the per-run state of time-based boards stays).
    void clearBuffer() override;
    void loadFromFile();
    void writeToFile();

    const platform::Value::Dictionary& previousValues() const { return _previousValueDict; }
    const platform::Value::Dictionary& popups() const { return _popupDictionary; }

private:
    bool popupAnswer(const std::string& achievementId, bool obtained,
                     const std::optional<std::string>& description, bool alwaysPopup);
    /// Stores YES for the id among the popups and writes.
    void markPopup(const std::string& achievementId);

    CCScoresSession& session_;
    CCGameCenterBridge& gameCenter_;
    platform::Value::Dictionary _previousValueDict;
    platform::Value::Dictionary _popupDictionary;
    platform::Value::Dictionary _havePostedThisSessionDict;
    std::optional<platform::CalendarDate> _lastPostDate;
};

/// The Pacific time zone of the service's days, daylight saving included; a fixed UTC-8 (logged)
/// when the system has no zone data for it.
const platform::TimeZone& pacificTimeZone();

}  // namespace quillet
