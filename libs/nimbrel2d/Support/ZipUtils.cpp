#include "libs/nimbrel2d/Support/ZipUtils.h"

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
constexpr size_t kCCZHeaderLength = 16;

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t bigEndian16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

// Hands `data` over in a malloc'd buffer (one spare byte, so no data still makes a buffer to free);
// its length, or `failed` when there is no memory.
int handOver(std::string_view data, unsigned char** out, int failed) {
    auto* buffer = static_cast<unsigned char*>(std::malloc(data.size() + 1));
    if (!buffer) return failed;
    std::memcpy(buffer, data.data(), data.size());
    *out = buffer;
    return int(data.size());
}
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
    return handOver(*inflated, out, 0);
}

int ccInflateGZipFile(const char* path, unsigned char** out) {
    PF_ASSERT(out != nullptr, "out");
    *out = nullptr;
    const std::optional<std::string> data = platform::bytes::readGzipFile(path, size_t(ccMaxInflatedLength));
    return data ? handOver(*data, out, -1) : -1;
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
        // The declared length only bounds the result; the result is what the stream really holds.
        if (declaredLength <= uint32_t(ccMaxInflatedLength) && size_t(fileLength) > headerLength) {
            const std::optional<std::string> inflated = platform::bytes::inflate(
                std::string_view(reinterpret_cast<const char*>(compressed) + headerLength,
                                 size_t(fileLength) - headerLength),
                platform::bytes::Wrapper::Zlib, declaredLength);
            if (inflated) result = handOver(*inflated, out, -1);
        }
    }
    std::free(compressed);
    return result;
}

}  // namespace nimbrel2d
