#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HTTPResponseHead.h"

namespace quillet {

/// Text encodings a response body may be read in (the platform's numbers).
enum HXStringEncoding : unsigned {
    HXASCIIStringEncoding = 1,
    HXUTF8StringEncoding = 4,
    HXISOLatin1StringEncoding = 5,
};

/// Whether a response lets its connection serve another request, and for how long.
struct HXKeepAlive {
    bool reusable = false;
    /// Seconds the server keeps it open, when it said so; otherwise the request's own setting holds.
    std::optional<double> timeoutSeconds;
};

/// The keep-alive rule: HTTP/1.1 keeps connections unless "Connection: close"; HTTP/1.0 only with
/// "Connection: keep-alive". A "Keep-Alive" field allows reuse only with a "max" above 5, for its
/// "timeout" seconds.
HXKeepAlive keepAliveForResponse(const platform::net::HTTPResponseHead& head);

/// The encoding the "charset" of a "Content-Type" value names, or `fallback` when it names none
/// this client reads.
unsigned stringEncodingForContentType(std::string_view contentType, unsigned fallback);

/// How many body bytes one read takes for a response of that expected length (0: unknown).
std::size_t readBufferSizeForContentLength(std::uint64_t contentLength);

/// Seconds since 1970 of an HTTP date in any of its three forms, or nullopt.
std::optional<double> dateFromRFC1123String(std::string_view text);

/// The bytes as UTF-8 text read in `encoding`, or nullopt when they are not text of it.
std::optional<std::string> stringWithEncoding(const std::string& bytes, unsigned encoding);

/// Inflates zlib or gzip data; nullopt when it is corrupt, cut short or would exceed `limit` bytes.
/// Empty data comes back empty.
std::optional<std::string> uncompressZippedData(const std::string& data, std::size_t limit);

/// The data gzip-compressed (empty data stays empty). Throws std::bad_alloc when zlib has no memory.
std::string compressData(std::string_view data);

/// Gzip-compresses a file into a new file at `destination`, in 16 KiB blocks: 0 when done, -1 when
/// a file cannot be read or written.
int compressDataFromFile(const std::string& source, const std::string& destination);

/// Inflates a zlib or gzip file into a new file at `destination`, in 16 KiB blocks: 0 at the end of
/// the stream (an empty file inflates to an empty one), 1 when the destination cannot be made, -1 when a file
/// cannot be read or written, otherwise zlib's error (-3 for corrupt data, a dictionary request, or input
/// that ends before the stream does).
int uncompressZippedDataFromFile(const std::string& source, const std::string& destination);

/// The first byte position of a "Content-Range" value ("bytes 100-199/200"), or nullopt when it
/// names no range of bytes.
std::optional<std::uint64_t> contentRangeStart(std::string_view value);

/// Standard Base64 with padding and no line breaks.
std::string base64forData(std::string_view data);

}  // namespace quillet
