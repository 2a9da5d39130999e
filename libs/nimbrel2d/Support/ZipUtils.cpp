#include "libs/nimbrel2d/Support/ZipUtils.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes/Compression.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {
constexpr size_t kGZipReadStart = 512 * 1024;
constexpr size_t kCCZHeaderLength = 16;

// The first buffer for what `compressed` bytes inflate to: room for the usual ratio, up to `largest`,
// so that small data does not pay for a large start.
size_t firstBufferSize(size_t compressed, size_t largest) {
    return std::clamp(std::min(compressed, largest) * 4, size_t{4096}, largest);
}

// Grows a malloc'd buffer to newSize; on failure the old buffer is freed and nullptr comes back.
unsigned char* grow(unsigned char* buffer, size_t newSize) {
    auto* grown = static_cast<unsigned char*>(std::realloc(buffer, newSize));
    if (!grown) std::free(buffer);
    return grown;
}

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t bigEndian16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
}  // namespace

int ccLoadFileIntoMemory(const char* filename, unsigned char** out) {
    PF_ASSERT(out != nullptr, "out");
    *out = nullptr;
    FILE* file = std::fopen(filename, "rb");
    if (!file) return -1;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    unsigned char* buffer = nullptr;
    if (size >= 0 && size <= ccMaxInflatedLength && std::fseek(file, 0, SEEK_SET) == 0) {
        // One spare byte so an empty file still comes back as a buffer to free.
        buffer = static_cast<unsigned char*>(std::malloc(size_t(size) + 1));
        if (buffer && std::fread(buffer, 1, size_t(size), file) != size_t(size)) {
            std::free(buffer);
            buffer = nullptr;
        }
    }
    std::fclose(file);
    if (!buffer) return -1;
    *out = buffer;
    return int(size);
}

int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    PF_ASSERT(out != nullptr, "out");
    *out = nullptr;
    // Bytes after the end (another gzip member, anything else) mean the data was not one stream.
    const std::optional<std::string> inflated = platform::bytes::inflate(
        std::string_view(reinterpret_cast<const char*>(in), inLength), platform::bytes::Wrapper::ZlibOrGzip,
        size_t(ccMaxInflatedLength), platform::bytes::AfterEnd::Refused);
    // An empty result hands back no buffer, as every other zero does.
    if (!inflated || inflated->empty()) return 0;
    auto* buffer = static_cast<unsigned char*>(std::malloc(inflated->size()));
    if (!buffer) return 0;
    std::memcpy(buffer, inflated->data(), inflated->size());
    *out = buffer;
    return int(inflated->size());
}

int ccInflateGZipFile(const char* path, unsigned char** out) {
    PF_ASSERT(out != nullptr, "out");
    *out = nullptr;
    gzFile file = gzopen(path, "rb");
    if (!file) return -1;

    // The buffer grows to at most one byte beyond the cap: filling that byte is what shows the data
    // is longer than the cap allows.
    constexpr size_t kLargestBuffer = size_t(ccMaxInflatedLength) + 1;
    struct stat info {};
    size_t readSize =
        firstBufferSize(::stat(path, &info) == 0 ? size_t(info.st_size) : kGZipReadStart, kGZipReadStart);
    size_t bufferSize = readSize;
    size_t offset = 0;
    auto* buffer = static_cast<unsigned char*>(std::malloc(bufferSize));
    while (buffer) {
        const int got = gzread(file, buffer + offset, unsigned(readSize));
        if (got < 0) break;
        offset += size_t(got);
        if (size_t(got) < readSize) {
            // A short read is the end of the data, or a file cut short: only the end is success.
            int error = Z_OK;
            gzerror(file, &error);
            if (error == Z_OK) {
                gzclose(file);
                *out = buffer;
                return int(offset);
            }
            break;
        }
        if (bufferSize == kLargestBuffer) break;
        readSize = std::min(readSize * 2, kLargestBuffer - bufferSize);
        bufferSize += readSize;
        buffer = grow(buffer, bufferSize);
        if (!buffer) {
            gzclose(file);
            return -1;
        }
    }
    std::free(buffer);
    gzclose(file);
    return -1;
}

int ccInflateCCZFile(const char* path, unsigned char** out) {
    PF_ASSERT(out != nullptr, "out");
    *out = nullptr;
    unsigned char* compressed = nullptr;
    const int fileLength = ccLoadFileIntoMemory(path, &compressed);
    if (fileLength < 0) return -1;

    int result = -1;
    const size_t headerLength = kCCZHeaderLength;
    if (size_t(fileLength) >= headerLength && std::memcmp(compressed, "CCZ!", 4) == 0 &&
        bigEndian16(compressed + 4) == 0 && bigEndian16(compressed + 6) <= 2) {
        const uint32_t declaredLength = bigEndian32(compressed + 12);
        // The declared length only sizes the buffer; the result is what zlib really wrote.
        if (declaredLength <= uint32_t(ccMaxInflatedLength)) {
            auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(declaredLength) + 1));
            uLongf inflated = declaredLength;
            if (buffer && uncompress(buffer, &inflated, compressed + headerLength,
                                     uLong(fileLength - headerLength)) == Z_OK) {
                *out = buffer;
                result = int(inflated);
            } else {
                std::free(buffer);
            }
        }
    }
    std::free(compressed);
    return result;
}

}  // namespace nimbrel2d
