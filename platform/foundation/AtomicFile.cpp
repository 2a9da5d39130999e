#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Failure.h"
#include "platform/foundation/Format.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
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

    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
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
