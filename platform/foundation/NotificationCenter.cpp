/*
 * Keeps a locked list of shared registrations. A post copies the matching ones while holding the
 * lock, then calls them after releasing it, so a callback may add observers, remove observers or
 * post again without deadlocking. Removal erases a registration and also sets its removed flag. A
 * post that already holds a copy checks that flag before each call.
 */
#include "platform/foundation/NotificationCenter.h"

#include <utility>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: shared objects that last until the program ends stop observing while it ends.
    static NotificationCenter& center = *new NotificationCenter;
    return center;
}

void NotificationCenter::addObserver(const void* observer, std::optional<std::string> name, Object* sender,
                                     Callback callback) {
    // Each registration lives in a shared_ptr, so a post's copy of the target list keeps it alive
    // after removal erases it from registrations_.
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->name = std::move(name);
    registration->sender = sender;
    registration->callback = std::move(callback);
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
}

void NotificationCenter::removeObserver(const void* observer) {
    removeMatching([observer](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::optional<std::string>& name,
                                        Object* sender) {
    removeMatching([&](const Registration& r) {
        // A missing name or sender in the request matches any. Otherwise the optionals compare
        // equal only when both hold the same string, so a request that gives a name never removes
        // a registration made with no name.
        return r.observer == observer && (!name || r.name == name) && (!sender || r.sender == sender);
    });
}

void NotificationCenter::removeMatching(const std::function<bool(const Registration&)>& matches) {
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        if (!matches(*registration)) return false;
        // A post in progress may hold it: the flag keeps it from being called.
        registration->removed = true;
        return true;
    });
}

void NotificationCenter::postNotification(const Notification& notification) {
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            // A registration without a name or sender acts as a wildcard. For example, one made
            // with name nullopt and sender S gets every notification posted with sender S,
            // whatever its name.
            const bool nameMatches = !registration->name || *registration->name == notification.name;
            const bool senderMatches = !registration->sender || registration->sender == notification.sender;
            if (nameMatches && senderMatches) targets.push_back(registration);
        }
    }
    for (const auto& registration : targets)
        if (!registration->removed) registration->callback(notification);
}

void NotificationCenter::postNotification(const std::string& name, Object* sender, Value userInfo) {
    postNotification(Notification{name, sender, std::move(userInfo)});
}

}  // namespace platform
