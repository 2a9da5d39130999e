/*
 * Builds immutable Images from files, encoded bytes, caller bitmaps or ready-made rasters, and
 * each ends up as an ImageRaster of 8-bit RGBA. Files and bytes go through decode, which picks the
 * PNG or JPEG codec by the bytes' signature; bitmaps are converted here. Each static maker creates
 * an Image and passes it, with the result of its init, to autoreleaseIfInitialised.
 * ImageRaster::allocate caps the pixel count before any memory is taken.
 */
#include "platform/graphics/Image.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace platform {

bool ImageRaster::allocate(unsigned newWidth, unsigned newHeight) {
    if (newWidth == 0 || newHeight == 0) return false;
    // The product is taken in 64 bits, so 65536 x 65536 cannot wrap to 0; 2^26 pixels is 256 MiB
    // of RGBA.
    if (std::uint64_t{newWidth} * newHeight > kMaxPixels) return false;
    width = newWidth;
    height = newHeight;
    // The bytes are left uninitialised, so every caller must write all width x height x 4 of them;
    // when allocation is refused, the old size and pixels stay.
    rgba = std::make_unique_for_overwrite<std::uint8_t[]>(byteCount());
    return true;
}

bool ImageRaster::isPremultiplied() const {
    // A mask's colours are all 0, which reads the same premultiplied or straight.
    return alphaInfo == ImageAlphaInfo::PremultipliedLast || alphaInfo == ImageAlphaInfo::Only;
}

namespace {

std::optional<ImageRaster> decode(std::span<const std::uint8_t> bytes) {
    if (looksLikePng(bytes)) return decodePng(bytes);
    if (looksLikeJpeg(bytes)) return decodeJpeg(bytes);
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
    std::error_code error;
    // These error_code overloads report failure instead of throwing; directories and other
    // non-regular files are refused before their size is read.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    // istream::read turns the buffer's read errors into a failed state rather than an exception.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

}  // namespace

std::uint64_t Image::nextUniqueID() {
    static std::atomic<std::uint64_t> next{1};
    // Counting starts at 1, so 0 is never an ID; relaxed ordering is enough because only
    // uniqueness matters.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Image* Image::imageWithContentsOfFile(const std::string& path) {
    auto* image = new Image;
    return autoreleaseIfInitialised(image, image->initWithContentsOfFile(path));
}

Image* Image::imageWithData(std::span<const std::uint8_t> bytes) {
    auto* image = new Image;
    return autoreleaseIfInitialised(image, image->initWithData(bytes));
}

std::optional<PixelSize> Image::pixelSizeOfData(std::span<const std::uint8_t> bytes) {
    if (looksLikePng(bytes)) return pngPixelSize(bytes);
    if (looksLikeJpeg(bytes)) return jpegPixelSize(bytes);
    return std::nullopt;
}

Image* Image::imageWithBitmap(const std::uint8_t* pixels, unsigned width, unsigned height,
                              BitmapLayout layout) {
    auto* image = new Image;
    return autoreleaseIfInitialised(image, image->initWithBitmap(pixels, width, height, layout));
}

Image* Image::imageWithRaster(ImageRaster raster) {
    auto* image = new Image;
    return autoreleaseIfInitialised(image, image->initWithRaster(std::move(raster)));
}

bool Image::initWithRaster(ImageRaster raster) {
    // Refuses a raster that was never allocated, so an Image made this way has pixels.
    if (!raster.rgba || raster.width == 0 || raster.height == 0) return false;
    raster_ = std::move(raster);
    return true;
}

bool Image::initWithContentsOfFile(const std::string& path) {
    std::optional<ImageRaster> raster = rasterOfFile(path);
    return raster && initWithRaster(std::move(*raster));
}

std::optional<ImageRaster> Image::rasterOfFile(const std::string& path) {
    const auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return decode(*bytes);
}

bool Image::initWithData(std::span<const std::uint8_t> bytes) {
    auto decoded = decode(bytes);
    if (!decoded) return false;
    raster_ = std::move(*decoded);
    return true;
}

bool Image::initWithBitmap(const std::uint8_t* pixels, unsigned width, unsigned height, BitmapLayout layout) {
    ImageRaster raster;
    if (!pixels || !raster.allocate(width, height)) return false;
    // pixels must hold count x 4 bytes for RGBA and RGBX, and count bytes for A8.
    const std::size_t count = std::size_t{width} * height;
    std::uint8_t* out = raster.rgba.get();
    switch (layout) {
        case BitmapLayout::PremultipliedRGBA:
            raster.alphaInfo = ImageAlphaInfo::PremultipliedLast;
            std::copy_n(pixels, count * 4, out);
            break;
        case BitmapLayout::RGBX:
            raster.alphaInfo = ImageAlphaInfo::NoneSkipLast;
            for (std::size_t i = 0; i < count; ++i, pixels += 4, out += 4) {
                std::copy_n(pixels, 3, out);
                // The unused fourth byte is replaced, so RGBX input always comes out opaque.
                out[3] = 0xFF;
            }
            break;
        case BitmapLayout::A8:
            raster.alphaInfo = ImageAlphaInfo::Only;
            raster.colorSpace = ImageColorSpace::None;
            // Each mask byte becomes black with that alpha: A8 bytes 0x80 and 0xFF become 00 00 00
            // 80 and 00 00 00 FF.
            for (std::size_t i = 0; i < count; ++i, out += 4) {
                std::fill_n(out, 3, 0);
                out[3] = pixels[i];
            }
            break;
    }
    raster_ = std::move(raster);
    return true;
}

}  // namespace platform
