/*
 * Builds test inputs for the engine's readers: deflateStream compresses one buffer, repeated any
 * number of times, into a single zlib or gzip stream, and base64Encode turns bytes into padded
 * Base64 text.
 */
#include "tests/libs/nimbrel2d/EncodedBytes.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace nimbrel2d::testing_support {

Bytes deflateStream(const Bytes& content, int windowBits, std::size_t times) {
    z_stream stream{};
    // Run-length matching keeps many repetitions quick to deflate.
    if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, times > 1 ? Z_RLE : Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    Bytes out;
    unsigned char chunk[1 << 16];
    // Each pass feeds the same content again; only the last uses Z_FINISH, so all passes end up in
    // one stream.
    for (std::size_t i = 0; i < times; ++i) {
        stream.next_in = const_cast<Bytef*>(content.data());
        stream.avail_in = uInt(content.size());
        const int flush = i + 1 == times ? Z_FINISH : Z_NO_FLUSH;
        int status;
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            status = deflate(&stream, flush);
            out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

std::string base64Encode(const Bytes& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? bytes[i + k] : 0);
        // n bytes give n+1 characters, then '=' fills the group of four: one byte yields two
        // characters and "==".
        for (size_t k = 0; k < 4; ++k) text += k <= n ? alphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

}  // namespace nimbrel2d::testing_support
