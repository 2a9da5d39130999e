#include "Classes/NSDataAdditions.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <fstream>

#include "platform/foundation/Base64Alphabet.h"

namespace vantorals {

namespace {

constexpr int kDetectZlibOrGzipHeader = 47;
constexpr int kGzipWrapper = 31;
constexpr std::size_t kDeflateGrowth = 16384;
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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
    if (data.empty()) return data;
    // The output starts at one and a half times the input and grows by half the input, never past
    // one byte beyond the limit: a stream that reaches that byte is too large.
    const std::size_t ceiling = limit + 1;
    const std::size_t growth = std::max<std::size_t>(data.size() / 2, 1);
    Data out(std::min(data.size() + data.size() / 2, ceiling));
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    if (inflateInit2(&stream, kDetectZlibOrGzipHeader) != Z_OK) return std::nullopt;
    bool done = false;
    bool failed = false;
    while (!done && !failed) {
        if (stream.total_out >= out.size()) {
            if (out.size() >= ceiling) {
                failed = true;
                break;
            }
            out.resize(std::min(out.size() + growth, ceiling));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - stream.total_out, UINT_MAX));
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        done = status == Z_STREAM_END;
        failed = status != Z_STREAM_END && status != Z_OK;
    }
    const std::size_t produced = stream.total_out;
    if (inflateEnd(&stream) != Z_OK || failed || produced > limit) return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<NSDataAdditions::Data> NSDataAdditions::gzipDeflate(const Data& data) {
    if (data.empty()) return data;
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWrapper, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    Data out;
    do {
        if (stream.total_out >= out.size()) out.resize(out.size() + kDeflateGrowth);
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        deflate(&stream, Z_FINISH);
    } while (stream.avail_out == 0);
    const std::size_t produced = stream.total_out;
    deflateEnd(&stream);
    out.resize(produced);
    return out;
}

std::string NSDataAdditions::base64EncodingWithLineLength(const Data& data, unsigned lineLength) {
    std::string text;
    unsigned column = 0;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t group = std::uint32_t(data[i]) << 16;
        if (count > 1) group |= std::uint32_t(data[i + 1]) << 8;
        if (count > 2) group |= data[i + 2];
        for (std::size_t c = 0; c < 4; ++c) {
            text += c <= count ? kBase64Alphabet[(group >> (18 - 6 * c)) & 63] : '=';
        }
        if (lineLength != 0) {
            column += 4;
            if (column >= lineLength) {
                text += '\n';
                column = 0;
            }
        }
    }
    return text;
}

NSDataAdditions::Data NSDataAdditions::dataWithBase64EncodedString(std::string_view text) {
    Data data;
    std::uint32_t group = 0;
    int pending = 0;
    for (const char c : text) {
        if (c == '=') break;
        const int value = platform::base64Value(static_cast<unsigned char>(c));
        if (value < 0) continue;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++pending == 4) {
            data.push_back(std::uint8_t(group >> 16));
            data.push_back(std::uint8_t(group >> 8));
            data.push_back(std::uint8_t(group));
            group = 0;
            pending = 0;
        }
    }
    // One or two pending characters give one byte, three give two.
    if (pending == 1) {
        data.push_back(std::uint8_t(group << 2));
    } else if (pending == 2) {
        data.push_back(std::uint8_t(group >> 4));
    } else if (pending == 3) {
        data.push_back(std::uint8_t(group >> 10));
        data.push_back(std::uint8_t(group >> 2));
    }
    return data;
}

}  // namespace vantorals
