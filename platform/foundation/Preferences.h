#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/UnreadableCopy.h"
#include "platform/foundation/Value.h"

namespace platform {

/// The user's preferences: values under string keys kept in one property-list file, read on first
/// use and written whole by synchronize(). A file that cannot be read is logged and treated as
/// empty; a copy of it is kept beside it (the file's name + ".unreadable-" + the UTC date and time)
/// so the values it held can still be recovered, and it is left alone until the program changes
/// something. Without such a copy nothing is written over it.
/// Threads: every call is safe from any thread. Lock order: writeMutex_ before mutex_.
class Preferences {
public:
    explicit Preferences(std::string path);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The shared preferences at FileLocations::preferencesPath(), created on first use.
    static Preferences& standard();
    /// Writes the shared preferences' changes and forgets them: the next standard() reads the
    /// file again (from the path set then). References taken before are no longer valid.
    static void resetStandard();

    const std::string& path() const { return path_; }

    /// The value under key, or null.
    Value objectForKey(const std::string& key);
    /// A string, or the text of a number or boolean ("1"); nullopt for anything else, missing
    /// included (so it also tells whether a flag was ever saved).
    std::optional<std::string> stringForKey(const std::string& key);
    std::int64_t integerForKey(const std::string& key);
    float floatForKey(const std::string& key);
    double doubleForKey(const std::string& key);
    bool boolForKey(const std::string& key);

    /// Stores a value (null removes the key). A value with no property-list form raises
    /// NSInvalidArgumentException.
    void setObject(const std::string& key, Value value);
    void removeObjectForKey(const std::string& key);

    /// Writes the file atomically when something changed since the last write. Returns false
    /// (and logs why) when the write failed, or when an unreadable file is in the way and no copy of
    /// it could be kept; the changes are then kept for the next attempt. Writes that keep failing
    /// are logged once, as a warning naming the file and the reason, and the first that succeeds
    /// after them once more.
    bool synchronize();

private:
    void loadIfNeeded();

    const std::string path_;
    std::mutex mutex_;       // guards the values and the change counters
    std::mutex writeMutex_;  // orders whole-file writes so an older snapshot never lands last
    bool loaded_ = false;
    UnreadableFileGuard unreadableFile_;
    bool failing_ = false;  // the last write failed (guarded by writeMutex_)
    Value::Dictionary values_;
    std::uint64_t changes_ = 0;
    std::uint64_t savedChanges_ = 0;
};

}  // namespace platform
