// Inflating any bytes held in memory: a buffer within the cap, or 0 and nothing to free.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "libs/nimbrel2d/Support/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsigned char* out = nullptr;
    const int length = nimbrel2d::ccInflateMemory(data, unsigned(size), &out);
    if (length < 0 || length > nimbrel2d::ccMaxInflatedLength || (length == 0) != (out == nullptr))
        std::abort();
    std::free(out);
    return 0;
}
