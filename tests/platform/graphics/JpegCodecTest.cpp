/*
 * Checks JPEG decoding through Image::imageWithData, and encodeJpeg, using pictures the testing
 * helpers build in memory. Flat colour blocks are written as baseline, progressive and grey files,
 * decoded, and sampled at block centres within a small tolerance because JPEG is lossy. Truncated,
 * scrambled, CMYK and many-scan files must all give a null image. A decoded JPEG re-encoded as PNG
 * must keep its raster byte for byte, and a premultiplied bitmap must be encoded as if laid over
 * black.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/foundation/Ref.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/graphics/TestImages.h"

namespace platform {
namespace {

using testing::Bytes;

// A multiple of the 8-pixel JPEG block, so each colour fills whole blocks.
constexpr unsigned kBlock = 16;
// Red, green, blue and mid grey, one per block from left to right.
const std::array<std::array<std::uint8_t, 3>, 4> kColours{
    {{220, 30, 40}, {20, 200, 60}, {30, 40, 210}, {128, 128, 128}}};

/// Four solid 16 x 16 blocks side by side: JPEG keeps flat colours close.
Bytes blocksRgb() {
    // Each row holds all four blocks' 16 pixels in turn, giving 64 x 16 pixels at 3 bytes: 16 * 4
    // * 16 * 3 = 3072 bytes.
    Bytes rgb;
    for (unsigned y = 0; y < kBlock; ++y) {
        for (const auto& colour : kColours) {
            for (unsigned x = 0; x < kBlock; ++x) rgb.insert(rgb.end(), colour.begin(), colour.end());
        }
    }
    return rgb;
}

const std::uint8_t* pixelAt(const Image& image, unsigned x, unsigned y) {
    // Rasters hold 4 bytes a pixel with no row padding, so (x, y) starts at (y * width + x) * 4; y
    // is widened first so the product cannot overflow unsigned.
    return image.raster().rgba.get() + (std::size_t{y} * image.width() + x) * 4;
}

// Colour may drift within the tolerance, but alpha must be exactly 255.
void expectNear(std::array<std::uint8_t, 3> expected, const std::uint8_t* pixel, int tolerance) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(expected[c], pixel[c], tolerance) << "component " << c;
    EXPECT_EQ(255, pixel[3]);
}

TEST(JpegCodecTest, ColourJpegsDecodeOpaqueWithinTolerance) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        Image* image = Image::imageWithData(
            testing::writeJpeg(4 * kBlock, kBlock, blocksRgb(), testing::JpegSamples::RGB, 95, progressive));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(4 * kBlock, image->width());
        EXPECT_EQ(kBlock, image->height());
        EXPECT_EQ(ImageAlphaInfo::None, image->alphaInfo());
        EXPECT_EQ(ImageColorSpace::RGB, image->colorSpace());
        EXPECT_EQ(8u, image->bitsPerComponent());
        for (unsigned block = 0; block < kColours.size(); ++block) {
            SCOPED_TRACE(block);
            // Samples the middle of each block, e.g. block 2 at (40, 8), away from the edges where
            // neighbouring colours bleed.
            expectNear(kColours[block], pixelAt(*image, block * kBlock + kBlock / 2, kBlock / 2), 6);
        }
    }
}

TEST(JpegCodecTest, GreyJpegDecodesToEqualComponents) {
    Bytes grey;
    for (unsigned y = 0; y < kBlock; ++y) {
        // Left half 40 and right half 200, one byte a pixel.
        for (unsigned x = 0; x < 2 * kBlock; ++x) grey.push_back(x < kBlock ? 40 : 200);
    }
    Image* image =
        Image::imageWithData(testing::writeJpeg(2 * kBlock, kBlock, grey, testing::JpegSamples::Grey, 95));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(ImageColorSpace::Gray, image->colorSpace());
    EXPECT_EQ(ImageAlphaInfo::None, image->alphaInfo());
    expectNear({40, 40, 40}, pixelAt(*image, 4, 4), 3);
    expectNear({200, 200, 200}, pixelAt(*image, kBlock + 8, 8), 3);
    // (20, 3) lies in the right half; grey must expand to identical red, green and blue, not
    // merely close ones.
    const std::uint8_t* pixel = pixelAt(*image, 20, 3);
    EXPECT_EQ(pixel[0], pixel[1]);
    EXPECT_EQ(pixel[0], pixel[2]);
}

TEST(JpegCodecTest, EveryTruncationAndCorruptionIsRefused) {
    const Bytes jpeg = testing::writeJpeg(4 * kBlock, kBlock, blocksRgb(), testing::JpegSamples::RGB, 90);
    // The undamaged file must decode, so each refusal below comes from the damage alone.
    ASSERT_NE(nullptr, Image::imageWithData(jpeg));
    // Every prefix, from empty to one byte short, must be refused rather than decoded into a
    // partial picture.
    for (std::size_t length = 0; length < jpeg.size(); ++length) {
        EXPECT_EQ(nullptr, Image::imageWithData(std::span(jpeg.data(), length)))
            << "first " << length << " bytes";
    }
    Bytes garbageAfterHeader(jpeg.begin(), jpeg.begin() + 3);
    // Keeps the first three bytes of the real file, then 300 bytes of i * 91 + 7 modulo 256.
    for (int i = 0; i < 300; ++i) garbageAfterHeader.push_back(std::uint8_t(i * 91 + 7));
    EXPECT_EQ(nullptr, Image::imageWithData(garbageAfterHeader));

    // Scrambled entropy-coded data (the last bytes before the end marker).
    Bytes scrambled = jpeg;
    // Overwrites the 38 bytes before the last two.
    for (std::size_t i = scrambled.size() - 40; i < scrambled.size() - 2; ++i) scrambled[i] = 0xFF;
    EXPECT_EQ(nullptr, Image::imageWithData(scrambled));
}

TEST(JpegCodecTest, AProgressivePictureOfThousandsOfScansIsRefused) {
    const Bytes rgb = blocksRgb();
    const struct {
        const char* name;
        Bytes file;
        bool decodes;
    } cases[] = {
        {"the usual ten scans",
         testing::writeJpeg(4 * kBlock, kBlock, rgb, testing::JpegSamples::RGB, 95, true), true},
        {"2,112 scans", testing::writeJpegOfEveryScan(4 * kBlock, kBlock, rgb), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        // The header still reads: the scans come after it.
        EXPECT_EQ((PixelSize{4 * kBlock, kBlock}), jpegPixelSize(c.file));
        // Only the usual progressive file decodes, although both report 64 x 16.
        EXPECT_EQ(c.decodes, Image::imageWithData(c.file) != nullptr);
    }
}

TEST(JpegCodecTest, CmykJpegIsRefused) {
    const Bytes jpeg =
        testing::writeJpeg(kBlock, kBlock, Bytes(kBlock * kBlock * 4, 60), testing::JpegSamples::CMYK, 90);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(nullptr, Image::imageWithData(jpeg));
}

TEST(JpegCodecTest, ReencodedAsPngStaysAnOpaqueEightBitPicture) {
    Ref<Image> jpeg = Image::imageWithData(
        testing::writeJpeg(4 * kBlock, kBlock, blocksRgb(), testing::JpegSamples::RGB, 95));
    ASSERT_NE(nullptr, jpeg.get());
    Ref<Image> png = Image::imageWithData(encodePng(*jpeg));
    ASSERT_NE(nullptr, png.get());
    EXPECT_EQ(ImageAlphaInfo::None, png->alphaInfo());
    EXPECT_EQ(8u, png->bitsPerComponent());
    EXPECT_NE(ImageColorSpace::None, png->colorSpace());
    const ImageRaster& before = jpeg->raster();
    const ImageRaster& after = png->raster();
    // PNG is lossless, so the decoded PNG must match the JPEG raster byte for byte.
    EXPECT_TRUE(std::equal(before.rgba.get(), before.rgba.get() + before.byteCount(), after.rgba.get()));
}

TEST(JpegCodecTest, EncodesOverBlackAtTheRequestedQuality) {
    // Opaque red, half-transparent white (premultiplied 128) and a clear pixel, 8 x 8 each colour.
    Bytes premultiplied;
    for (unsigned y = 0; y < 8; ++y) {
        for (unsigned x = 0; x < 24; ++x) {
            if (x < 8)
                premultiplied.insert(premultiplied.end(), {255, 0, 0, 255});
            else if (x < 16)
                premultiplied.insert(premultiplied.end(), {128, 128, 128, 128});
            else
                premultiplied.insert(premultiplied.end(), {0, 0, 0, 0});
        }
    }
    Ref<Image> image = Image::imageWithBitmap(premultiplied.data(), 24, 8, BitmapLayout::PremultipliedRGBA);
    ASSERT_NE(nullptr, image.get());

    const Bytes best = encodeJpeg(*image, 1.0f);
    const Bytes worst = encodeJpeg(*image, 0.0f);
    ASSERT_FALSE(best.empty());
    ASSERT_FALSE(worst.empty());
    // The lowest quality must give a smaller file than the highest.
    EXPECT_LT(worst.size(), best.size());

    Ref<Image> decoded = Image::imageWithData(best);
    ASSERT_NE(nullptr, decoded.get());
    // Alpha is dropped by compositing over black: premultiplied half-white comes back as grey 128
    // and the clear pixel as black.
    EXPECT_EQ(ImageAlphaInfo::None, decoded->alphaInfo());
    // (3, 3), (11, 3) and (20, 3) fall inside the red, half-white and clear stripes.
    expectNear({255, 0, 0}, pixelAt(*decoded, 3, 3), 4);
    expectNear({128, 128, 128}, pixelAt(*decoded, 11, 3), 4);
    expectNear({0, 0, 0}, pixelAt(*decoded, 20, 3), 4);
}

}  // namespace
}  // namespace platform
