#include "platform/foundation/UnreadableCopy.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/Failure.h"
#include "platform/foundation/SavedFile.h"

namespace platform {

namespace {
/// "20261212-164647": now in UTC, for names a person can sort and read.
std::string unreadableCopyDateNow() {
    const std::time_t now = static_cast<std::time_t>(CalendarClock::secondsSince1970());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}
}  // namespace

bool keepUnreadableCopy(const std::string& path, std::string* copy, std::string* error) {
    namespace fs = std::filesystem;
    copy->clear();
    std::error_code failure;
    // The entry itself, not what a link names: a link is kept aside as it is.
    const fs::file_status status = fs::symlink_status(path, failure);
    if (!fs::exists(status)) return true;  // gone meanwhile: nothing left to lose
    // A file of a size the stores read is copied; anything else (a larger file, a FIFO, a link, a
    // device) is moved aside as it is, with nothing read or written. A folder is neither.
    const bool copied =
        fs::is_regular_file(status) && fs::file_size(path, failure) <= savedFileLimit::kLargest;
    const std::string stem = path + ".unreadable-" + unreadableCopyDateNow();
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string candidate = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (copied) {
            if (fs::exists(fs::symlink_status(candidate, failure))) continue;
            if (!fs::copy_file(path, candidate, fs::copy_options::none, failure)) break;
        } else if (fs::is_directory(status)) {
            return fail(error, "it is a folder");
        } else if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) continue;
            if (errno == ENOENT) return true;  // gone meanwhile
            return fail(error, std::strerror(errno));
        }
        *copy = candidate;
        return true;
    }
    return fail(error, failure ? failure.message() : std::string("too many copies"));
}

bool UnreadableFileGuard::found(std::string* note) {
    {
        std::lock_guard lock(mutex_);
        inTheWay_ = true;
    }
    return clearToWrite(note);
}

bool UnreadableFileGuard::clearToWrite(std::string* note) {
    std::lock_guard lock(mutex_);
    note->clear();
    if (!inTheWay_) return true;
    std::string copy, error;
    if (!keepUnreadableCopy(path_, &copy, &error)) {
        *note = "cannot keep a copy of the unreadable file " + path_ + " (" + error +
                "); nothing is saved over it";
        return false;
    }
    inTheWay_ = false;
    if (!copy.empty()) *note = "kept the unreadable file as " + copy;
    return true;
}

}  // namespace platform
