// JPEG decoding of any bytes: a picture within the size rule, or nothing; the size its header
// declares, read alone, is the decoded picture's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto raster = platform::decodeJpeg({data, size});
    const auto declared = platform::jpegPixelSize({data, size});
    if (raster && std::uint64_t{raster->width} * raster->height > platform::ImageRaster::kMaxPixels)
        std::abort();
    if (raster && declared != platform::PixelSize{raster->width, raster->height}) std::abort();
    return 0;
}
