// A PNG's header read alone, from any bytes: a size only when the header chunk comes first, and
// then the one it declares. Hostile notes before the image data (compressed texts, profiles) are
// never expanded, so even the largest input reads at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto declared = platform::pngPixelSize({data, size});
    if (!declared) return 0;
    const auto bigEndian = [&](std::size_t at) {
        return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
               std::uint32_t{data[at + 2]} << 8 | data[at + 3];
    };
    // The signature (8 bytes), then the header chunk: length, type, width, height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) std::abort();
    if (declared->width != bigEndian(16) || declared->height != bigEndian(20)) std::abort();
    return 0;
}
