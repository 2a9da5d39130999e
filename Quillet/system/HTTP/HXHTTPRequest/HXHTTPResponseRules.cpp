/*
 * Stateless helpers that read response heads and body bytes for the request code: keep-alive
 * rules, charset lookup, read sizes, dates, text decoding, "Content-Range" starts, Base64, and
 * gzip or zlib in memory or between files. The in-memory work goes to platform::bytes. The file
 * functions pass 16 KiB blocks through readBlocks into a Deflater or Inflater, whose Sink from
 * writerTo writes each output block straight to the destination. Each File closes itself when it
 * goes out of scope, so every early return closes what was opened.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/bytes/Base64.h"
#include "platform/bytes/Compression.h"
#include "platform/bytes/HTTPDate.h"
#include "platform/bytes/Text.h"
#include "platform/foundation/Unicode.h"

namespace quillet {

namespace {

using platform::bytes::Wrapper;

/// What a file that is not one whole stream inflates to: zlib's code for corrupt data, as callers know it.
constexpr int kInflatedFileCorrupt = -3;

/// The integer right after `key` in `text` (0 when absent or not a number).
long integerAfter(const std::string& text, const std::string& key) {
    // The first occurrence of `key` wins, and strtol gives 0 for a missing number: in "timeout=15,
    // max=100", "max=" yields 100.
    const auto at = text.find(key);
    if (at == std::string::npos) return 0;
    return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

}  // namespace

HXKeepAlive keepAliveForResponse(const platform::net::HTTPResponseHead& head) {
    HXKeepAlive result;
    const std::string connection = platform::bytes::asciiLowercased(head.value("Connection"));
    // HTTP/1.0 needs an explicit keep-alive, and "close" ends reuse in any version; both return
    // the default, which is not reusable and has no timeout.
    if ((head.version() == "HTTP/1.0" && connection != "keep-alive") || connection == "close") return result;
    // With no "Keep-Alive" field the connection is reusable and timeoutSeconds stays empty.
    if (!head.has("Keep-Alive")) {
        result.reusable = true;
        return result;
    }
    const std::string keepAlive = platform::bytes::asciiLowercased(head.value("Keep-Alive"));
    // "timeout=15, max=100" gives reusable with 15.0 seconds; "max=5" or no max gives not
    // reusable; a max above 5 with no timeout sets a timeout of 0.
    if (integerAfter(keepAlive, "max=") > 5) {
        result.reusable = true;
        result.timeoutSeconds = static_cast<double>(integerAfter(keepAlive, "timeout="));
    }
    return result;
}

unsigned stringEncodingForContentType(std::string_view contentType, unsigned fallback) {
    const std::string type = platform::bytes::asciiLowercased(contentType);
    const auto at = type.find("charset=");
    if (at == std::string::npos) return fallback;
    // The name runs to the next ';' after "charset=", or to the end when find gives npos and
    // substr clamps: "text/html; charset="UTF-8"; x=y" gives "\"utf-8\"".
    std::string name = type.substr(at + 8, type.find(';', at) - (at + 8));
    // Quotes and spaces are removed wherever they appear, so "\"utf-8\"" becomes "utf-8".
    std::erase_if(name, [](char c) { return c == '"' || c == ' ' || c == '\''; });
    if (name == "utf-8" || name == "utf8") return HXUTF8StringEncoding;
    if (name == "iso-8859-1" || name == "latin1" || name == "iso_8859-1") return HXISOLatin1StringEncoding;
    if (name == "us-ascii" || name == "ascii") return HXASCIIStringEncoding;
    return fallback;
}

std::size_t readBufferSizeForContentLength(std::uint64_t contentLength) {
    // Up to 64 KiB, reads of 16 KiB; up to 256 KiB, reads of 64 KiB; beyond that, 256 KiB. An
    // unknown length (0) takes the smallest.
    if (contentLength <= 65536) return 16384;
    if (contentLength <= 262144) return 65536;
    return 262144;
}

std::optional<double> dateFromRFC1123String(std::string_view text) {
    return platform::bytes::parseHTTPDate(text);
}

std::optional<std::string> stringWithEncoding(const std::string& bytes, unsigned encoding) {
    switch (encoding) {
        case HXUTF8StringEncoding:
            // Valid UTF-8 comes back byte for byte.
            if (!platform::isValidUtf8(bytes)) return std::nullopt;
            return bytes;
        case HXASCIIStringEncoding:
            // Any byte above 0x7F means the data is not ASCII.
            if (std::any_of(bytes.begin(), bytes.end(),
                            [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
                return std::nullopt;
            return bytes;
        case HXISOLatin1StringEncoding: {
            std::string text;
            text.reserve(bytes.size());
            // Each Latin-1 byte is its own code point, so bytes 0x80 to 0xFF become two UTF-8
            // bytes and this case never fails.
            for (const unsigned char c : bytes) platform::appendUtf8(text, c);
            return text;
        }
        default:
            return std::nullopt;
    }
}

std::optional<std::string> uncompressZippedData(const std::string& data, std::size_t limit) {
    // ZlibOrGzip takes either header, and the limit caps the inflated size.
    return platform::bytes::inflate(data, Wrapper::ZlibOrGzip, limit);
}

std::string compressData(std::string_view data) { return platform::bytes::deflate(data, Wrapper::Gzip); }

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openFile(const std::string& path, const char* mode) {
    // When fopen fails the File holds null, and unique_ptr does not call fclose on null.
    return File(std::fopen(path.c_str(), mode), &std::fclose);
}

/// Hands the file to `consume` in 16 KiB blocks, the last one flagged; false when the file cannot be
/// read or `consume` stops.
template <class Consume>
bool readBlocks(std::FILE* file, Consume consume) {
    // The block buffer lives on the stack, one per call.
    char input[16384];
    for (bool last = false; !last;) {
        const std::size_t count = std::fread(input, 1, sizeof input, file);
        if (std::ferror(file)) return false;
        // The last flag rises only once fread meets end of file, so a file of exactly 16384 bytes
        // ends with an empty block flagged last, and an empty file still gets one call.
        last = std::feof(file);
        if (!consume(std::string_view(input, count), last)) return false;
    }
    return true;
}

platform::bytes::Sink writerTo(std::FILE* file) {
    return [file](std::string_view block) {
        // The sink reports success only when every byte of the block was written.
        return std::fwrite(block.data(), 1, block.size(), file) == block.size();
    };
}

}  // namespace

int compressDataFromFile(const std::string& source, const std::string& destination) {
    // The destination is created before the source is opened, so a missing source still leaves an
    // empty destination behind.
    const File out = openFile(destination, "wb");
    const File in = openFile(source, "rb");
    if (!out || !in) return -1;
    platform::bytes::Deflater deflater(Wrapper::Gzip);
    const platform::bytes::Sink write = writerTo(out.get());
    // Each block goes to the deflater with its last flag; a false from feed stops the reading.
    const bool done = readBlocks(
        in.get(), [&](std::string_view block, bool last) { return deflater.feed(block, last, write); });
    // fflush brings out write errors still held in the buffer; 0 needs every block fed and the
    // flush to succeed.
    return done && std::fflush(out.get()) == 0 ? 0 : -1;
}

int uncompressZippedDataFromFile(const std::string& source, const std::string& destination) {
    const File out = openFile(destination, "wb");
    // A destination that cannot be made gives 1 here, where compressDataFromFile gives -1.
    if (!out) return 1;
    const File in = openFile(source, "rb");
    if (!in) return -1;
    using Status = platform::bytes::Inflater::Status;
    // A file has no size limit on what it inflates to.
    platform::bytes::Inflater inflater(Wrapper::ZlibOrGzip, std::numeric_limits<std::size_t>::max());
    const platform::bytes::Sink write = writerTo(out.get());
    Status status = Status::More;
    // Stays true only while every block read so far was empty, that is, for a file with no bytes.
    bool empty = true;
    const bool read = readBlocks(in.get(), [&](std::string_view block, bool) {
        empty = empty && block.empty();
        // What follows the end of the stream is left unread.
        if (status == Status::Ended) return true;
        status = inflater.feed(block, write);
        // More wants more input and Ended has the whole stream; any other status stops the
        // reading.
        return status == Status::More || status == Status::Ended;
    });
    // Refused gives -1, and so does a stop in reading not caused by corrupt data; a corrupt stream
    // goes on to -3.
    if (status == Status::Refused || (!read && status != Status::Corrupt)) return -1;
    // An empty file is an empty body, as in memory; otherwise the input ended too soon.
    if (status != Status::Ended && !empty) return kInflatedFileCorrupt;
    return std::fflush(out.get()) == 0 ? 0 : -1;
}

std::optional<std::uint64_t> contentRangeStart(std::string_view value) {
    const std::string text = platform::bytes::asciiLowercased(value);
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos || text.compare(at, 6, "bytes ") != 0) return std::nullopt;
    at = text.find_first_not_of(' ', at + 6);
    if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
    std::uint64_t start = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // The bound keeps start*10+9 within uint64, so an overlong number gives nullopt instead of
        // wrapping.
        if (start > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return std::nullopt;
        start = start * 10 + static_cast<unsigned>(text[at] - '0');
    }
    // The digits must be followed at once by '-': "bytes 100-199/200" gives 100, "bytes 100 -199"
    // gives nullopt.
    if (at >= text.size() || text[at] != '-') return std::nullopt;
    return start;
}

// Hands the bytes to platform::bytes::base64Encode.
std::string base64forData(std::string_view data) { return platform::bytes::base64Encode(data); }

}  // namespace quillet
