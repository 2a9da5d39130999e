/*
 * Tests how CCTexture2D turns images, rasters and raw buffers into GL textures, and checks the
 * result: the pixel format it picks, whether alpha is premultiplied, power-of-two padding, texture
 * coordinates and the colours drawn. The helpers build the inputs: a 4-bit grey PNG written into
 * memory through libpng, synthetic rasters with mixed alpha, and deep copies of those rasters so
 * one case can feed two conversion paths. DefaultFormat swaps the class-wide default alpha format
 * for one scope and puts it back on destruction, because several tests depend on that global. The
 * drawing tests run in the TextureDrawTest fixture, which clears the target, draws at the origin
 * and reads pixels back in GL coordinates.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "tests/libs/nimbrel2d/PixelKeepingTexture.h"
#include "tests/libs/nimbrel2d/TextureDrawing.h"
#include "tests/support/Expect.h"

namespace nimbrel2d {
namespace {

using platform::Image;
using platform::Ref;
using testing_support::Colour;
using testsupport::colourNear;
using testsupport::RGBA;

// Sets the class-wide default format for one test.
class DefaultFormat {
public:
    // Only the setter runs here. saved_ is filled earlier by its default member initializer, which
    // runs before the constructor body, so it holds the format that was in force before this
    // scope.
    explicit DefaultFormat(CCTexture2DPixelFormat format) { CCTexture2D::setDefaultAlphaPixelFormat(format); }
    // Restores the earlier format even when an ASSERT ends the test early, so later tests see the
    // default they expect.
    ~DefaultFormat() { CCTexture2D::setDefaultAlphaPixelFormat(saved_); }

private:
    CCTexture2DPixelFormat saved_ = CCTexture2D::defaultAlphaPixelFormat();
};

// Returns null instead of a half-initialised texture whenever initWithImage fails, so tests can
// check the result with a plain truth test.
Ref<CCTexture2D> textureFromImage(Image* image) {
    auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
    if (!texture->initWithImage(image)) return nullptr;
    return texture;
}

// Decodes an in-memory file through Image::initWithData and gives null for bytes it cannot decode.
Ref<Image> imageFromBytes(const std::vector<unsigned char>& bytes) {
    auto image = Ref<Image>::adopt(new Image);
    if (!image->initWithData(bytes)) return nullptr;
    return image;
}

// A grey PNG of 4 bits a sample: an opaque image with fewer than 8 bits per component.
std::vector<unsigned char> greyPng4Bit(unsigned width, unsigned height, unsigned level) {
    std::vector<unsigned char> out;
    // The write callback below appends the encoded bytes to out. No flush callback is given
    // because the target is memory.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            // The lambda captures nothing, so it converts to the plain function pointer libpng
            // expects. The vector comes back through the io pointer.
            auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    // Bit depth 4 with the grey colour type gives an opaque image with fewer than 8 bits per
    // component.
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Two 4-bit samples share one byte, so a row needs (width + 1) / 2 bytes and the level fills
    // both nibbles. For example, width 4 at level 0xF gives two bytes of 0xFF.
    std::vector<unsigned char> row((width + 1) / 2, static_cast<unsigned char>(level << 4 | level));
    // Every row is the same, so one buffer is written height times.
    for (unsigned y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    // Frees both libpng structs; by this point out holds the complete file.
    png_destroy_write_struct(&png, &info);
    return out;
}

// A raster of the size and kind, every pixel different; pairs of pixels side by side both opaque,
// both clear and mixed, as a sprite sheet holds them.
platform::ImageRaster testRaster(unsigned width, unsigned height, platform::ImageAlphaInfo alphaInfo,
                                 platform::ImageColorSpace colorSpace = platform::ImageColorSpace::RGB) {
    platform::ImageRaster raster;
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(raster.allocate(width, height));
    raster.alphaInfo = alphaInfo;
    raster.colorSpace = colorSpace;
    // The width is widened to size_t before the multiply, so the pixel count is computed at full
    // width.
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        std::uint8_t* pixel = raster.rgba.get() + i * 4;
        // The eight alphas cycle so that neighbouring pairs are both opaque (255, 255), both clear
        // (0, 0), or mixed (255, 7 and 130, 255).
        const std::uint8_t alphas[] = {255, 255, 0, 0, 255, 7, 130, 255};
        // Channel values wrap through uint8_t and so stay within a byte. For example, pixel 1 is
        // (48, 91, 249).
        pixel[0] = std::uint8_t(i * 37 + 11), pixel[1] = std::uint8_t(i * 91),
        pixel[2] = std::uint8_t(250 - i);
        // Opaque alpha kinds get 255 everywhere, so the raster agrees with what its alpha info
        // claims.
        pixel[3] = platform::isOpaque(alphaInfo) ? 255 : alphas[i % 8];
        // Premultiplied data never has a colour above its alpha, so each component is clamped to
        // the alpha. For example, pixel 2 has alpha 0 and becomes (0, 0, 0, 0).
        if (raster.isPremultiplied())
            for (int c = 0; c < 3; ++c) pixel[c] = std::min(pixel[c], pixel[3]);
    }
    return raster;
}

// The raster holds its bytes through a pointer, so a const case used twice needs a deep copy:
// alpha info, bit depth, colour space, and byteCount bytes of pixels.
platform::ImageRaster copyOf(const platform::ImageRaster& raster) {
    platform::ImageRaster copy;
    EXPECT_TRUE(copy.allocate(raster.width, raster.height));
    copy.alphaInfo = raster.alphaInfo;
    copy.bitsPerComponent = raster.bitsPerComponent;
    copy.colorSpace = raster.colorSpace;
    std::copy_n(raster.rgba.get(), raster.byteCount(), copy.rgba.get());
    return copy;
}

// Decoded pixels given up to become a texture's (in place where they fill it) are the pixels the
// image of the same raster gives.
TEST(CCTexturePixelsTest, ARastersPixelsAreThoseOfItsImage) {
    using platform::ImageAlphaInfo;
    // Each case pairs a raster with the default alpha format given to both conversions. The 64
    // passed to both calls is the largest texture size, as the last check in this test shows.
    const struct {
        const char* name;
        platform::ImageRaster raster;
        CCTexture2DPixelFormat defaultFormat;
    } cases[] = {
        {"straight alpha, powers of two", testRaster(8, 4, ImageAlphaInfo::Last),
         kCCTexture2DPixelFormat_RGBA8888},
        {"odd pixel count", testRaster(1, 1, ImageAlphaInfo::Last), kCCTexture2DPixelFormat_RGBA8888},
        {"premultiplied", testRaster(4, 4, ImageAlphaInfo::PremultipliedLast),
         kCCTexture2DPixelFormat_RGBA8888},
        {"opaque", testRaster(4, 2, ImageAlphaInfo::None), kCCTexture2DPixelFormat_RGBA8888},
        {"padded", testRaster(5, 3, ImageAlphaInfo::Last), kCCTexture2DPixelFormat_RGBA8888},
        {"sixteen bits", testRaster(4, 4, ImageAlphaInfo::Last), kCCTexture2DPixelFormat_RGBA4444},
        {"mask", testRaster(4, 4, ImageAlphaInfo::Only, platform::ImageColorSpace::None),
         kCCTexture2DPixelFormat_RGBA8888},
    };
    // The image path is the reference. The raster path, which takes the buffer itself, must match
    // it in format, sizes, premultiplication and every byte, including the padding a 5 x 3 raster
    // gets in its power-of-two texture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each path gets its own copy because pixelsOfRaster takes its raster by value and gives
        // the pixels up.
        const Ref<Image> image = Image::imageWithRaster(copyOf(c.raster));
        const std::optional<CCTexturePixels> expected =
            CCTexture2D::pixelsOfImage(*image, c.defaultFormat, 64);
        const std::optional<CCTexturePixels> pixels =
            CCTexture2D::pixelsOfRaster(copyOf(c.raster), c.defaultFormat, 64);
        // ASSERT here because the comparisons below dereference both optionals.
        ASSERT_TRUE(expected && pixels);
        EXPECT_EQ(expected->format, pixels->format);
        EXPECT_EQ(expected->pixelsWide, pixels->pixelsWide);
        EXPECT_EQ(expected->pixelsHigh, pixels->pixelsHigh);
        EXPECT_EQ(expected->contentSize.width, pixels->contentSize.width);
        EXPECT_EQ(expected->contentSize.height, pixels->contentSize.height);
        EXPECT_EQ(expected->premultiplied, pixels->premultiplied);
        // Lengths are asserted first so that std::equal below cannot read past the shorter buffer.
        ASSERT_EQ(expected->length, pixels->length);
        EXPECT_TRUE(
            std::equal(expected->data.get(), expected->data.get() + expected->length, pixels->data.get()));
    }
    // An 8 x 4 raster with a largest size of 4 is too wide, so the raster path gives nullopt.
    EXPECT_FALSE(CCTexture2D::pixelsOfRaster(testRaster(8, 4, ImageAlphaInfo::Last),
                                             kCCTexture2DPixelFormat_RGBA8888, 4))
        << "beyond the largest texture";
}

// Each expectation comes from truncating each channel to its field width. In 565, (255, 128, 0)
// gives 31 << 11 | 32 << 5 | 0 = 0xFC00. In 5551, alpha 127 leaves the single alpha bit clear,
// giving 0x4104 for (64, 32, 16).
TEST(ccPixel16FromRGBA8888, PacksEachSixteenBitFormat) {
    struct Case {
        std::uint8_t rgba[4];
        CCTexture2DPixelFormat format;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{255, 128, 0, 255}, kCCTexture2DPixelFormat_RGB565, 0xFC00},
        {{255, 128, 0, 255}, kCCTexture2DPixelFormat_RGBA4444, 0xF80F},
        {{255, 128, 0, 255}, kCCTexture2DPixelFormat_RGB5A1, 0xFC01},
        {{64, 32, 16, 127}, kCCTexture2DPixelFormat_RGB565, 0x4102},
        {{64, 32, 16, 127}, kCCTexture2DPixelFormat_RGBA4444, 0x4217},
        {{64, 32, 16, 127}, kCCTexture2DPixelFormat_RGB5A1, 0x4104},
    };
    // The format is streamed as its enum value, so a failing line names its case.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ccPixel16FromRGBA8888(c.format, c.rgba)) << "format " << c.format;
}

using CCTexture2DImageTest = testing_support::TextureDrawTest;

// Which format an image takes, whether it is premultiplied, and that its colours survive upload.
TEST_F(CCTexture2DImageTest, ChoosesTheFormatFromTheImage) {
    // Half-transparent red. Premultiplied, it becomes (128, 0, 0, 128), the texel the RGBA8888
    // case reads back.
    const auto halfRed = [](unsigned, unsigned) { return Colour{255, 0, 0, 128}; };
    const Ref<Image> halfRedImage = testing_support::makeImage(4, 4, halfRed, true);
    struct Case {
        const char* name;
        Ref<Image> image;
        CCTexture2DPixelFormat defaultFormat;
        CCTexture2DPixelFormat expectedFormat;
        bool premultiplied;
        RGBA drawn;  // no blending: the texel as the GL holds it
        int tolerance;
    };
    // A mask byte below 255 shows that the A8 texel carries the byte as alpha over white.
    const std::uint8_t maskByte = 200;
    // In 4444, the premultiplied 128 is cut to 4 bits (8) and widened back as 8 × 17 = 136. In
    // 5551, red keeps 5 bits (16 of 31, about 132) and alpha 128 sets the one alpha bit, read back
    // as 255. In 565 the same 132 is drawn opaque, and the texture reports no premultiplied alpha.
    // The JPEG case needs tolerance 18 to allow for lossy compression.
    const Case cases[] = {
        {"alpha",
         halfRedImage,
         kCCTexture2DPixelFormat_RGBA8888,
         kCCTexture2DPixelFormat_RGBA8888,
         true,
         {128, 0, 0, 128},
         1},
        {"alpha in 4444",
         halfRedImage,
         kCCTexture2DPixelFormat_RGBA4444,
         kCCTexture2DPixelFormat_RGBA4444,
         true,
         {136, 0, 0, 136},
         1},
        {"alpha in 5551",
         halfRedImage,
         kCCTexture2DPixelFormat_RGB5A1,
         kCCTexture2DPixelFormat_RGB5A1,
         true,
         {132, 0, 0, 255},
         1},
        {"alpha in 565 drops it",
         halfRedImage,
         kCCTexture2DPixelFormat_RGB565,
         kCCTexture2DPixelFormat_RGB565,
         false,
         {132, 0, 0, 255},
         1},
        {"opaque 8-bit takes the default",
         imageFromBytes(testing_support::jpegFile(8, 8,
                                                  [](unsigned, unsigned) {
                                                      return Colour{0, 0, 255, 255};
                                                  })),
         kCCTexture2DPixelFormat_RGBA4444,
         kCCTexture2DPixelFormat_RGBA4444,
         false,
         {0, 0, 255, 255},
         18},
        {"opaque 4-bit becomes 565",
         imageFromBytes(greyPng4Bit(4, 4, 0xF)),
         kCCTexture2DPixelFormat_RGBA8888,
         kCCTexture2DPixelFormat_RGB565,
         false,
         {255, 255, 255, 255},
         0},
        {"mask becomes A8",
         Ref<Image>(Image::imageWithBitmap(std::vector<std::uint8_t>(16, maskByte).data(), 4, 4,
                                           platform::BitmapLayout::A8)),
         kCCTexture2DPixelFormat_RGBA8888,
         kCCTexture2DPixelFormat_A8,
         false,
         {255, 255, 255, maskByte},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image);
        // Set for each case and restored at the end of each iteration, before the next case sets
        // its own.
        DefaultFormat defaultFormat(c.defaultFormat);
        const Ref<CCTexture2D> texture = textureFromImage(c.image);
        ASSERT_TRUE(texture);
        EXPECT_EQ(c.expectedFormat, texture->pixelFormat());
        EXPECT_EQ(c.premultiplied, texture->hasPremultipliedAlpha());
        // Clearing to transparent black means any pixel left undrawn reads as zeros.
        clear({0, 0, 0, 0});
        const auto pixels = drawAtOrigin(texture);
        // (1, 1) lies inside every case's drawing, away from its edges.
        EXPECT_TRUE(colourNear(pixels.atGL(1, 1), c.drawn, c.tolerance));
    }
}

// Opaque pictures must come out opaque: the fourth byte the bitmap leaves is the texture's alpha.
TEST_F(CCTexture2DImageTest, OpaquePngAndJpegKeepTheirColoursUnderAlphaBlending) {
    // Four coloured quadrants across a 16 x 16 picture.
    const auto fill = [](unsigned x, unsigned y) { return testing_support::quadrant(x, y, 16, 16); };
    const struct {
        const char* name;
        std::vector<unsigned char> file;
        int tolerance;
    } files[] = {
        {"png", testing_support::pngFile(16, 16, fill, false), 0},
        {"jpeg", testing_support::jpegFile(16, 16, fill), 12},
    };
    // Source-over blending onto a white background: any alpha below 255 in the texture would mix
    // white into the quadrant colours and fail the checks.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const Ref<CCTexture2D> texture = textureFromImage(imageFromBytes(file.file));
        ASSERT_TRUE(texture);
        // Opaque decodes must not be flagged as premultiplied.
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        clear({255, 255, 255, 255});
        const auto pixels = drawAtOrigin(texture);
        // The samples sit in the middle of each 8 x 8 quadrant, away from the borders where JPEG
        // blurs. The 16 is the picture height used to map picture rows to GL rows.
        EXPECT_TRUE(colourNear(pictureAt(pixels, 3, 3, 16), testing_support::kTopLeft, file.tolerance));
        EXPECT_TRUE(colourNear(pictureAt(pixels, 12, 3, 16), testing_support::kTopRight, file.tolerance));
        EXPECT_TRUE(colourNear(pictureAt(pixels, 3, 12, 16), testing_support::kBottomLeft, file.tolerance));
        EXPECT_TRUE(colourNear(pictureAt(pixels, 12, 12, 16), testing_support::kBottomRight, file.tolerance));
    }
}

TEST_F(CCTexture2DImageTest, PadsANonPowerOfTwoPictureIntoTheFirstRowsAndColumns) {
    // Every quadrant gets alpha 200, so the expectations below are the quadrant colours
    // premultiplied by 200.
    const auto fill = [](unsigned x, unsigned y) {
        Colour c = testing_support::quadrant(x, y, 100, 50);
        c.a = 200;
        return c;
    };
    const Ref<CCTexture2D> texture =
        textureFromImage(imageFromBytes(testing_support::pngFile(100, 50, fill, true)));
    ASSERT_TRUE(texture);
    // 100 x 50 is rounded up to the next powers of two, 128 x 64.
    EXPECT_EQ(128u, texture->pixelsWide());
    EXPECT_EQ(64u, texture->pixelsHigh());
    EXPECT_EQ(100.0f, texture->contentSizeInPixels().width);
    EXPECT_EQ(50.0f, texture->contentSizeInPixels().height);
    // maxS is the fraction of the width in use, 100 / 128 = 0.78125. maxT comes out the same, 50 /
    // 64.
    EXPECT_FLOAT_EQ(0.78125f, texture->maxS());
    EXPECT_FLOAT_EQ(0.78125f, texture->maxT());
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(kCCTexture2DPixelFormat_RGBA8888, texture->pixelFormat());

    // The whole texture, padding included: the picture top-left, clear elsewhere.
    texture->setMaxS(1);
    texture->setMaxT(1);
    // With s and t running up to 1, the whole 128 x 64 texture is drawn, so pictureAt is given 64
    // as the height of what is now shown.
    const auto pixels = drawAtOrigin(texture);
    EXPECT_TRUE(colourNear(pictureAt(pixels, 0, 0, 64), {200, 0, 0, 200}, 1));
    EXPECT_TRUE(colourNear(pictureAt(pixels, 99, 0, 64), {0, 200, 0, 200}, 1));
    EXPECT_TRUE(colourNear(pictureAt(pixels, 0, 49, 64), {0, 0, 200, 200}, 1));
    EXPECT_TRUE(colourNear(pictureAt(pixels, 99, 49, 64), {200, 200, 0, 200}, 1));
    // Columns from 100 on and rows from 50 on are padding, which holds transparent zeros.
    EXPECT_EQ((RGBA{0, 0, 0, 0}), pictureAt(pixels, 100, 0, 64));
    EXPECT_EQ((RGBA{0, 0, 0, 0}), pictureAt(pixels, 127, 63, 64));
    EXPECT_EQ((RGBA{0, 0, 0, 0}), pictureAt(pixels, 0, 50, 64));
}

TEST_F(CCTexture2DImageTest, DrawsTheContentOnlyAndInARectangle) {
    const auto fill = [](unsigned x, unsigned y) { return testing_support::quadrant(x, y, 6, 6); };
    const Ref<CCTexture2D> texture =
        textureFromImage(imageFromBytes(testing_support::pngFile(6, 6, fill, false)));
    ASSERT_TRUE(texture);
    // Drawn at default coordinates, only the 6 x 6 content appears; the rest of the power-of-two
    // texture is not drawn.
    auto pixels = drawAtOrigin(texture);
    EXPECT_EQ(testing_support::kTopRight, pictureAt(pixels, 5, 0, 6));
    EXPECT_EQ((RGBA{0, 0, 0, 0}), pixels.atGL(6, 0));  // the padding is not drawn
    EXPECT_EQ((RGBA{0, 0, 0, 0}), pixels.atGL(0, 6));

    clear({0, 0, 0, 0});
    // A 12 x 12 rect at (10, 20) covers GL pixels 10–21 and 20–31, so (22, 31) is just outside. GL
    // rows count from the bottom, which is why the bottom-left quadrant appears at (10, 20).
    texture->drawInRect(CGRectMake(10, 20, 12, 12));
    // drawInRect does not read back, so the target is read again here.
    pixels = readPixels();
    EXPECT_EQ(testing_support::kBottomLeft, pixels.atGL(10, 20));
    EXPECT_EQ(testing_support::kTopRight, pixels.atGL(21, 31));
    EXPECT_EQ((RGBA{0, 0, 0, 0}), pixels.atGL(22, 31));
}

// A subclass sees each image's pixels once before upload and gets the same buffer back after.
TEST_F(CCTexture2DImageTest, PassesEachUploadThroughTheKeepAndReleaseHooksOnce) {
    const auto halfRed = [](unsigned, unsigned) { return Colour{255, 0, 0, 128}; };
    struct Case {
        CCTexture2DPixelFormat format;
        std::vector<std::uint8_t> firstPixel;
    };
    // A 3 x 2 image is padded to a 4 x 2 buffer. Its first pixel is the premultiplied (128, 0, 0,
    // 128), which in 4444 is 0x8008: red 8, green 0, blue 0, alpha 8.
    const Case cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, {128, 0, 0, 128}},
        {kCCTexture2DPixelFormat_RGBA4444, {0x08, 0x80}},  // 0x8008, little-endian
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        DefaultFormat format(c.format);
        const auto texture = Ref<test::PixelKeepingTexture>::adopt(new test::PixelKeepingTexture);
        ASSERT_TRUE(texture->initWithImage(testing_support::makeImage(3, 2, halfRed, true)));
        // One kept call and one released call show that each hook ran exactly once for a single
        // upload.
        ASSERT_EQ(1u, texture->kept.size());
        ASSERT_EQ(1u, texture->released.size());
        // The expected first pixel's length is the format's bytes per pixel, 4 or 2.
        const std::size_t bytesPerPixel = c.firstPixel.size();
        EXPECT_EQ(4 * 2 * bytesPerPixel, texture->kept[0].size());  // the power-of-two buffer
        EXPECT_EQ(c.firstPixel, std::vector<std::uint8_t>(texture->kept[0].begin(),
                                                          texture->kept[0].begin() + long(bytesPerPixel)));
        // The released buffer is the very one uploaded, compared by address.
        EXPECT_EQ(texture->uploaded[0], texture->released[0].get());
    }
}

TEST_F(CCTexture2DImageTest, RefusesAnImageBeyondTheMaximumTextureSize) {
    // The limit is read from the GL configuration, so the boundary holds for whatever size the
    // driver reports.
    const unsigned maxSize = unsigned(CCConfiguration::sharedConfiguration()->maxTextureSize());
    const auto red = [](unsigned, unsigned) { return Colour{255, 0, 0, 255}; };
    // One past the limit in either dimension is refused; exactly the limit is accepted.
    EXPECT_FALSE(textureFromImage(testing_support::makeImage(maxSize + 1, 1, red, false)));
    EXPECT_FALSE(textureFromImage(testing_support::makeImage(1, maxSize + 1, red, false)));
    EXPECT_TRUE(textureFromImage(testing_support::makeImage(maxSize, 1, red, false)));
    EXPECT_FALSE(textureFromImage(nullptr));
}

TEST_F(CCTexture2DImageTest, RaisesOnAnAutomaticDefaultFormat) {
    // Automatic is not a storage format, so using it as the default makes init raise.
    DefaultFormat automatic(kCCTexture2DPixelFormat_Automatic);
    const auto image = testing_support::makeImage(
        2, 2,
        [](unsigned, unsigned) {
            return Colour{1, 2, 3, 4};
        },
        true);
    auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
    EXPECT_RAISES((void)texture->initWithImage(image), "NSInternalInconsistencyException",
                  "Invalid pixel format");
    // After the failed init the texture still has GL name 0.
    EXPECT_EQ(0u, texture->name());
}

using CCTexture2DDataTest = testing_support::TextureDrawTest;

// Every upload format, from buffers of one-pixel rows (the narrowest the GL may misread).
TEST_F(CCTexture2DDataTest, UploadsAndDrawsEachPixelFormat) {
    struct Case {
        CCTexture2DPixelFormat format;
        std::vector<std::uint8_t> top, bottom;  // one pixel each, a 1 x 2 texture
        RGBA drawnTop, drawnBottom;
    };
    // Sixteen-bit texels are stored little-endian. {0x00, 0xF8} is 0xF800, full red in 565. 0x07C1
    // in 5551 is full green with the alpha bit set. 0x00F8 in 4444 is blue 15 with alpha 8, read
    // back as 136.
    const Case cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888,
         {255, 0, 0, 255},
         {0, 0, 255, 128},
         {255, 0, 0, 255},
         {0, 0, 255, 128}},
        {kCCTexture2DPixelFormat_RGB565, {0x00, 0xF8}, {0xE0, 0x07}, {255, 0, 0, 255}, {0, 255, 0, 255}},
        {kCCTexture2DPixelFormat_A8, {0x80}, {0xFF}, {255, 255, 255, 128}, {255, 255, 255, 255}},
        {kCCTexture2DPixelFormat_RGBA4444, {0x0F, 0xF0}, {0xF8, 0x00}, {255, 0, 0, 255}, {0, 0, 255, 136}},
        {kCCTexture2DPixelFormat_RGB5A1, {0xC1, 0x07}, {0x3E, 0x00}, {0, 255, 0, 255}, {0, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The top row comes first, then the bottom: two one-pixel rows back to back with no
        // padding. A 2-byte row like this does not meet GL's default 4-byte unpack alignment.
        std::vector<std::uint8_t> buffer = c.top;
        buffer.insert(buffer.end(), c.bottom.begin(), c.bottom.end());
        auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
        ASSERT_TRUE(texture->initWithData(buffer.data(), c.format, 1, 2, CGSizeMake(1, 2)));
        EXPECT_EQ(c.format, texture->pixelFormat());
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        // Data given at exactly its content size has no padding, so s and t reach 1.
        EXPECT_EQ(1.0f, texture->maxS());
        EXPECT_EQ(1.0f, texture->maxT());
        clear({0, 0, 0, 0});
        // Nearest filtering keeps each texel's colour unmixed across the 4 x 4 stretch.
        texture->setAliasTexParameters();
        texture->drawInRect(CGRectMake(0, 0, 4, 4));
        const auto pixels = readPixels();
        // Each texel covers a 4 x 2 block: (1, 3) is in the top half and (1, 0) in the bottom
        // half.
        EXPECT_TRUE(colourNear(pixels.atGL(1, 3), c.drawnTop, 1));
        EXPECT_TRUE(colourNear(pixels.atGL(1, 0), c.drawnBottom, 1));
    }
}

TEST_F(CCTexture2DDataTest, RaisesWithAnEmptyReasonOnAFormatOutsideTheTable) {
    // A real one-pixel buffer, so only the format can make init fail.
    const std::uint8_t pixel[4] = {};
    // Both Automatic and a value outside the format table raise with an empty reason string.
    for (const auto format : {kCCTexture2DPixelFormat_Automatic, CCTexture2DPixelFormat(6)}) {
        auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
        EXPECT_RAISES((void)texture->initWithData(pixel, format, 1, 1, CGSizeMake(1, 1)),
                      "NSInternalInconsistencyException", "");
        EXPECT_EQ(0u, texture->name());
    }
}

TEST_F(CCTexture2DDataTest, ChecksParametersAndMipmapsAgainstNonPowerOfTwoSizes) {
    auto npot = Ref<CCTexture2D>::adopt(new CCTexture2D);
    // Null data allocates storage only. A width of 3 is not a power of two.
    ASSERT_TRUE(npot->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 3, 4, CGSizeMake(3, 4)));
    const ccTexParams repeat = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE};
    EXPECT_ASSERTION(npot->setTexParameters(&repeat), "GL_CLAMP_TO_EDGE should be used in NPOT textures");
    EXPECT_ASSERTION(npot->generateMipmap(), "Mimpap texture only works in POT textures");
    npot->setAliasTexParameters();  // clamped: allowed

    // A power-of-two texture takes both; minified with mipmaps, a 4 x 4 red/blue checker averages out.
    std::vector<std::uint8_t> checker;
    // A 4 x 4 checker: (i + i / 4) % 2 flips with both column and row, so i = 0 is blue, i = 1 is
    // red and i = 4 is red.
    for (int i = 0; i < 16; ++i)
        checker.insert(checker.end(), {std::uint8_t((i + i / 4) % 2 ? 255 : 0), 0,
                                       std::uint8_t((i + i / 4) % 2 ? 0 : 255), 255});
    auto pot = Ref<CCTexture2D>::adopt(new CCTexture2D);
    ASSERT_TRUE(pot->initWithData(checker.data(), kCCTexture2DPixelFormat_RGBA8888, 4, 4, CGSizeMake(4, 4)));
    // The mipmaps are built before the minifying filter that uses them is set.
    pot->generateMipmap();
    const ccTexParams mipmapped = {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    pot->setTexParameters(&mipmapped);
    // Drawn into a single pixel, the smallest mipmap level averages eight red and eight blue
    // texels to about (128, 0, 128).
    pot->drawInRect(CGRectMake(0, 0, 1, 1));
    EXPECT_TRUE(colourNear(readPixels().atGL(0, 0), {128, 0, 128, 255}, 2));
}

TEST_F(CCTexture2DDataTest, DescribesItselfAndSizesInPoints) {
    auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
    ASSERT_TRUE(
        texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 128, 64, CGSizeMake(100, 50)));
    const std::string description = texture->description();
    EXPECT_EQ(0u, description.find("<CCTexture2D = ")) << description;
    // The coordinates are maxS and maxT printed to two places: 100 / 128 and 50 / 64 both give
    // 0.78.
    const std::string tail = platform::format(
        " | Name = %i | Dimensions = 128x64 | Coordinates = (0.78, 0.78)>", int(texture->name()));
    EXPECT_EQ(tail, description.substr(description.size() - tail.size()));

    EXPECT_EQ(100.0f, texture->contentSize().width);
    // contentSize divides the pixel size by the global content scale, so the scale is set to 2 and
    // then restored. At that scale 100 x 50 pixels read as 50 x 25 points, while the pixel size
    // stays 100.
    const float savedScale = __ccContentScaleFactor;
    __ccContentScaleFactor = 2;
    EXPECT_EQ(50.0f, texture->contentSize().width);
    EXPECT_EQ(25.0f, texture->contentSize().height);
    EXPECT_EQ(100.0f, texture->contentSizeInPixels().width);
    __ccContentScaleFactor = savedScale;
}

}  // namespace
}  // namespace nimbrel2d
