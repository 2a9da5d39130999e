#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UnreadableCopy.h"
#include "platform/foundation/Value.h"

namespace platform {

/// The user's preferences: values under string keys kept in one property-list file, read on first
/// use and written whole by synchronize(). A file that cannot be read is logged and treated as
/// empty; a copy of it is kept beside it (the file's name + ".unreadable-" + the UTC date and time)
/// so the values it held can still be recovered, and it is left alone until the program changes
/// something. Without such a copy nothing is written over it.
/// Threads: every call is safe from any thread. The first synchronizeInBackground starts a writer
/// thread of the object's own, joined (after its last write) when the object goes. Lock order:
/// writeMutex_ before mutex_; writerMutex_ is taken alone.
class Preferences {
public:
    explicit Preferences(std::string path);
    ~Preferences();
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
    /// Waits for the writes handed to the writer thread first.
    bool synchronize();
    /// What synchronize does, with the write on the writer thread: the values are taken now, and the
    /// call returns without waiting for the disk. Snapshots handed over while the writer is busy are
    /// written as one, the latest. `done`, if given, runs on the calling thread's run loop once the
    /// write is over, with what synchronize would have answered.
    void synchronizeInBackground(std::function<void(bool saved)> done = {});
    /// Waits until every write handed to the writer thread is over (on disk, or failed).
    void waitForWrites();

private:
    /// The values as they are now, numbered by the changes they hold.
    struct Snapshot {
        Value values;
        std::uint64_t changes = 0;
    };
    /// A report of the writer thread's to the loop that asked for the write.
    struct WriteReport {
        std::shared_ptr<RunLoop::Reference> loop;
        std::function<void(bool)> done;
    };

    void loadIfNeeded();
    /// The values to write, or nullopt: nothing changed since the last write (`blocked` false), or an
    /// unreadable file is in the way (`blocked` true).
    std::optional<Snapshot> takeSnapshot(bool* blocked);
    /// Writes the snapshot, unless a newer one is on disk already; writeMutex_ held.
    bool writeSnapshot(const Snapshot& snapshot);
    void runWriter();

    const std::string path_;
    std::mutex mutex_;       // guards the values and the change counters
    std::mutex writeMutex_;  // orders whole-file writes so an older snapshot never lands last
    bool loaded_ = false;
    UnreadableFileGuard unreadableFile_;
    bool failing_ = false;  // the last write failed (guarded by writeMutex_)
    Value::Dictionary values_;
    std::uint64_t changes_ = 0;
    std::uint64_t savedChanges_ = 0;

    std::mutex writerMutex_;  // guards the writer's fields below
    std::condition_variable writerChanged_;
    std::optional<Snapshot> pending_;   // handed over, not yet taken by the writer
    std::vector<WriteReport> reports_;  // for the pending snapshot
    bool writing_ = false;              // the writer holds a snapshot it has not finished
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace platform
