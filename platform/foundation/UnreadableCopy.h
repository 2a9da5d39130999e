#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace platform {

/// The policy for a saved file that cannot be read: before anything writes over it, it is copied
/// beside itself as "<path>.unreadable-<UTC date and time>" ("-2", "-3"... when that name is taken),
/// so what it held is never lost. What no store reads (a file past the largest saved file's limit,
/// a FIFO, a link, a device) is moved there instead, as it is, with nothing read or written. True
/// when it was kept (where, in `copy`) or the file is no longer there (`copy` empty); false with the
/// reason in `error` when it could not be kept (a folder cannot), and then nothing may write over it.
[[nodiscard]] bool keepUnreadableCopy(const std::string& path, std::string* copy, std::string* error);

/// A store's saved file under that policy: once found unreadable, it stands in the way of every
/// write over it until its copy is kept.
/// Threads: every call is safe from any thread.
class UnreadableFileGuard {
public:
    explicit UnreadableFileGuard(std::string path) : path_(std::move(path)) {}
    UnreadableFileGuard(const UnreadableFileGuard&) = delete;
    UnreadableFileGuard& operator=(const UnreadableFileGuard&) = delete;

    const std::string& path() const { return path_; }

    /// The file could not be read: keeps its copy now, as clearToWrite does.
    [[nodiscard]] bool found(std::string* note);
    /// Whether a write may replace the file: true when nothing unreadable is in the way or its copy
    /// was made now, false while no copy can be made. `note` gets a line for the caller's log when
    /// something happened ("kept the unreadable file as <copy>", or why no copy could be kept and
    /// so nothing is saved over it) and is emptied otherwise.
    [[nodiscard]] bool clearToWrite(std::string* note);

private:
    const std::string path_;
    std::mutex mutex_;
    bool inTheWay_ = false;  // found unreadable and not yet copied aside
};

}  // namespace platform
