#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/foundation/Failure.h"
#include "platform/foundation/Format.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

/// The temporaries this process is writing now: a write of the same file leaves them alone.
std::mutex writingMutex;
std::set<std::string> writing;

/// Keeps a temporary in `writing` while it lives.
class WritingTemporary {
public:
    explicit WritingTemporary(std::string path) : path_(std::move(path)) {
        std::lock_guard lock(writingMutex);
        fd_ = ::mkstemp(path_.data());
        if (fd_ >= 0) writing.insert(path_);
    }
    ~WritingTemporary() {
        std::lock_guard lock(writingMutex);
        writing.erase(path_);
    }
    WritingTemporary(const WritingTemporary&) = delete;
    WritingTemporary& operator=(const WritingTemporary&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

/// The name of a temporary of the file named `target`, with mkstemp's six places: hidden, and marked
/// as ours, so that no file a user named alike is ever taken for one.
std::string temporaryNameOf(const std::string& target) { return "." + target + ".saving-XXXXXX"; }

/// Whether `name` is a temporary of the file named `target`: its temporary name with six letters or
/// digits in mkstemp's places.
bool isTemporaryOf(const std::string& name, const std::string& target) {
    const std::string pattern = temporaryNameOf(target);
    const std::size_t stem = pattern.size() - 6;
    if (name.size() != pattern.size() || name.compare(0, stem, pattern, 0, stem) != 0) return false;
    for (std::size_t i = stem; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

/// Removes what writes of the same file left when they were killed before their rename.
void removeStaleTemporaries(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    std::error_code error;
    std::lock_guard lock(writingMutex);
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& found = entry->path();
        if (isTemporaryOf(found.filename().string(), name) && !writing.contains(found.string()))
            ::unlink(found.c_str());
    }
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error, unsigned mode) {
    const fs::path target(path);
    std::error_code folderError;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), folderError);
    if (folderError)
        return fail(
            error, format("cannot create the folder of %s: %s", path.c_str(), folderError.message().c_str()));

    removeStaleTemporaries(target);
    const WritingTemporary writingTemporary(
        (target.parent_path() / temporaryNameOf(target.filename().string())).string());
    const std::string& temporary = writingTemporary.path();
    const int fd = writingTemporary.fd();
    if (fd < 0)
        return fail(error, format("cannot create a file beside %s: %s", path.c_str(), std::strerror(errno)));
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return fail(error,
                    format("cannot write %s: %s", path.c_str(), std::strerror(written ? errno : writeErrno)));
    }
    // mkstemp makes the file private; it gets the asked permissions before it takes the name.
    ::chmod(temporary.c_str(), static_cast<mode_t>(mode));
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temporary.c_str());
        return fail(error, format("cannot replace %s: %s", path.c_str(), std::strerror(renameErrno)));
    }
    // Make the rename itself durable; the data is already on disk either way.
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

}  // namespace platform
