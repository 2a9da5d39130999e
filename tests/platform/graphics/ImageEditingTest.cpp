/*
 * Tests croppedImage and scaledImage on rasters built pixel by pixel. pictureOf fills an
 * ImageRaster row by row in RGBA and wraps it as an Image, and pixelOf reads the same layout back,
 * so a crop is checked by the coordinates encoded in its corner pixels. Each test opens an
 * AutoreleasePool around the raw pointers the editing functions return, which the tests never
 * release.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageEditing.h"

namespace platform {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

/// A picture of width x height whose pixel (x, y) is given by `colour`.
Ref<Image> pictureOf(unsigned width, unsigned height, ImageAlphaInfo alpha,
                     Pixel (*colour)(unsigned, unsigned)) {
    ImageRaster raster;
    raster.alphaInfo = alpha;
    // EXPECT rather than ASSERT, so a failed allocation is reported without leaving this helper
    // early.
    EXPECT_TRUE(raster.allocate(width, height));
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const Pixel p = colour(x, y);
            // The offset (y * width + x) * 4 is computed in size_t.
            std::copy(p.begin(), p.end(), &raster.rgba[(std::size_t(y) * width + x) * 4]);
        }
    return Image::imageWithRaster(std::move(raster));
}

Pixel pixelOf(const Image& image, unsigned x, unsigned y) {
    const std::uint8_t* p = &image.raster().rgba[(std::size_t(y) * image.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

/// Each pixel tells where it is: red is x, green is y.
Pixel coordinates(unsigned x, unsigned y) { return {std::uint8_t(x), std::uint8_t(y), 0, 255}; }

TEST(ImageEditing, CropTakesTheWholePixelsInsideTheRectangle) {
    AutoreleasePool pool;
    const Ref<Image> picture = pictureOf(40, 30, ImageAlphaInfo::None, coordinates);
    const struct {
        const char* name;
        CGRect rect;
        // A worked case for each row below: 5.5 to 15.5 widens to 5 to 16, width 11, and 6.2 to
        // 14.2 to 6 to 15, height 9; -10 to 90 is cut to 0 to 40 and 20 to 120 to 20 to 30; origin
        // 15, 14 with size -10, -8 spans 5 to 15 and 6 to 14.
        CGRect expected;  // CGRectNull: no image
    } cases[] = {
        {"inside", CGRectMake(5, 6, 10, 8), CGRectMake(5, 6, 10, 8)},
        {"fractions widen to whole pixels", CGRectMake(5.5f, 6.2f, 10, 8), CGRectMake(5, 6, 11, 9)},
        {"cut at the edges", CGRectMake(-10, 20, 100, 100), CGRectMake(0, 20, 40, 10)},
        {"a negative size is the same box", CGRectMake(15, 14, -10, -8), CGRectMake(5, 6, 10, 8)},
        {"outside", CGRectMake(50, 0, 10, 10), CGRectNull},
        {"empty", CGRectMake(5, 5, 0, 10), CGRectNull},
        {"null", CGRectNull, CGRectNull},
        {"NaN", CGRectMake(NAN, 0, 10, 10), CGRectNull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image* cropped = croppedImage(*picture, c.rect);
        if (CGRectIsNull(c.expected)) {
            EXPECT_EQ(nullptr, cropped);
            continue;
        }
        ASSERT_NE(nullptr, cropped);
        EXPECT_EQ(unsigned(c.expected.size.width), cropped->width());
        EXPECT_EQ(unsigned(c.expected.size.height), cropped->height());
        // The top-left pixel must carry the crop's origin and the bottom-right its last column and
        // row, which fixes both position and size.
        EXPECT_EQ(coordinates(unsigned(c.expected.origin.x), unsigned(c.expected.origin.y)),
                  pixelOf(*cropped, 0, 0));
        EXPECT_EQ(
            coordinates(unsigned(CGRectGetMaxX(c.expected)) - 1, unsigned(CGRectGetMaxY(c.expected)) - 1),
            pixelOf(*cropped, cropped->width() - 1, cropped->height() - 1));
        EXPECT_EQ(ImageAlphaInfo::None, cropped->alphaInfo());
    }
}

TEST(ImageEditing, ScalingKeepsFlatColoursAndAveragesWhenShrinking) {
    AutoreleasePool pool;
    // Columns alternate black and white: shrunk to half, every pixel is grey.
    const Ref<Image> stripes = pictureOf(64, 16, ImageAlphaInfo::None, [](unsigned x, unsigned) -> Pixel {
        const std::uint8_t v = x % 2 ? 255 : 0;
        return {v, v, v, 255};
    });
    // Halving averages each black and white pair, so every column lands near 128, within 2.
    Image* half = scaledImage(*stripes, 32, 8);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(32u, half->width());
    EXPECT_EQ(8u, half->height());
    for (unsigned x : {1u, 15u, 30u}) EXPECT_NEAR(128, pixelOf(*half, x, 4)[0], 2) << x;

    // Enlarged, a flat picture stays flat and opaque, edges included.
    const Ref<Image> flat = pictureOf(3, 2, ImageAlphaInfo::None, [](unsigned, unsigned) -> Pixel {
        return {10, 200, 30, 255};
    });
    // 3 x 2 enlarged to 50 x 41; both corners and the middle are checked, so edges must not blend
    // with anything outside the picture.
    Image* large = scaledImage(*flat, 50, 41);
    ASSERT_NE(nullptr, large);
    for (auto [x, y] : {std::pair{0u, 0u}, {49u, 40u}, {25u, 20u}})
        EXPECT_EQ((Pixel{10, 200, 30, 255}), pixelOf(*large, x, y));
    EXPECT_EQ(ImageAlphaInfo::None, large->alphaInfo());

    EXPECT_EQ(nullptr, scaledImage(*flat, 0, 10));
    // 16384 x 16384 pixels must be refused rather than allocated.
    EXPECT_EQ(nullptr, scaledImage(*flat, 1u << 14, 1u << 14)) << "past the pixel limit";
}

// Shrinking two pixels to one: the result is premultiplied, alpha about 128 and red about the
// same, and the transparent pixel's hidden green contributes nothing because each colour is
// weighted by its alpha.
TEST(ImageEditing, TransparentPixelsLendNoColourWhenScaled) {
    AutoreleasePool pool;
    // Straight alpha: an opaque red pixel beside a transparent one whose hidden colour is green.
    const Ref<Image> edge = pictureOf(2, 1, ImageAlphaInfo::Last, [](unsigned x, unsigned) -> Pixel {
        return x == 0 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 0};
    });
    Image* one = scaledImage(*edge, 1, 1);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(ImageAlphaInfo::PremultipliedLast, one->alphaInfo());
    const Pixel p = pixelOf(*one, 0, 0);
    EXPECT_NEAR(128, p[3], 2);
    EXPECT_NEAR(p[3], p[0], 2) << "premultiplied red";
    EXPECT_EQ(0, p[1]) << "no green from the transparent pixel";
}

}  // namespace
}  // namespace platform
