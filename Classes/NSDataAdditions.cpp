#include "Classes/NSDataAdditions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/bytes/Base64.h"
#include "platform/bytes/Compression.h"

namespace vantorals {

namespace {

using platform::bytes::Wrapper;

std::string_view asText(const NSDataAdditions::Data& data) {
    return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
}

std::optional<NSDataAdditions::Data> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // A regular file is read into a buffer of its length, in one piece: one byte more, so that the
    // read that finds its end needs no room of its own. A file with no length to tell (a pipe, a
    // file of /proc) or one that grew meanwhile is read on into a buffer that doubles.
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    constexpr std::size_t kFirstBlock = std::size_t(1) << 16;
    NSDataAdditions::Data data(sized ? std::size_t(info.st_size) + 1 : kFirstBlock);
    std::size_t size = 0;
    for (;;) {
        if (size == data.size()) data.resize(2 * size);
        const ssize_t got = ::read(fd, data.data() + size, data.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(fd);
            if (got < 0) return std::nullopt;
            break;
        }
        size += std::size_t(got);
    }
    data.resize(size);
    return data;
}

}  // namespace

std::optional<NSDataAdditions::Data> NSDataAdditions::dataWithUncompressedContentsOfFile(
    const std::string& path) {
    std::optional<Data> data = readFile(path);
    const std::size_t dot = path.rfind('.');
    const bool gzipped = dot != std::string::npos && path.compare(dot, std::string::npos, ".gz") == 0;
    if (!data || !gzipped) return data;
    return gzipInflate(*data);
}

std::optional<NSDataAdditions::Data> NSDataAdditions::gzipInflate(const Data& data, std::size_t limit) {
    const std::optional<std::string> inflated =
        platform::bytes::inflate(asText(data), Wrapper::ZlibOrGzip, limit);
    if (!inflated) return std::nullopt;
    return Data(inflated->begin(), inflated->end());
}

std::optional<NSDataAdditions::Data> NSDataAdditions::gzipDeflate(const Data& data) {
    try {
        const std::string deflated = platform::bytes::deflate(asText(data), Wrapper::Gzip);
        return Data(deflated.begin(), deflated.end());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::string NSDataAdditions::base64EncodingWithLineLength(const Data& data, unsigned lineLength) {
    return platform::bytes::base64Encode(asText(data), lineLength);
}

NSDataAdditions::Data NSDataAdditions::dataWithBase64EncodedString(std::string_view text) {
    Data data(platform::bytes::base64DecodedCapacity(text.size()));
    // Forgiving decoding refuses nothing.
    data.resize(
        *platform::bytes::base64DecodeInto(text, platform::bytes::Base64Strictness::Forgiving, data.data()));
    return data;
}

}  // namespace vantorals
