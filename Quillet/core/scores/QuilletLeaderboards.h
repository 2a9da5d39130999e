#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/URL.h"

namespace quillet {

template <class T>
class CCSharedInstance;

/// Told when a leaderboard document arrives, once for each part it holds.
class QuilletLeaderboardDelegate {
public:
    virtual ~QuilletLeaderboardDelegate() = default;
    /// `type` is the leaderboard type (0 for an unknown one); `category` the part's bit (see
    /// QuilletLeaderboards::categoriesToGet); the current user's entry comes as a one-entry array.
    virtual void quilletLeaderboardUpdated(const std::string& /*leaderboardId*/, int /*type*/,
                                           const platform::Value::Array& /*entries*/, int /*category*/) {}
};

/// The service's leaderboard documents: their signed URLs, downloads through the fetch manager and
/// the entries they hold. Needs a running session (CCScoresSession::shared); without one every
/// request is refused (logged) and nothing is cached.
/// Threads: main thread only, but for sharedInstance and releaseSharedInstance.
class QuilletLeaderboards {
public:
    // The leaderboard types.
    static constexpr int kGlobal = 0;
    // The parts of a document a request asks for.
    static constexpr int kTopEntries = 1;
    static constexpr int kFriends = 2;
    static constexpr int kRandomEntries = 4;
    static constexpr int kCurrentUser = 8;

    static QuilletLeaderboards* sharedInstance();
    static void releaseSharedInstance();

    /// "global", "national", "local", "thismonth", "lastmonth", "thisweek", "lastweek", "today",
    /// "yesterday", "thishour", "lasthour" for 0 to 10; nullopt for any other number.
    static std::optional<std::string> stringForLeaderboardType(int type);
    /// The type of a name, -1 for none.
    static int leaderboardTypeFromString(const std::string& name);

    /// The signed document URL for the parts of categoriesToGet.
    std::optional<platform::net::URL> urlForLeaderboardID(const std::string& leaderboardId, int type) const;
    /// The cached document, or nullopt; with `force` given, a missing document is also downloaded.
    std::optional<platform::Value::Dictionary> dataForLeaderboardID(const std::string& leaderboardId,
                                                                    int type) const;
    std::optional<platform::Value::Dictionary> dataForLeaderboardID(const std::string& leaderboardId,
                                                                    int type, bool force);
    /// Downloads the document unless one is cached; forced, a cached one is replaced when the last
    /// arrived more than 30 minutes ago.
    void downloadLeaderboardDataForID(const std::string& leaderboardId, int type = kGlobal,
                                      bool force = false);

    /// One part of the cached document (asking for that part alone when it is missing or forced).
    std::optional<platform::Value> top20EntriesForLeaderboardID(const std::string& leaderboardId,
                                                                int type = kGlobal, bool force = false);
    std::optional<platform::Value> top20FriendsForLeaderboardID(const std::string& leaderboardId,
                                                                int type = kGlobal, bool force = false);
    std::optional<platform::Value> random20ForLeaderboardID(const std::string& leaderboardId,
                                                            int type = kGlobal, bool force = false);
    std::optional<platform::Value> currentUserEntryForLeaderboardID(const std::string& leaderboardId,
                                                                    int type = kGlobal, bool force = false);

    // Readers of one entry: nullopt, -1 or 0 for a missing entry or a value of another kind.
    static std::optional<std::string> userIdForLeaderboardEntry(const platform::Value& entry);
    static std::optional<std::string> usernameForLeaderboardEntry(const platform::Value& entry);
    static int positionForLeaderboardEntry(const platform::Value& entry);
    static std::optional<std::string> percentileRankForLeaderboardEntry(const platform::Value& entry);
    static double scoreForLeaderboardEntry(const platform::Value& entry);
    static double timeForLeaderboardEntry(const platform::Value& entry) {
        return scoreForLeaderboardEntry(entry);
    }

    int categoriesToGet() const { return categoriesToGet_; }
    void setCategoriesToGet(int categories) { categoriesToGet_ = categories; }
    QuilletLeaderboardDelegate* delegate() const { return delegate_; }
    /// Not retained.
    void setDelegate(QuilletLeaderboardDelegate* delegate) { delegate_ = delegate; }

private:
    friend class CCSharedInstance<QuilletLeaderboards>;
    QuilletLeaderboards() = default;
    ~QuilletLeaderboards();

    std::optional<platform::Value> part(const std::string& leaderboardId, int type, bool force, int category,
                                        const char* key);
    void fetchUpdateNotification(const platform::Notification& notification);

    int categoriesToGet_ = 0;
    QuilletLeaderboardDelegate* delegate_ = nullptr;
};

}  // namespace quillet
