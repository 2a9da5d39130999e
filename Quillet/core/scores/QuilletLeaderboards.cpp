/*
 * Resolves leaderboard documents for the running session. Each request builds a URL from the game
 * identity, the service base URL, the leaderboard id, the type name and the current category bits,
 * and looks the document up under that URL. A download is queued when the document is missing or a
 * forced refresh is due. Arrival notifications stamp the leaderboard in the session's leaderboard
 * buffer and hand each part of the document to the delegate. The per-part getters narrow
 * categoriesToGet_ for one request and then restore it, so that the URL, and so the cached
 * document, names that part alone.
 */
#include "Quillet/core/scores/QuilletLeaderboards.h"

#include <array>

#include "Quillet/core/scores/CCDocumentFetch.h"
#include "Quillet/core/scores/CCLeaderboardBuffer.h"
#include "Quillet/core/scores/CCReportURLs.h"
#include "Quillet/core/scores/CCScoresSession.h"
#include "Quillet/core/scores/CCSharedInstance.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/session/CCUrlParameters.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Value;

namespace {
// A type number is its index here, so the order must stay in step with kGlobal being 0 and with
// the names listed in the header.
constexpr std::array<const char*, 11> kTypeNames = {"global",    "national", "local",    "thismonth",
                                                    "lastmonth", "thisweek", "lastweek", "today",
                                                    "yesterday", "thishour", "lasthour"};
/// A forced download replaces a cached document only when the last arrived longer ago than this.
constexpr double kForcedRefreshSeconds = 1800;

/// The parts of a document, in the order they are delivered.
struct Part {
    int category;
    const char* key;
};
// The getters pick parts by position 0 to 3, and fetchUpdateNotification delivers parts in this
// order; the categories are the single-bit constants 1, 2, 4 and 8.
constexpr Part kParts[] = {{QuilletLeaderboards::kTopEntries, "top20"},
                           {QuilletLeaderboards::kFriends, "top20_friends"},
                           {QuilletLeaderboards::kRandomEntries, "top20_random"},
                           {QuilletLeaderboards::kCurrentUser, "user"}};

// Never destroyed: an instance left at exit must not outlive the notification centre it watches.
CCSharedInstance<QuilletLeaderboards>& sharedLeaderboards = *new CCSharedInstance<QuilletLeaderboards>;

// Logs on every call made without a session, then answers nullptr so callers stop there.
CCScoresSession* runningSession() {
    CCScoresSession* session = CCScoresSession::shared();
    if (!session) platform::logMessage("Quillet Error: leaderboards need a running session");
    return session;
}
}  // namespace

QuilletLeaderboards* QuilletLeaderboards::sharedInstance() { return sharedLeaderboards.get(); }

void QuilletLeaderboards::releaseSharedInstance() { sharedLeaderboards.release(); }

QuilletLeaderboards::~QuilletLeaderboards() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::optional<std::string> QuilletLeaderboards::stringForLeaderboardType(int type) {
    // The int cast keeps the comparison signed, so a negative type gives nullopt instead of
    // wrapping to a large index.
    if (type < 0 || type >= static_cast<int>(kTypeNames.size())) return std::nullopt;
    return kTypeNames[static_cast<std::size_t>(type)];
}

// Exact, case-sensitive linear search; "Global" gives -1.
int QuilletLeaderboards::leaderboardTypeFromString(const std::string& name) {
    for (std::size_t type = 0; type < kTypeNames.size(); ++type)
        if (name == kTypeNames[type]) return static_cast<int>(type);
    return -1;
}

std::optional<platform::net::URL> QuilletLeaderboards::urlForLeaderboardID(const std::string& leaderboardId,
                                                                           int type) const {
    CCScoresSession* session = runningSession();
    if (!session) return std::nullopt;
    // An unknown type contributes an empty type name. The current categoriesToGet_ goes into the
    // URL, so each category set has its own cache entry.
    return report_urls::leaderboardData(session->gameIdentity(),
                                        CCAbstractServerData::sessionLink()->serviceBaseURL(), leaderboardId,
                                        stringForLeaderboardType(type).value_or(""), categoriesToGet_);
}

std::optional<Value::Dictionary> QuilletLeaderboards::dataForLeaderboardID(const std::string& leaderboardId,
                                                                           int type) const {
    const std::optional<platform::net::URL> url = urlForLeaderboardID(leaderboardId, type);
    // Without a URL (no session) there is nothing to look up.
    const CCAbstractServerData* document = url ? fetchedDocument(url->absoluteString()) : nullptr;
    if (!document) return std::nullopt;
    return document->_mainDataDictionary;
}

std::optional<Value::Dictionary> QuilletLeaderboards::dataForLeaderboardID(const std::string& leaderboardId,
                                                                           int type, bool force) {
    // A missing document is downloaded whatever `force` says; with nothing cached, the flag has no
    // effect in downloadLeaderboardDataForID.
    std::optional<Value::Dictionary> data = dataForLeaderboardID(leaderboardId, type);
    if (!data) downloadLeaderboardDataForID(leaderboardId, type, force);
    return data;
}

