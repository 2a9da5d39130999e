/*
 * Reads a saved file whole into memory under a byte limit, refusing anything but a regular file,
 * and can parse those bytes as a property list. readSavedFile opens the path without blocking and
 * hands the descriptor to readOpenSavedFile, which checks the file's type and size before reading.
 * The descriptor is closed whatever the outcome. readSavedPropertyList reads through
 * readSavedFile, so both keep the same limits and the same error reports.
 */
#include "platform/foundation/SavedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/foundation/Failure.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

/// What readSavedFile answers, from the file open as `file`.
std::optional<std::string> readOpenSavedFile(int file, const std::string& path, std::size_t limit,
                                             std::string* error) {
    using Bytes = std::optional<std::string>;
    struct stat status {};
    // Checked on the open descriptor rather than on the path, so the type and size describe the
    // very file that is then read.
    if (fstat(file, &status) != 0)
        return fail<Bytes>(error, "cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return fail<Bytes>(error, path + " is not a regular file");
    // Refused before anything is allocated: with a 4 MiB limit, a 5 MiB file fails here without a
    // byte read.
    if (std::size_t(status.st_size) > limit)
        return fail<Bytes>(error, path + " holds " + std::to_string(status.st_size) +
                                      " bytes, more than the " + std::to_string(limit) +
                                      " a file of its kind may");
    // Read in place, with room for one byte more than it held: a byte there says it grew since it
    // was looked at.
    std::string bytes(std::size_t(status.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        // A full buffer doubles, capped at one byte past the limit: a file seen as 10 bytes under
        // a limit of 100 grows from 11 to 22, then 44, 88 and at most 101.
        if (filled == bytes.size()) bytes.resize(std::min(limit + 1, bytes.size() * 2));
        const ssize_t got = read(file, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail<Bytes>(error, "cannot read " + path + ": " + std::strerror(errno));
        // End of file: the string is trimmed to what was read, which also covers a file that
        // shrank since fstat.
        if (got == 0) {
            bytes.resize(filled);
            return bytes;
        }
        filled += std::size_t(got);
        if (filled > limit)
            return fail<Bytes>(error, path + " grew past the " + std::to_string(limit) +
                                          " bytes a file of its kind may hold");
    }
}

}  // namespace

std::optional<std::string> readSavedFile(const std::string& path, std::size_t limit, std::string* error) {
    // Not blocking: opening a FIFO waits for a writer otherwise.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return fail<std::optional<std::string>>(error, "cannot open " + path + ": " + std::strerror(errno));
    std::optional<std::string> bytes = readOpenSavedFile(file, path, limit, error);
    close(file);
    return bytes;
}

std::optional<Value> readSavedPropertyList(const std::string& path, std::size_t limit, std::string* error) {
    const std::optional<std::string> bytes = readSavedFile(path, limit, error);
    if (!bytes) return std::nullopt;
    std::string reason;
    std::optional<Value> value = PropertyList::fromData(*bytes, &reason);
    if (!value) return fail<std::optional<Value>>(error, path + ": " + reason);
    return value;
}

}  // namespace platform
