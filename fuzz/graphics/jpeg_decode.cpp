// JPEG decoding of any bytes: a picture within the size rule, or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto raster = platform::decodeJpeg({data, size});
    if (raster && std::uint64_t{raster->width} * raster->height > platform::ImageRaster::kMaxPixels)
        std::abort();
    return 0;
}
