/*
 * Tests BitmapContext::drawImage and clearAndDrawImage, drawing a 3 x 2 straight-alpha PNG and an
 * opaque RGBX bitmap into buffers of each layout. Buffers start full of filler bytes, so any byte
 * the context neither clears nor draws shows up. expected() builds a whole buffer with the picture
 * in the top-left corner and the cleared value elsewhere. The expected values are worked by hand
 * for premultiplied, colour-over-black and alpha-only output, and the last test requires
 * clearAndDrawImage to equal clear followed by drawImage for every image, layout and size.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Ref.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "tests/platform/graphics/TestImages.h"

namespace platform {
namespace {

using testing::Bytes;

/// A 3 x 2 straight-alpha PNG with a different pixel everywhere, drawn into an 8 x 4 buffer
/// (power-of-two sizes larger than the picture, as a texture asks) that starts full of rubbish.
class BitmapContextTest : public ::testing::Test {
protected:
    static constexpr unsigned kWidth = 8;
    static constexpr unsigned kHeight = 4;

    void SetUp() override {
        testing::PngFile file;
        file.width = 3;
        file.height = 2;
        // Straight RGBA pixels whose alphas are 128, 127, 0, 255, 255 and 1, so rounding, full
        // transparency and opaque pixels are all met.
        file.rows = {{255, 128, 0, 128, 64, 32, 16, 127, 200, 100, 50, 0},
                     {255, 255, 255, 255, 1, 2, 3, 255, 255, 0, 0, 1}};
        image_ = Image::imageWithData(testing::writePng(file));
        ASSERT_NE(nullptr, image_.get());
        // The same size, opaque; its fourth bytes are not all 0 to show they are ignored.
        const Bytes rgbx{10, 20, 30, 0, 40, 50, 60, 7, 70, 80, 90, 0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
        opaque_ = Image::imageWithBitmap(rgbx.data(), 3, 2, BitmapLayout::RGBX);
        ASSERT_NE(nullptr, opaque_.get());
    }

    Bytes draw(BitmapLayout layout, const Image& image) {
        // Filler 0xAB differs from every cleared value, so a pixel left unwritten makes the
        // comparison fail.
        Bytes buffer(kWidth * kHeight * bytesPerPixel(layout), 0xAB);
        BitmapContext context(buffer.data(), kWidth, kHeight, layout);
        context.clear();
        context.drawImage(image);
        return buffer;
    }

    /// The bytes expected at every pixel: `inside` for the picture's pixels (row by row), `cleared`
    /// elsewhere.
    static Bytes expected(const std::vector<Bytes>& inside, const Bytes& cleared) {
        Bytes out;
        for (unsigned y = 0; y < kHeight; ++y) {
            for (unsigned x = 0; x < kWidth; ++x) {
                // The picture fills x below 3 and y below 2; inside is indexed row by row, y * 3 +
                // x.
                const Bytes& pixel = (x < 3 && y < 2) ? inside[y * 3 + x] : cleared;
                out.insert(out.end(), pixel.begin(), pixel.end());
            }
        }
        return out;
    }

    Ref<Image> image_;
    Ref<Image> opaque_;
};

// The third source pixel, (200, 100, 50, 0), must come out as all zero.
TEST_F(BitmapContextTest, PremultipliedRgbaPutsTheTopRowFirstAndClearsTheRest) {
    // c x a / 255 rounded: 128 x 128 = 64.25 -> 64, 64 x 127 = 31.9 -> 32, 16 x 127 = 7.97 -> 8,
    // 255 x 1 -> 1; a clear pixel loses its colour.
    EXPECT_EQ(expected({{128, 64, 0, 128},
                        {32, 16, 8, 127},
                        {0, 0, 0, 0},
                        {255, 255, 255, 255},
                        {1, 2, 3, 255},
                        {1, 0, 0, 1}},
                       {0, 0, 0, 0}),
              draw(BitmapLayout::PremultipliedRGBA, *image_));
}

// Each colour is its premultiplied value, which is the colour over black, and the fourth byte is
// 255 everywhere, including the cleared pixels.
TEST_F(BitmapContextTest, RgbxKeepsTheColourOverBlackAndItsFourthByteOpaque) {
    EXPECT_EQ(expected({{128, 64, 0, 255},
                        {32, 16, 8, 255},
                        {0, 0, 0, 255},
                        {255, 255, 255, 255},
                        {1, 2, 3, 255},
                        {1, 0, 0, 255}},
                       {0, 0, 0, 255}),
              draw(BitmapLayout::RGBX, *image_));
}

TEST_F(BitmapContextTest, A8KeepsOnlyAlpha) {
    EXPECT_EQ(expected({{128}, {127}, {0}, {255}, {255}, {1}}, {0}), draw(BitmapLayout::A8, *image_));
}

// The bitmap holds the very bytes the PNG premultiplies to; premultiplying them again would turn
// 128 into 64, so equal output shows they are taken as they are.
TEST_F(BitmapContextTest, PremultipliedAndOpaqueSourcesAreNotPremultipliedAgain) {
    const Bytes premultiplied{128, 64,  0,   128, 32, 16, 8, 127, 0, 0, 0, 0,
                              255, 255, 255, 255, 1,  2,  3, 255, 1, 0, 0, 1};
    Ref<Image> bitmap = Image::imageWithBitmap(premultiplied.data(), 3, 2, BitmapLayout::PremultipliedRGBA);
    ASSERT_NE(nullptr, bitmap.get());
    EXPECT_EQ(draw(BitmapLayout::PremultipliedRGBA, *image_), draw(BitmapLayout::PremultipliedRGBA, *bitmap));

    // A mask (alpha only) round-trips through A8.
    const Bytes alpha{0, 10, 20, 30, 40, 255};
    Ref<Image> mask = Image::imageWithBitmap(alpha.data(), 3, 2, BitmapLayout::A8);
    ASSERT_NE(nullptr, mask.get());
    EXPECT_EQ(expected({{0}, {10}, {20}, {30}, {40}, {255}}, {0}), draw(BitmapLayout::A8, *mask));
}

TEST_F(BitmapContextTest, DrawingGoesOverWhatIsThereAndIsCutAtTheEdges) {
    // Opaque white everywhere first, then the picture over it, in a buffer narrower than the picture.
    const Bytes white(4 * 4, 255);
    Ref<Image> background = Image::imageWithBitmap(white.data(), 2, 2, BitmapLayout::RGBX);
    ASSERT_NE(nullptr, background.get());
    // A 2 x 1 buffer, narrower and shorter than both the 2 x 2 background and the 3 x 2 picture,
    // so both are cut.
    Bytes buffer(2 * 1 * 4, 0xAB);
    BitmapContext context(buffer.data(), 2, 1, BitmapLayout::PremultipliedRGBA);
    context.clear();
    context.drawImage(*background);
    // The second pixel, premultiplied (32, 16, 8, 127), adds 255 x 128 / 255 = 128 to each
    // channel: 160, 144, 136, alpha 255.
    context.drawImage(*image_);
    // (128, 64, 0, 128) over white: 128 + 255 x 127 / 255 = 255, 64 + 127 = 191, 0 + 127 = 127.
    EXPECT_EQ((Bytes{255, 191, 127, 255, 160, 144, 136, 255}), buffer);
}

// No clear here, so the filler must survive outside the picture while every covered pixel is
// replaced, its fourth byte 255 though the source held 0 and 7.
TEST_F(BitmapContextTest, AnOpaqueImageReplacesWhatItCoversInEveryFourByteLayout) {
    for (BitmapLayout layout : {BitmapLayout::PremultipliedRGBA, BitmapLayout::RGBX}) {
        Bytes buffer(kWidth * kHeight * 4, 0xAB);
        // A temporary context is enough; it draws into the buffer and is gone by the next line.
        BitmapContext(buffer.data(), kWidth, kHeight, layout).drawImage(*opaque_);
        const Bytes rubbish(4, 0xAB);
        EXPECT_EQ(expected({{10, 20, 30, 255},
                            {40, 50, 60, 255},
                            {70, 80, 90, 255},
                            {1, 2, 3, 255},
                            {4, 5, 6, 255},
                            {7, 8, 9, 255}},
                           rubbish),
                  buffer);
    }
}

TEST_F(BitmapContextTest, ClearAndDrawIsClearThenDrawFromAnyStartingBytes) {
    const struct {
        // 3 x 2 matches the picture exactly, 2 x 1 cuts it, and the other two are larger.
        unsigned width, height;  // larger than the picture, its size, and cutting it
    } buffers[] = {{kWidth, kHeight}, {3, 2}, {2, 1}, {20, 17}};
    // Premultiplied pixels too, one of them brighter than its alpha allows.
    const Bytes premultipliedPixels{100, 50, 0, 128, 200, 10, 10, 100, 0, 0, 0, 0,
                                    9,   8,  7, 255, 30,  30, 30, 60,  1, 1, 1, 1};
    const Ref<Image> premultiplied =
        Image::imageWithBitmap(premultipliedPixels.data(), 3, 2, BitmapLayout::PremultipliedRGBA);
    ASSERT_NE(nullptr, premultiplied.get());
    // Every alpha under colours of every byte, an odd number of pixels a row.
    testing::PngFile everyAlpha;
    everyAlpha.width = 17;
    everyAlpha.height = 16;
    for (unsigned y = 0; y < everyAlpha.height; ++y) {
        everyAlpha.rows.emplace_back();
        for (unsigned x = 0; x < everyAlpha.width; ++x) {
            const unsigned i = y * everyAlpha.width + x;
            // Bytes are cut to uint8_t, so with 17 x 16 = 272 pixels the alpha i runs through
            // every value from 0 to 255, and the colours vary at other rates.
            for (unsigned byte : {i * 7, i * 13 + 5, 255 - i, i})
                everyAlpha.rows.back().push_back(std::uint8_t(byte));
        }
    }
    const Ref<Image> straight = Image::imageWithData(testing::writePng(everyAlpha));
    ASSERT_NE(nullptr, straight.get());
    for (const Image* image : {image_.get(), opaque_.get(), premultiplied.get(), straight.get()}) {
        for (BitmapLayout layout : {BitmapLayout::PremultipliedRGBA, BitmapLayout::RGBX, BitmapLayout::A8}) {
            for (const auto& size : buffers) {
                // Only the opaque image is marked by a flag; the others are told apart by their
                // order in the loop.
                SCOPED_TRACE(::testing::Message() << "opaque " << (image == opaque_.get()) << ", layout "
                                                  << int(layout) << ", " << size.width << "x" << size.height);
                const std::size_t bytes = std::size_t{size.width} * size.height * bytesPerPixel(layout);
                Bytes reference(bytes, 0xAB);
                BitmapContext referenceContext(reference.data(), size.width, size.height, layout);
                referenceContext.clear();
                referenceContext.drawImage(*image);
                // A different filler from the reference's, so a match shows clearAndDrawImage
                // writes every byte the clear and the drawing would, whatever was there before.
                Bytes buffer(bytes, 0xCD);
                BitmapContext(buffer.data(), size.width, size.height, layout).clearAndDrawImage(*image);
                EXPECT_EQ(reference, buffer);
            }
        }
    }
}

}  // namespace
}  // namespace platform
