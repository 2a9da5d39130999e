#include "Classes/NSDataAdditions.h"

#include <fstream>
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
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // Read in large blocks (byte iterators cost more than the parse); the size is not asked first,
    // since a pipe has none.
    constexpr std::size_t kBlock = std::size_t(1) << 16;
    NSDataAdditions::Data data;
    std::size_t size = 0;
    do {
        data.resize(size + kBlock);
        file.read(reinterpret_cast<char*>(data.data() + size), std::streamsize(kBlock));
        size += static_cast<std::size_t>(file.gcount());
    } while (file);
    data.resize(size);
    if (file.bad()) return std::nullopt;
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
