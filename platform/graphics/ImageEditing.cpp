/*
 * Crops and resamples Images into new autoreleased ones. croppedImage copies whole rows of the
 * source raster. scaledImage resamples in two separate passes, first along rows into a float
 * buffer and then down columns, using the per-output tap lists from tapsFor. Both allocate an
 * ImageRaster before writing pixels and hand it to Image::imageWithRaster.
 */
#include "platform/graphics/ImageEditing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/PixelMath.h"

namespace platform {

namespace {

/// One output sample of a resampled row or column: source indices from `first` on and their weights.
struct Taps {
    unsigned first = 0;
    std::vector<float> weights;
};

/// Each output's taps; the source pixel nearest its centre always weighs more than 0.
std::vector<Taps> tapsFor(unsigned from, unsigned to) {
    // support is the tent's radius in source pixels: 1 when enlarging, which gives linear
    // interpolation, and the ratio when shrinking, so every source pixel contributes.
    const double ratio = double(from) / to;
    const double support = std::max(1.0, ratio);
    std::vector<Taps> taps(to);
    for (unsigned i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * ratio - 0.5;
        // Taps past either edge are clamped away and the rest are renormalised to sum to 1.
        // Shrinking 4 to 2, output 0 has centre 0.5 and support 2, so pixels 0, 1 and 2 weigh
        // 0.75, 0.75 and 0.25, which normalise to 3/7, 3/7 and 1/7.
        const auto low = unsigned(std::clamp(std::ceil(centre - support), 0.0, double(from - 1)));
        const auto high = unsigned(std::clamp(std::floor(centre + support), 0.0, double(from - 1)));
        float total = 0;
        for (unsigned j = low; j <= high; ++j) {
            const float weight = float(std::max(0.0, 1 - std::abs(j - centre) / support));
            taps[i].weights.push_back(weight);
            total += weight;
        }
        for (float& weight : taps[i].weights) weight /= total;
        taps[i].first = low;
    }
    return taps;
}

}  // namespace

Image* croppedImage(const Image& image, CGRect rect) {
    if (CGRectIsNull(rect) || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) ||
        !std::isfinite(rect.size.width) || !std::isfinite(rect.size.height))
        return nullptr;
    // Standardising flips negative sizes, integral widens the rectangle to whole pixels, and the
    // intersection keeps it within the image's bounds for the row offsets below.
    const CGRect whole = CGRectIntersection(CGRectIntegral(CGRectStandardize(rect)),
                                            CGRectMake(0, 0, float(image.width()), float(image.height())));
    if (CGRectIsEmpty(whole)) return nullptr;
    const ImageRaster& source = image.raster();
    ImageRaster cropped;
    cropped.alphaInfo = source.alphaInfo;
    cropped.bitsPerComponent = source.bitsPerComponent;
    cropped.colorSpace = source.colorSpace;
    if (!cropped.allocate(unsigned(whole.size.width), unsigned(whole.size.height))) return nullptr;
    const std::size_t rowBytes = std::size_t(cropped.width) * 4;
    for (unsigned y = 0; y < cropped.height; ++y) {
        const std::size_t from =
            ((std::size_t(whole.origin.y) + y) * source.width + std::size_t(whole.origin.x)) * 4;
        // Both rasters store contiguous RGBA rows, so one memcpy copies each row of the crop.
        std::memcpy(&cropped.rgba[y * rowBytes], &source.rgba[from], rowBytes);
    }
    return Image::imageWithRaster(std::move(cropped));
}

Image* scaledImage(const Image& image, unsigned width, unsigned height) {
    const ImageRaster& source = image.raster();
    ImageRaster scaled;
    scaled.bitsPerComponent = 8;
    scaled.colorSpace = source.colorSpace;
    // Straight-alpha sources come out premultiplied because blending is done premultiplied; opaque
    // images and masks read the same either way.
    scaled.alphaInfo = isOpaque(source.alphaInfo) || source.alphaInfo == ImageAlphaInfo::Only
                           ? source.alphaInfo
                           : ImageAlphaInfo::PremultipliedLast;
    // Allocating before tapsFor keeps a zero width or height out of its division.
    if (!source.rgba || !scaled.allocate(width, height)) return nullptr;

    // Premultiplied samples, so transparent pixels lend no colour to their neighbours.
    const bool straight = source.alphaInfo == ImageAlphaInfo::Last;
    const auto sample = [&](std::size_t at, int c) -> float {
        const std::uint8_t value = source.rgba[at + c];
        return straight && c < 3 ? pixel::multiply(value, source.rgba[at + 3]) : value;
    };

    const std::vector<Taps> across = tapsFor(source.width, width), down = tapsFor(source.height, height);
    // Zero-initialised so the first pass can accumulate with +=.
    std::vector<float> rows(std::size_t(width) * source.height * 4);  // resampled across, not yet down
    for (unsigned y = 0; y < source.height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (std::size_t k = 0; k < across[x].weights.size(); ++k)
                for (int c = 0; c < 4; ++c)
                    rows[(std::size_t(y) * width + x) * 4 + c] +=
                        across[x].weights[k] *
                        sample((std::size_t(y) * source.width + across[x].first + k) * 4, c);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (std::size_t k = 0; k < down[y].weights.size(); ++k)
                    sum += down[y].weights[k] * rows[((down[y].first + k) * width + x) * 4 + c];
                scaled.rgba[(std::size_t(y) * width + x) * 4 + c] =
                    std::uint8_t(std::clamp(std::lround(sum), 0L, 255L));
            }
    return Image::imageWithRaster(std::move(scaled));
}

}  // namespace platform
