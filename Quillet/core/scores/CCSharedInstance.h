#pragma once

#include <memory>
#include <mutex>

namespace quillet {

/// The one instance of a public singleton of the library: created on first use under a lock, and
/// released on request. `T` makes this a friend to keep its constructor and destructor private.
template <class T>
class CCSharedInstance {
public:
    T* get() {
        std::lock_guard lock(mutex_);
        if (!instance_) instance_.reset(new T);
        return instance_.get();
    }
    /// The instance, or nullptr when none is made.
    T* existing() {
        std::lock_guard lock(mutex_);
        return instance_.get();
    }
    void release() {
        std::lock_guard lock(mutex_);
        instance_.reset();
    }

private:
    struct Deleter {
        void operator()(T* instance) const { delete instance; }
    };
    std::mutex mutex_;
    std::unique_ptr<T, Deleter> instance_;
};

}  // namespace quillet
