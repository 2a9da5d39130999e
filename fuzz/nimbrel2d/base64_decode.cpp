// Base64 decoding of any text: a buffer of the returned length (empty input decodes to an empty
// buffer), or 0 and nothing to free.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "libs/nimbrel2d/Support/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsigned char* out = nullptr;
    const int length = nimbrel2d::base64Decode(data, unsigned(size), &out);
    if (length < 0 || std::size_t(length) > size * 3 / 4 || (out == nullptr && length != 0)) std::abort();
    std::free(out);
    return 0;
}
