#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"

#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "platform/foundation/Unicode.h"

namespace quillet {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

/// The integer right after `key` in `text` (0 when absent or not a number).
long integerAfter(const std::string& text, const std::string& key) {
    const auto at = text.find(key);
    if (at == std::string::npos) return 0;
    return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

/// Reads `count` digits at `at`, moving past them.
bool digits(std::string_view text, std::size_t& at, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i, ++at) {
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

bool literal(std::string_view text, std::size_t& at, std::string_view expected) {
    if (text.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
}

long daysFromCivil(long year, unsigned month, unsigned day) {
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

}  // namespace

HXKeepAlive keepAliveForResponse(const platform::net::HTTPResponseHead& head) {
    HXKeepAlive result;
    const std::string connection = lowered(head.value("Connection"));
    if ((head.version() == "HTTP/1.0" && connection != "keep-alive") || connection == "close") return result;
    if (!head.has("Keep-Alive")) {
        result.reusable = true;
        return result;
    }
    const std::string keepAlive = lowered(head.value("Keep-Alive"));
    if (integerAfter(keepAlive, "max=") > 5) {
        result.reusable = true;
        result.timeoutSeconds = static_cast<double>(integerAfter(keepAlive, "timeout="));
    }
    return result;
}

unsigned stringEncodingForContentType(std::string_view contentType, unsigned fallback) {
    const std::string type = lowered(contentType);
    const auto at = type.find("charset=");
    if (at == std::string::npos) return fallback;
    std::string name = type.substr(at + 8, type.find(';', at) - (at + 8));
    std::erase_if(name, [](char c) { return c == '"' || c == ' ' || c == '\''; });
    if (name == "utf-8" || name == "utf8") return HXUTF8StringEncoding;
    if (name == "iso-8859-1" || name == "latin1" || name == "iso_8859-1") return HXISOLatin1StringEncoding;
    if (name == "us-ascii" || name == "ascii") return HXASCIIStringEncoding;
    return fallback;
}

std::size_t readBufferSizeForContentLength(std::uint64_t contentLength) {
    if (contentLength <= 65536) return 16384;
    if (contentLength <= 262144) return 65536;
    return 262144;
}

std::optional<double> dateFromRFC1123String(std::string_view text) {
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::size_t at = 0;
    if (const auto comma = text.find(','); comma != std::string_view::npos) {
        // A weekday: three letters, a comma, a blank.
        if (comma != 3 || !literal(text, at = 4, " ")) return std::nullopt;
    }
    int day, year, hour, minute, second = 0;
    if (!digits(text, at, 2, day) || !literal(text, at, " ")) return std::nullopt;
    int month = 0;
    while (month < 12 && text.substr(at, 3) != kMonths[month]) ++month;
    if (month == 12) return std::nullopt;
    at += 3;
    if (!literal(text, at, " ") || !digits(text, at, 4, year) || !literal(text, at, " ")) return std::nullopt;
    if (!digits(text, at, 2, hour) || !literal(text, at, ":") || !digits(text, at, 2, minute))
        return std::nullopt;
    if (text.substr(at, 1) == ":" && (!literal(text, at, ":") || !digits(text, at, 2, second)))
        return std::nullopt;
    if (!literal(text, at, " ")) return std::nullopt;
    const std::string_view zone = text.substr(at);
    int offsetMinutes = 0;
    if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-')) {
        std::size_t zoneAt = 1;
        int hours, minutes;
        if (!digits(zone, zoneAt, 2, hours) || !digits(zone, zoneAt, 2, minutes)) return std::nullopt;
        offsetMinutes = (zone[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
    } else if (zone != "GMT" && zone != "UTC" && zone != "UT") {
        return std::nullopt;
    }
    if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const long days = daysFromCivil(year, static_cast<unsigned>(month + 1), static_cast<unsigned>(day));
    return static_cast<double>(days) * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60.0;
}

std::optional<std::string> stringWithEncoding(const std::string& bytes, unsigned encoding) {
    switch (encoding) {
        case HXUTF8StringEncoding:
            if (!platform::isValidUtf8(bytes)) return std::nullopt;
            return bytes;
        case HXASCIIStringEncoding:
            if (std::any_of(bytes.begin(), bytes.end(),
                            [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
                return std::nullopt;
            return bytes;
        case HXISOLatin1StringEncoding: {
            std::string text;
            text.reserve(bytes.size());
            for (const unsigned char c : bytes) platform::appendUtf8(text, c);
            return text;
        }
        default:
            return std::nullopt;
    }
}

std::optional<std::string> uncompressZippedData(const std::string& data, std::size_t limit) {
    if (data.empty()) return data;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char block[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        result = inflate(&stream, Z_SYNC_FLUSH);
        const std::size_t produced = sizeof block - stream.avail_out;
        if (out.size() + produced > limit)
            result = Z_MEM_ERROR;
        else
            out.append(block, produced);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // the input ended early
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

namespace {

/// Deflates with a gzip wrapper, at the default level; std::bad_alloc when zlib has no memory.
class GzipDeflater {
public:
    GzipDeflater() {
        if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~GzipDeflater() { deflateEnd(&stream_); }
    GzipDeflater(const GzipDeflater&) = delete;
    GzipDeflater& operator=(const GzipDeflater&) = delete;

    /// Deflates `input` (the last of it when `finish`), handing each output block to `write`;
    /// false when `write` refuses one.
    template <class Write>
    bool deflateChunk(std::string_view input, bool finish, Write write) {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream_.avail_in = static_cast<uInt>(input.size());
        char block[16384];
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(block);
            stream_.avail_out = sizeof block;
            deflate(&stream_, finish ? Z_FINISH : Z_NO_FLUSH);
            if (!write(std::string_view(block, sizeof block - stream_.avail_out))) return false;
        } while (stream_.avail_out == 0);
        return true;
    }

private:
    z_stream stream_{};
};

}  // namespace

std::string compressData(std::string_view data) {
    if (data.empty()) return "";
    std::string out;
    GzipDeflater().deflateChunk(data, true, [&](std::string_view block) {
        out += block;
        return true;
    });
    return out;
}

int compressDataFromFile(const std::string& source, const std::string& destination) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(destination.c_str(), "wb"), &std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
    if (!out || !in) return -1;
    GzipDeflater deflater;
    const auto write = [&](std::string_view block) {
        return std::fwrite(block.data(), 1, block.size(), out.get()) == block.size();
    };
    char input[16384];
    bool finished = false;
    while (!finished) {
        const std::size_t count = std::fread(input, 1, sizeof input, in.get());
        if (std::ferror(in.get())) return -1;
        finished = std::feof(in.get());
        if (!deflater.deflateChunk(std::string_view(input, count), finished, write)) return -1;
    }
    return std::fflush(out.get()) == 0 ? 0 : -1;
}

int uncompressZippedDataFromFile(const std::string& source, const std::string& destination) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(destination.c_str(), "wb"), &std::fclose);
    if (!out) return 1;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
    if (!in) return -1;
    z_stream stream{};
    if (const int started = inflateInit2(&stream, 15 + 32); started != Z_OK) return started;
    unsigned char input[16384];
    unsigned char output[16384];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.avail_in = static_cast<uInt>(std::fread(input, 1, sizeof input, in.get()));
        if (std::ferror(in.get())) {
            result = -1;
            break;
        }
        if (stream.avail_in == 0) {
            // An empty file is an empty body, as in memory; otherwise the input ended too soon.
            result = stream.total_in == 0 ? Z_STREAM_END : Z_DATA_ERROR;
            break;
        }
        stream.next_in = input;
        do {
            stream.next_out = output;
            stream.avail_out = sizeof output;
            result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_NEED_DICT) result = Z_DATA_ERROR;
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) break;
            const std::size_t produced = sizeof output - stream.avail_out;
            if (std::fwrite(output, 1, produced, out.get()) != produced) result = -1;
        } while (result != -1 && result != Z_STREAM_END && stream.avail_out == 0);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) break;
    }
    inflateEnd(&stream);
    if (result == Z_STREAM_END && std::fflush(out.get()) != 0) return -1;
    return result == Z_STREAM_END ? 0 : result;
}

std::optional<std::uint64_t> contentRangeStart(std::string_view value) {
    const std::string text = lowered(value);
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos || text.compare(at, 6, "bytes ") != 0) return std::nullopt;
    at = text.find_first_not_of(' ', at + 6);
    if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
    std::uint64_t start = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        if (start > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return std::nullopt;
        start = start * 10 + static_cast<unsigned>(text[at] - '0');
    }
    if (at >= text.size() || text[at] != '-') return std::nullopt;
    return start;
}

std::string base64forData(std::string_view data) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t left = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = (group << 8) | (j < left ? static_cast<unsigned char>(data[i + j]) : 0);
        for (std::size_t j = 0; j < 4; ++j)
            out += j <= left ? kAlphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
    return out;
}

}  // namespace quillet
