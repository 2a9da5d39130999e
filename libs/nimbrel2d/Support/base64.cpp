#include "libs/nimbrel2d/Support/base64.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Base64Alphabet.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

namespace {
// Decodes into out (room for inLength * 3 / 4 bytes); returns the length, or -1 on malformed input.
long decode(const unsigned char* in, unsigned inLength, unsigned char* out) {
    long length = 0;
    uint32_t bits = 0;
    int pending = 0;
    unsigned i = 0;
    for (; i < inLength && in[i] != '='; ++i) {
        const int value = platform::base64Value(in[i]);
        if (value < 0) continue;
        bits = bits << 6 | uint32_t(value);
        if (++pending == 4) {
            out[length++] = uint8_t(bits >> 16);
            out[length++] = uint8_t(bits >> 8);
            out[length++] = uint8_t(bits);
            bits = 0;
            pending = 0;
        }
    }
    // Padding completes a last group of two or three characters; without padding it is dropped.
    const bool padded = i < inLength;
    if (!padded) return length;
    switch (pending) {
        case 1:
            platform::logMessage("base64Decode: encoding incomplete: at least 2 bits missing");
            return -1;
        case 2:
            out[length++] = uint8_t(bits >> 4);
            break;
        case 3:
            out[length++] = uint8_t(bits >> 10);
            out[length++] = uint8_t(bits >> 2);
            break;
    }
    return length;
}
}  // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    PF_ASSERT(out != nullptr, "out");
    *out = nullptr;
    // Every 4 input characters give at most 3 bytes; one spare byte keeps empty input a real buffer.
    const uint64_t capacity = uint64_t(inLength) * 3 / 4 + 1;
    if (capacity > uint64_t(INT_MAX)) {
        platform::logMessage("Base64Utils: error decoding");
        return 0;
    }
    auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(capacity)));
    if (!buffer) return 0;
    const long length = decode(in, inLength, buffer);
    if (length < 0) {
        platform::logMessage("Base64Utils: error decoding");
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return int(length);
}

}  // namespace nimbrel2d
