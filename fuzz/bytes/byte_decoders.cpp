// Any bytes through every byte-level decoder, the first byte choosing the Base64 strictness and the
// inflate wrapper. Base64 stays within its stated capacity, strictly read text reads back the same once
// encoded, inflating stays within its limit, and percent-decoding never makes text longer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/bytes/Base64.h"
#include "platform/bytes/Compression.h"
#include "platform/bytes/HTTPDate.h"
#include "platform/bytes/PercentEncoding.h"

using namespace platform::bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto strictness = static_cast<Base64Strictness>(data[0] % 3);
    const auto wrapper = static_cast<Wrapper>(data[0] / 3 % 3);

    const auto decoded = base64Decode(text, strictness);
    if (decoded && decoded->size() > base64DecodedCapacity(text.size())) std::abort();
    if (decoded && strictness == Base64Strictness::Strict &&
        base64Decode(base64Encode(*decoded), Base64Strictness::Strict) != decoded)
        std::abort();

    constexpr std::size_t kLimit = 1 << 20;
    const auto inflated = inflate(text, wrapper, kLimit, AfterEnd::Refused);
    if (inflated && inflated->size() > kLimit) std::abort();

    if (percentDecode(text).size() > text.size()) std::abort();
    parseHTTPDate(text);
    return 0;
}
