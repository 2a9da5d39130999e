#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/BitmapLayout.h"

namespace platform {

/// How an image's pixels carry alpha (the values a texture loader classifies by).
enum class ImageAlphaInfo {
    None,               // opaque
    PremultipliedLast,  // RGBA, colours premultiplied
    Last,               // RGBA, straight colours
    NoneSkipLast,       // RGB and an unused fourth byte: opaque
    Only,               // alpha only (a mask, no colour space)
};

enum class ImageColorSpace { None, Gray, RGB };

constexpr bool isOpaque(ImageAlphaInfo info) {
    return info == ImageAlphaInfo::None || info == ImageAlphaInfo::NoneSkipLast;
}

/// The decoded pixels of an image and how to read them. Pixels are always 8-bit RGBA, rows top
/// first; opaque images have alpha 0xFF, masks black colours. Premultiplied exactly when the alpha
/// info is PremultipliedLast or Only.
struct ImageRaster {
    /// Larger pictures are refused rather than allocated (a few header bytes can claim gigabytes).
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

    unsigned width = 0;
    unsigned height = 0;
    ImageAlphaInfo alphaInfo = ImageAlphaInfo::None;
    unsigned bitsPerComponent = 8;
    ImageColorSpace colorSpace = ImageColorSpace::RGB;
    std::unique_ptr<std::uint8_t[]> rgba;

    /// Sizes the raster and allocates its (uninitialised) pixels; false for an empty or oversized one.
    [[nodiscard]] bool allocate(unsigned width, unsigned height);
    bool isPremultiplied() const;
    std::size_t byteCount() const { return std::size_t{width} * height * 4; }
};

/// The width and height a picture's header declares.
struct PixelSize {
    unsigned width = 0;
    unsigned height = 0;
    std::uint64_t pixels() const { return std::uint64_t{width} * height; }
    /// What the picture takes decoded (8-bit RGBA).
    std::uint64_t decodedBytes() const { return pixels() * 4; }
    bool operator==(const PixelSize&) const = default;
};

/// A decoded picture, immutable once made (safe to share between threads). PNG and JPEG are
/// recognised by their content, not by the file name. Undecodable, truncated or empty input makes
/// no image.
class Image : public Object {
public:
    Image() = default;

    /// Autoreleased image, or nullptr.
    static Image* imageWithContentsOfFile(const std::string& path);
    static Image* imageWithData(std::span<const std::uint8_t> bytes);
    /// The size a PNG or JPEG declares, read from its header alone (nothing is decoded, whatever the
    /// size); nothing when the bytes are neither or their header does not read. A picture whose
    /// size reads may still fail to decode.
    static std::optional<PixelSize> pixelSizeOfData(std::span<const std::uint8_t> bytes);
    /// Copies width x height pixels of `layout` (rows top first), as the contents of a bitmap.
    static Image* imageWithBitmap(const std::uint8_t* pixels, unsigned width, unsigned height,
                                  BitmapLayout layout);

    [[nodiscard]] bool initWithContentsOfFile(const std::string& path);
    /// The pixels initWithContentsOfFile decodes, for a caller that takes them over (and may change
    /// them, where an image's are never changed); nothing where it fails.
    static std::optional<ImageRaster> rasterOfFile(const std::string& path);
    [[nodiscard]] bool initWithData(std::span<const std::uint8_t> bytes);
    [[nodiscard]] bool initWithBitmap(const std::uint8_t* pixels, unsigned width, unsigned height,
                                      BitmapLayout layout);
    /// Takes decoded or computed pixels as they are; false (and no image) when they are empty.
    static Image* imageWithRaster(ImageRaster raster);
    [[nodiscard]] bool initWithRaster(ImageRaster raster);

    unsigned width() const { return raster_.width; }
    unsigned height() const { return raster_.height; }
    ImageAlphaInfo alphaInfo() const { return raster_.alphaInfo; }
    /// Bits of the source's components: 8 for JPEG and palette PNGs, the file's depth for other PNGs.
    unsigned bitsPerComponent() const { return raster_.bitsPerComponent; }
    ImageColorSpace colorSpace() const { return raster_.colorSpace; }
    const ImageRaster& raster() const { return raster_; }
    /// A number no other image of this run has: a key for a picture that has no file name (an
    /// address would be reused by a later image).
    std::uint64_t uniqueID() const { return uniqueID_; }

protected:
    ~Image() override = default;

private:
    static std::uint64_t nextUniqueID();

    ImageRaster raster_;
    std::uint64_t uniqueID_ = nextUniqueID();
};

}  // namespace platform