void QuilletLeaderboards::downloadLeaderboardDataForID(const std::string& leaderboardId, int type,
                                                       bool force) {
    // The cached check is made before the URL is needed, using the same URL the download would
    // use.
    const bool cached = dataForLeaderboardID(leaderboardId, type).has_value();
    const std::optional<platform::net::URL> url = urlForLeaderboardID(leaderboardId, type);
    if (!url) return;
    if (cached) {
        if (!force) return;
        // A leaderboard that was never stamped counts as arrived at 0, so a forced refresh of it
        // always goes ahead. For example, stamped at 1000: at 2500 the check 2500 <= 2800 holds
        // and nothing happens; at 3000 a new download starts.
        const double arrived =
            CCScoresSession::shared()->leaderboardBuffer().timestampForLeaderboard(leaderboardId).value_or(0);
        if (platform::CalendarClock::secondsSince2001() <= arrived + kForcedRefreshSeconds) return;
    }
    // The Ref holds the new document while queueDocumentFetch is handed the raw pointer and the
    // callback that handles its notifications.
    auto document = platform::Ref<CCLeaderboardData>::adopt(new CCLeaderboardData);
    document->initWithUrl(url);
    queueDocumentFetch(document.get(), this, [this](const platform::Notification& notification) {
        fetchUpdateNotification(notification);
    });
}

std::optional<Value> QuilletLeaderboards::part(const std::string& leaderboardId, int type, bool force,
                                               int category, const char* key) {
    // The caller's category setting is saved so the narrowed setting lasts only for this lookup
    // and download.
    const int saved = categoriesToGet_;
    categoriesToGet_ = category;
    const std::optional<Value::Dictionary> data = dataForLeaderboardID(leaderboardId, type);
    // A cached document that lacks the part's key counts as missing and triggers a download for
    // that part.
    const Value* value = data ? data->find(key) : nullptr;
    std::optional<Value> found = value ? std::optional(*value) : std::nullopt;
    // The URL asks for this part alone while the category is set.
    if (!found || force) downloadLeaderboardDataForID(leaderboardId, type, force);
    // The setting is restored only after the download, so the queued URL names the part alone.
    categoriesToGet_ = saved;
    return found;
}

std::optional<Value> QuilletLeaderboards::top20EntriesForLeaderboardID(const std::string& leaderboardId,
                                                                       int type, bool force) {
    // Each getter passes one row of kParts; a forced call re-checks the download even when the
    // part was found, and still answers the cached value.
    return part(leaderboardId, type, force, kParts[0].category, kParts[0].key);
}

std::optional<Value> QuilletLeaderboards::top20FriendsForLeaderboardID(const std::string& leaderboardId,
                                                                       int type, bool force) {
    return part(leaderboardId, type, force, kParts[1].category, kParts[1].key);
}

std::optional<Value> QuilletLeaderboards::random20ForLeaderboardID(const std::string& leaderboardId, int type,
                                                                   bool force) {
    return part(leaderboardId, type, force, kParts[2].category, kParts[2].key);
}

std::optional<Value> QuilletLeaderboards::currentUserEntryForLeaderboardID(const std::string& leaderboardId,
                                                                           int type, bool force) {
    return part(leaderboardId, type, force, kParts[3].category, kParts[3].key);
}

std::optional<std::string> QuilletLeaderboards::userIdForLeaderboardEntry(const Value& entry) {
    const Value& id = entry["quilletplayerid"];
    // A null field gives nullopt; any other kind is converted by stringValue.
    if (id.isNull()) return std::nullopt;
    return id.stringValue();
}

std::optional<std::string> QuilletLeaderboards::usernameForLeaderboardEntry(const Value& entry) {
    const Value& name = entry["username"];
    if (name.isNull()) return std::nullopt;
    return name.stringValue();
}

int QuilletLeaderboards::positionForLeaderboardEntry(const Value& entry) {
    const Value& position = entry["position"];
    // Only a string position is parsed, so "12" gives 12, while a numeric 12 gives -1.
    return position.isString() ? position.intValue() : -1;
}

std::optional<std::string> QuilletLeaderboards::percentileRankForLeaderboardEntry(const Value& entry) {
    const Value& percentile = entry["percentile"];
    // A percentile of any kind other than string gives nullopt.
    if (!percentile.isString()) return std::nullopt;
    return percentile.asString();
}

double QuilletLeaderboards::scoreForLeaderboardEntry(const Value& entry) {
    // Times are read from this same field by timeForLeaderboardEntry.
    return entry["score"].doubleValue();
}

void QuilletLeaderboards::fetchUpdateNotification(const platform::Notification& notification) {
    platform::AutoreleasePool pool;
    const std::string url = notification.userInfo["url"].stringValue();
    // An unparseable URL yields empty parameters, so the missing gameConfigID check below ends
    // handling.
    const Value::Dictionary params = paramDictionaryFromUrlString(url).value_or(Value::Dictionary{});
    const Value* leaderboardId = params.find("gameConfigID");
    // Only notifications for a leaderboard URL with status 1 are handled.
    if (!leaderboardId || notification.userInfo["status"].intValue() != 1) return;
    CCScoresSession* session = runningSession();
    if (!session) return;
    const CCAbstractServerData* document = fetchedDocument(url);
    // The stamp is set before the document and delegate checks, so the 30-minute window of forced
    // refreshes restarts even when there is no delegate to tell.
    session->leaderboardBuffer().setTimestampForLeaderboard(leaderboardId->asString());
    if (!document || !document->_mainDataDictionary || !delegate_) return;
    // An unknown or missing type name gives -1, which is raised to 0, the global type the delegate
    // documentation promises.
    const int type = std::max(leaderboardTypeFromString(params["type"].stringValue()), 0);
    const Value::Dictionary data = *document->_mainDataDictionary;
    for (const Part& part : kParts) {
        const Value* value = data.find(part.key);
        if (!value) continue;
        // The current user's entry is wrapped as a one-entry array, other parts that are not
        // arrays are delivered as empty arrays, and absent parts are skipped entirely.
        const Value::Array entries = part.category == kCurrentUser ? Value::Array{*value}
                                     : value->isArray()            ? value->asArray()
                                                                   : Value::Array{};
        delegate_->quilletLeaderboardUpdated(leaderboardId->asString(), type, entries, part.category);
    }
}

}  // namespace quillet
