#include "platform/foundation/SavedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/Failure.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

/// Closes a descriptor when it goes.
class SavedFileDescriptor {
public:
    explicit SavedFileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~SavedFileDescriptor() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    SavedFileDescriptor(const SavedFileDescriptor&) = delete;
    SavedFileDescriptor& operator=(const SavedFileDescriptor&) = delete;
    int get() const { return descriptor_; }

private:
    const int descriptor_;
};

}  // namespace

std::optional<std::string> readSavedFile(const std::string& path, std::size_t limit, std::string* error) {
    using Bytes = std::optional<std::string>;
    // Not blocking: opening a FIFO waits for a writer otherwise.
    const SavedFileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return fail<Bytes>(error, "cannot open " + path + ": " + std::strerror(errno));
    struct stat status {};
    if (fstat(file.get(), &status) != 0)
        return fail<Bytes>(error, "cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return fail<Bytes>(error, path + " is not a regular file");
    if (std::size_t(status.st_size) > limit)
        return fail<Bytes>(error, path + " holds " + std::to_string(status.st_size) +
                                      " bytes, more than the " + std::to_string(limit) +
                                      " a file of its kind may");
    std::string bytes;
    bytes.reserve(std::size_t(status.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail<Bytes>(error, "cannot read " + path + ": " + std::strerror(errno));
        if (got == 0) return bytes;
        // It may have grown since it was looked at.
        if (bytes.size() + std::size_t(got) > limit)
            return fail<Bytes>(error, path + " grew past the " + std::to_string(limit) +
                                          " bytes a file of its kind may hold");
        bytes.append(chunk, std::size_t(got));
    }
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
