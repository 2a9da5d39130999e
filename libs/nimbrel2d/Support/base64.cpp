/*
 * Adapts the platform Base64 decoder to the engine's interface of a malloc'd buffer and an int
 * length. The buffer is sized from the input length and decoded leniently. It is freed again when
 * decoding fails, so the caller gets either a buffer or nullptr.
 */
#include "libs/nimbrel2d/Support/base64.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/bytes/Base64.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    PF_ASSERT(out != nullptr, "out");
    *out = nullptr;
    const std::size_t capacity = platform::bytes::base64DecodedCapacity(inLength);
    // A capacity above INT_MAX could not be returned as the int length, so such input is refused
    // before anything is allocated.
    if (capacity > std::size_t(INT_MAX)) {
        platform::logMessage("Base64Utils: error decoding");
        return 0;
    }
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) return 0;
    const std::optional<std::size_t> length =
        platform::bytes::base64DecodeInto(std::string_view(reinterpret_cast<const char*>(in), inLength),
                                          platform::bytes::Base64Strictness::Lenient, buffer);
    if (!length) {
        // The only text the decoder refuses: one character before the padding.
        platform::logMessage("base64Decode: encoding incomplete: at least 2 bits missing");
        platform::logMessage("Base64Utils: error decoding");
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return int(*length);
}

}  // namespace nimbrel2d
