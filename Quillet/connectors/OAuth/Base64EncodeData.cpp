/*
 * Checks the caller's room against the encoded size before encoding, then copies the platform
 * Base64 result out.
 */
#include "Quillet/connectors/OAuth/Base64EncodeData.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/bytes/Base64.h"

namespace quillet {
namespace {

constexpr std::size_t kLineLength = 72;  // 18 groups of four characters

}  // namespace

bool Base64EncodeData(const unsigned char* data, std::size_t length, char* output,
                      std::size_t* outputLength) {
    // Each group of up to three bytes gives four characters, and only full lines of 18 groups get
    // CR LF. For 20 bytes: 7 groups, 28 characters, 0 full lines, so 28 bytes are needed. For 54
    // bytes: 18 groups, 1 line, 72 + 2 = 74.
    const std::size_t groups = (length + 2) / 3;
    const std::size_t lines = groups / (kLineLength / 4);
    if (*outputLength < groups * 4 + lines * 2) return false;
    const std::string encoded = platform::bytes::base64Encode(
        std::string_view(reinterpret_cast<const char*>(data), length), kLineLength, "\r\n");
    std::memcpy(output, encoded.data(), encoded.size());
    *outputLength = encoded.size();
    return true;
}

}  // namespace quillet
