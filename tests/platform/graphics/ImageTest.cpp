/*
 * Tests Image decoding and construction: PNG and JPEG recognised by their content, unreadable
 * input refused, sizes read from headers alone, decoding on several threads, factory results
 * handed to the autorelease pool, and the alpha info each BitmapLayout gives. SetUp builds a 2 x 1
 * straight-alpha PNG and a flat 8 x 8 RGB JPEG; pngClaiming and jpegClaiming rewrite their headers
 * to declare huge sizes, so reading the size and decoding can be told apart.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "tests/platform/graphics/TestImages.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

using testing::Bytes;

void putBigEndianAt(Bytes& bytes, std::size_t at, std::uint32_t value, int width) {
    // Writes `width` bytes at `at`, most significant first; the caller keeps them within the
    // buffer.
    for (int i = 0; i < width; ++i) bytes[at + i] = std::uint8_t(value >> (8 * (width - 1 - i)));
}

/// The PNG with its header claiming another size (and the header's checksum made right).
Bytes pngClaiming(Bytes png, std::uint32_t width, std::uint32_t height) {
    // In a PNG the IHDR width sits at byte 16 and the height at 20; its CRC at 29 covers the chunk
    // type and 13 data bytes, 17 bytes from offset 12, so it is recomputed to keep the header
    // valid.
    putBigEndianAt(png, 16, width, 4);
    putBigEndianAt(png, 20, height, 4);
    putBigEndianAt(png, 29, std::uint32_t(::crc32(0, &png[12], 17)), 4);
    return png;
}

/// The JPEG with its frame header claiming another size.
Bytes jpegClaiming(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    // The first baseline frame marker; after it come a two-byte length and a precision byte, so
    // the height is at 5 and the width at 7.
    const Bytes frameMarker{0xFF, 0xC0};
    const auto frame = std::search(jpeg.begin(), jpeg.end(), frameMarker.begin(), frameMarker.end());
    const auto at = std::size_t(frame - jpeg.begin());
    putBigEndianAt(jpeg, at + 5, height, 2);
    putBigEndianAt(jpeg, at + 7, width, 2);
    return jpeg;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::PngFile file;
        file.width = 2;
        file.height = 1;
        file.rows = {{1, 2, 3, 4, 5, 6, 7, 8}};
        png_ = testing::writePng(file);
        // 8 x 8 RGB samples all 90, encoded at quality 90.
        jpeg_ = testing::writeJpeg(8, 8, Bytes(8 * 8 * 3, 90), testing::JpegSamples::RGB, 90);
    }
    testsupport::TempFolder folder_;
    Bytes png_;
    Bytes jpeg_;
};

TEST_F(ImageTest, FilesAreRecognisedByContentNotByName) {
    // PNG bytes under a .jpg name, and JPEG bytes under .png below.
    Image* png = Image::imageWithContentsOfFile(folder_.write("picture.jpg", png_));
    ASSERT_NE(nullptr, png);
    EXPECT_EQ(2u, png->width());
    EXPECT_EQ(ImageAlphaInfo::Last, png->alphaInfo());
    // Straight alpha keeps the file's bytes exactly.
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6, 7, 8}), Bytes(png->raster().rgba.get(), png->raster().rgba.get() + 8));

    Image* jpeg = Image::imageWithContentsOfFile(folder_.write("photo.png", jpeg_));
    ASSERT_NE(nullptr, jpeg);
    EXPECT_EQ(8u, jpeg->width());
    EXPECT_EQ(ImageAlphaInfo::None, jpeg->alphaInfo());
}

TEST_F(ImageTest, UnreadableInputMakesNoImage) {
    EXPECT_EQ(nullptr, Image::imageWithContentsOfFile((folder_.path() / "missing.png").string()));
    // A folder is not a readable file.
    EXPECT_EQ(nullptr, Image::imageWithContentsOfFile(folder_.path().string()));
    EXPECT_EQ(nullptr, Image::imageWithContentsOfFile(folder_.write("empty.png", {})));
    EXPECT_EQ(nullptr, Image::imageWithData({}));
    const Bytes garbage{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(nullptr, Image::imageWithData(garbage));

    // An owning initialiser refuses the same way and its object can be released.
    auto* image = new Image;
    EXPECT_FALSE(image->initWithData(garbage));
    image->release();
}

TEST_F(ImageTest, TheSizeAHeaderDeclaresIsReadWithoutDecoding) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<PixelSize> size;
        bool decodes;
    };
    const Case cases[] = {
        {"a PNG", png_, PixelSize{2, 1}, true},
        {"a JPEG", jpeg_, PixelSize{8, 8}, true},
        {"a PNG larger than any picture decoded", pngClaiming(png_, 40000, 30000), PixelSize{40000, 30000},
         false},
        {"a JPEG larger than any picture decoded", jpegClaiming(jpeg_, 60000, 50000), PixelSize{60000, 50000},
         false},
        {"a PNG cut inside its header", Bytes(png_.begin(), png_.begin() + 20), std::nullopt, false},
        {"a JPEG cut before its frame header", Bytes(jpeg_.begin(), jpeg_.begin() + 4), std::nullopt, false},
        {"a PNG whose header's checksum is wrong",
         [&] {
             Bytes broken = png_;
             // One bit of the width changes while the CRC stays, so the header no longer checks.
             broken[18] ^= 0x01;
             return broken;
         }(),
         std::nullopt, false},
        {"neither", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4}, std::nullopt, false},
        {"nothing", Bytes{}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Image::pixelSizeOfData(c.bytes), c.size);
        // The huge claimed sizes are still reported by pixelSizeOfData, but imageWithData must
        // refuse them.
        EXPECT_EQ(Image::imageWithData(c.bytes) != nullptr, c.decodes);
    }
}

TEST_F(ImageTest, DecodesOnSeveralThreadsAtOnce) {
    // The texture loader decodes on its own threads.
    const Bytes corrupt(jpeg_.begin(), jpeg_.end() - 10);
    std::vector<Bytes> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Each thread has its own pool and writes only its own slot; i is captured by value.
        threads.emplace_back([&, i] {
            AutoreleasePool pool;
            for (int round = 0; round < 20; ++round) {
                Image* image = Image::imageWithData(i % 2 ? png_ : jpeg_);
                // Returning early leaves the slot empty, which fails the comparison after the
                // join.
                if (!image || Image::imageWithData(corrupt)) return;
                results[i].assign(image->raster().rgba.get(),
                                  image->raster().rgba.get() + image->raster().byteCount());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Reference decodes made on the main thread once all threads are done.
    Ref<Image> png = Image::imageWithData(png_);
    Ref<Image> jpeg = Image::imageWithData(jpeg_);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ImageRaster& expected = (i % 2 ? png : jpeg)->raster();
        EXPECT_EQ(Bytes(expected.rgba.get(), expected.rgba.get() + expected.byteCount()), results[i])
            << "thread " << i;
    }
}

TEST_F(ImageTest, FactoriesHandTheImageToThePool) {
    Image* image = nullptr;
    {
        AutoreleasePool pool;
        image = Image::imageWithData(png_);
        ASSERT_NE(nullptr, image);
        // A factory result is already owned by the pool: count 1, 2 after retain, and back to 1
        // when the pool goes, so the last release here frees it.
        EXPECT_EQ(1u, image->retainCount());
        image->retain();
    }
    EXPECT_EQ(1u, image->retainCount());
    image->release();
}

TEST_F(ImageTest, BitmapsGiveTheAlphaInfoOfTheirLayout) {
    struct Case {
        BitmapLayout layout;
        ImageAlphaInfo alphaInfo;
        ImageColorSpace colorSpace;
        Bytes pixels;
        Bytes rgba;
    };
    const Case cases[] = {
        {BitmapLayout::PremultipliedRGBA,
         ImageAlphaInfo::PremultipliedLast,
         ImageColorSpace::RGB,
         {10, 20, 30, 40, 0, 0, 0, 0},
         {10, 20, 30, 40, 0, 0, 0, 0}},
        // Whatever the fourth byte held, the picture is opaque.
        {BitmapLayout::RGBX,
         ImageAlphaInfo::NoneSkipLast,
         ImageColorSpace::RGB,
         {10, 20, 30, 0, 40, 50, 60, 7},
         {10, 20, 30, 255, 40, 50, 60, 255}},
        {BitmapLayout::A8, ImageAlphaInfo::Only, ImageColorSpace::None, {9, 200}, {0, 0, 0, 9, 0, 0, 0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        Image* image = Image::imageWithBitmap(c.pixels.data(), 2, 1, c.layout);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.alphaInfo, image->alphaInfo());
        EXPECT_EQ(c.colorSpace, image->colorSpace());
        EXPECT_EQ(8u, image->bitsPerComponent());
        EXPECT_EQ(c.rgba, Bytes(image->raster().rgba.get(), image->raster().rgba.get() + 8));
    }
    const Bytes pixels(4, 0);
    // A zero width and null pixels both give no image.
    EXPECT_EQ(nullptr, Image::imageWithBitmap(pixels.data(), 0, 1, BitmapLayout::RGBX));
    EXPECT_EQ(nullptr, Image::imageWithBitmap(nullptr, 1, 1, BitmapLayout::RGBX));
}

}  // namespace
}  // namespace platform
