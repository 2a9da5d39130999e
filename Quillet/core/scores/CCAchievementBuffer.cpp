/*
 * Reports achievements and leaderboard scores to the service, and to Game Center when it is
 * enabled, skipping values already reported. _previousValueDict holds the last queued value for
 * each achievement or leaderboard id, and _popupDictionary marks the achievements that have had
 * their popup answer. Both are loaded from the data store at construction and written back after
 * each change. Each report drops older queued posts for the same id and removes matching pages
 * from the fetch manager's temporary cache. Time-based leaderboards forget their recorded best at
 * the first report of each Pacific day.
 */
#include "Quillet/core/scores/CCAchievementBuffer.h"

#include "Quillet/core/queues/CCAsyncPostManager.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/scores/CCBufferStorage.h"
#include "Quillet/core/scores/CCGameCenterBridge.h"
#include "Quillet/core/scores/CCReportURLs.h"
#include "Quillet/core/scores/CCScoresSession.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/session/CCUrlParameters.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Unicode.h"

namespace quillet {

using platform::Value;

namespace {
constexpr const char* kAchievementParameter = "achievementID";
constexpr const char* kLeaderboardParameter = "leaderboardID";
constexpr const char* kPopupTitle = "Achievement";

bool hasLength(const std::optional<std::string>& text) { return text && !text->empty(); }
}  // namespace

// The zone is built once on first use. The fallback is a fixed offset with no daylight-saving
// time, so in summer the day boundary falls an hour off Pacific local midnight.
const platform::TimeZone& pacificTimeZone() {
    static const platform::TimeZone zone = [] {
        std::string error;
        if (std::optional<platform::TimeZone> pacific =
                platform::TimeZone::named("America/Los_Angeles", &error))
            return *pacific;
        platform::logMessage("Quillet Error: no Pacific time zone data (%s); days are counted in UTC-8",
                             error.c_str());
        return platform::TimeZone::fixed(-8 * 3600);
    }();
    return zone;
}

CCAchievementBuffer::CCAchievementBuffer(CCScoresSession& session, CCGameCenterBridge& gameCenter)
    : session_(session), gameCenter_(gameCenter) {
    // Loading here means the first report after a launch is compared with values saved in an
    // earlier run.
    loadFromFile();
}

void CCAchievementBuffer::loadFromFile() {
    _previousValueDict = storedBufferDictionary(datastore_keys::kAchievementBuffer);
    _popupDictionary = storedBufferDictionary(datastore_keys::kAchievementBufferPopups);
}

void CCAchievementBuffer::writeToFile() {
    CCDataStore* store = CCDataStore::sharedInstance();
    // Both buffers are replaced in one change of the store's dictionary, and then the store saves
    // its file.
    store->changeDictionary([&](Value::Dictionary& stored) {
        stored.remove(datastore_keys::kAchievementBuffer);
        stored.set(datastore_keys::kAchievementBuffer, Value(_previousValueDict));
        stored.remove(datastore_keys::kAchievementBufferPopups);
        stored.set(datastore_keys::kAchievementBufferPopups, Value(_popupDictionary));
    });
    store->writeToFile();
}

void CCAchievementBuffer::clearBuffer() {
    _previousValueDict.clear();
    _popupDictionary.clear();
    writeToFile();
}

bool CCAchievementBuffer::postAchievement(const std::string& achievementId, bool obtained,
                                          const std::optional<std::string>& description, bool alwaysPopup,
                                          const std::optional<std::string>& gameCenterAchievementId) {
    const Value* previous = _previousValueDict.find(achievementId);
    // A report goes out when the id was never recorded or its recorded value differs. For example,
    // recorded true and called with true sends nothing but still reaches the popup answer.
    if (!previous || previous->boolValue() != obtained) {
        const bool queued = doPostAchievement(achievementId, obtained);
        // Game Center is told even when the service post was not queued; in that case a later call
        // sends to both again.
        if (hasLength(gameCenterAchievementId) && gameCenter_.isGameCenterSupportEnabled())
            gameCenter_.doPostGameCenterAchievement(*gameCenterAchievementId, obtained);
        // Only what was queued counts as reported: anything else is tried again next time.
        if (queued) {
            _previousValueDict.remove(achievementId);
            _previousValueDict.set(achievementId, Value(obtained));
            writeToFile();
        }
    }
    return popupAnswer(achievementId, obtained, description, alwaysPopup);
}

void CCAchievementBuffer::postAchievementProgress(const std::string& achievementId,
                                                  const std::string& gameCenterAchievementId,
                                                  double percentComplete,
                                                  const std::optional<std::string>& description) {
    CCDataStore* store = CCDataStore::sharedInstance();
    // Only exactly 100.0 counts as complete: it drops the token text stored under the Game Center
    // id and reports the achievement obtained. Any other value, including one above 100, goes to
    // Game Center only, as progress.
    if (percentComplete == 100.0) {
        store->removeTextForToken(gameCenterAchievementId);
        postAchievement(achievementId, true, description, false, gameCenterAchievementId);
    } else {
        gameCenter_.doPostGameCenterAchievementProgress(percentComplete, gameCenterAchievementId);
    }
    // The description is stored under the achievement id whatever the percentage.
    if (description) store->setTextForToken(*description, achievementId);
}

bool CCAchievementBuffer::popupAnswer(const std::string& achievementId, bool obtained,
                                      const std::optional<std::string>& description, bool alwaysPopup) {
    const bool alreadyAnswered = _popupDictionary[achievementId].boolValue();
    // A popup is shown only for an obtained achievement whose description is longer than one
    // UTF-16 unit, so a one-letter description shows none.
    if (obtained && description && platform::utf16FromUtf8(*description).size() > 1) {
        // With alwaysPopup the popup shows every time and the mark is neither checked nor set.
        if (alwaysPopup) {
            session_.presentPopupNotification(kPopupTitle, *description);
            return true;
        }
        if (alreadyAnswered) return false;
        session_.presentPopupNotification(kPopupTitle, *description);
        markPopup(achievementId);
        return true;
    }
    // With no popup shown, the result still says whether this is the id's first answer: true once,
    // then false from the mark set below.
    if (alreadyAnswered) return false;
    markPopup(achievementId);
    return true;
}

void CCAchievementBuffer::markPopup(const std::string& achievementId) {
    _popupDictionary.set(achievementId, Value(true));
    writeToFile();
}

bool CCAchievementBuffer::doPostAchievement(const std::string& achievementId, bool obtained) {
    const auto link = CCAbstractServerData::sessionLink();
    std::optional<platform::net::URL> url = report_urls::achievementObtained(
        session_.gameIdentity(), link->serviceBaseURL(), achievementId, obtained);
    // An older report of the id goes only when the new one can take its place.
    if (!url) return false;
    // Older queued posts carrying the same achievementID parameter are dropped first, so only the
    // newest state reaches the service.
    clearPostQueueForAchievementId(achievementId);
    queueNullPost(session_.postManager(), *url);
    // Only the first cached achievement page is dropped, as the removal below passes firstOnly as
    // true.
    clearAchievementsCache();
    return true;
}

void CCAchievementBuffer::postLeaderboardResult(double score, const std::string& leaderboardId,
                                                bool lowestValFirst,
                                                const std::optional<std::string>& gameCenterLeaderboardId,
                                                bool isTimeBased) {
    // Crossing Pacific midnight empties the per-day record, so each time-based board is reset
    // again at its next report.
    if (logTimeAndPassedMidnightPST()) _havePostedThisSessionDict.clear();
    // At the first report of a time-based board in a day, its stored best is forgotten, so that
    // day's first score always posts.
    if (isTimeBased && !_havePostedThisSessionDict.contains(leaderboardId)) {
        _havePostedThisSessionDict.set(leaderboardId, Value(true));
        _previousValueDict.remove(leaderboardId);
    }
    // A stored value that is not a number does not block the report.
    if (const Value* previous = _previousValueDict.find(leaderboardId); previous && previous->isNumber()) {
        const double recorded = previous->doubleValue();
        // A score that is not strictly better is dropped. With lowestValFirst and 12.5 recorded,
        // 12.5 and 13 are dropped but 12.4 posts. The negated comparisons also drop a NaN score.
        if (lowestValFirst ? !(score < recorded) : !(score > recorded)) return;
    }
    const bool queued = doPostLeaderboardResult(score, leaderboardId);
    if (hasLength(gameCenterLeaderboardId) && gameCenter_.isGameCenterSupportEnabled())
        gameCenter_.doPostGameCenterLeaderboardResult(score, *gameCenterLeaderboardId);
    if (queued) {
        _previousValueDict.remove(leaderboardId);
        // The best is stored as a float. A score of 1234567.89 is kept as 1234567.875, and later
        // scores are compared with that rounded value.
        _previousValueDict.set(leaderboardId, Value(static_cast<float>(score)));
        writeToFile();
    }
}

bool CCAchievementBuffer::doPostLeaderboardResult(double score, const std::string& leaderboardId) {
    const auto link = CCAbstractServerData::sessionLink();
    std::optional<platform::net::URL> url =
        report_urls::leaderboardScore(session_.gameIdentity(), link->serviceBaseURL(), leaderboardId, score);
    if (!url) return false;
    clearPostQueueForLeaderboardId(leaderboardId);
    queueNullPost(session_.postManager(), *url);
    clearLeaderboardCacheForLeaderboardId(leaderboardId);
    return true;
}

void CCAchievementBuffer::clearPostQueueForAchievementId(const std::string& achievementId) {
    session_.postManager().clearPostsWithQueryParameter(kAchievementParameter, achievementId);
}

void CCAchievementBuffer::clearPostQueueForLeaderboardId(const std::string& leaderboardId) {
    session_.postManager().clearPostsWithQueryParameter(kLeaderboardParameter, leaderboardId);
}

void CCAchievementBuffer::clearLeaderboardCacheForLeaderboardId(const std::string& leaderboardId) {
    CCFetchManager::sharedInstance()->removeFromTemporaryCache(
        [&](const CCAbstractServerData& data) {
            // Only leaderboard pages with a URL can match. The board is found through the
            // gameConfigID query parameter, compared as text. A URL whose query cannot be parsed
            // matches nothing.
            if (!dynamic_cast<const CCLeaderboardData*>(&data) || !data._url) return false;
            const Value::Dictionary params =
                paramDictionaryFromUrlString(data._url->absoluteString()).value_or(Value::Dictionary{});
            const Value* board = params.find("gameConfigID");
            return board && board->asString() == leaderboardId;
        },
        false);
}

void CCAchievementBuffer::clearAchievementsCache() {
    CCFetchManager::sharedInstance()->removeFromTemporaryCache(
        [](const CCAbstractServerData& data) {
            return dynamic_cast<const CCAchievementData*>(&data) != nullptr;
        },
        true);
}

bool CCAchievementBuffer::logTimeAndPassedMidnightPST() {
    // Today's date is taken in the Pacific zone, so days change at Pacific midnight.
    platform::CalendarDate today = pacificTimeZone().dateAt(platform::CalendarClock::secondsSince1970());
    // The whole date is compared: a run lasting a month to the day still sees the day change.
    const bool passed =
        _lastPostDate && (_lastPostDate->year != today.year || _lastPostDate->month != today.month ||
                          _lastPostDate->day != today.day);
    // The first call has no previous date and returns false. The date is stored on every call, so
    // each day change is reported exactly once.
    _lastPostDate = today;
    return passed;
}

}  // namespace quillet
