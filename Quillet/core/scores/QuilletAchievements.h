#pragma once

#include <optional>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/URL.h"

namespace quillet {

template <class T>
class CCSharedInstance;

/// Told when the achievements document arrives.
class QuilletAchievementDelegate {
public:
    virtual ~QuilletAchievementDelegate() = default;
    virtual void quilletAchievementsUpdated(const platform::Value& /*achievements*/) {}
};

/// The service's document of the player's achievements, fetched through the fetch manager. Needs a
/// running session, as QuilletLeaderboards does.
/// Threads: main thread only, but for sharedInstance and releaseSharedInstance.
class QuilletAchievements {
public:
    static QuilletAchievements* sharedInstance();
    static void releaseSharedInstance();

    std::optional<platform::net::URL> urlForAchievements() const;
    /// The cached document; else a download starts and an empty document is answered.
    platform::Value::Dictionary dataForAchievements();
    /// The document's "achievements".
    platform::Value getAchievementsUnlocked();

    QuilletAchievementDelegate* delegate() const { return delegate_; }
    /// Not retained.
    void setDelegate(QuilletAchievementDelegate* delegate) { delegate_ = delegate; }

private:
    friend class CCSharedInstance<QuilletAchievements>;
    QuilletAchievements() = default;
    ~QuilletAchievements();

    void fetchUpdateNotification(const platform::Notification& notification);

    QuilletAchievementDelegate* delegate_ = nullptr;
};

}  // namespace quillet
