#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class Object;

struct Notification {
    std::string name;
    /// The object the notification is about, or nullptr; not retained.
    Object* sender = nullptr;
    Value userInfo;
};

/// Delivers notifications to the observers registered for their name and sender, synchronously on
/// the posting thread, in registration order. Observers and senders are identities only: nothing
/// is retained, so an observer removes itself before it goes away.
/// Threads: every call is safe from any thread; an observer runs on the posting thread.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    /// No name: every notification of the sender; no sender (nullptr): that name from any sender.
    void addObserver(const void* observer, std::optional<std::string> name, Object* sender,
                     Callback callback);
    /// Every registration of the observer.
    void removeObserver(const void* observer);
    /// The observer's registrations that match: no name or no sender matches every name or sender.
    void removeObserver(const void* observer, const std::optional<std::string>& name, Object* sender);

    /// Observers added while it is delivered miss this notification; those removed are not called.
    void postNotification(const Notification& notification);
    void postNotification(const std::string& name, Object* sender = nullptr, Value userInfo = Value());

private:
    struct Registration {
        const void* observer;
        std::optional<std::string> name;
        Object* sender;
        Callback callback;
        std::atomic<bool> removed{false};
    };

    void removeMatching(const std::function<bool(const Registration&)>& matches);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace platform
