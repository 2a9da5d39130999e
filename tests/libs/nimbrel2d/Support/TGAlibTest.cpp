/*
 * Exercises the TGA loader by writing hand-built files into a temporary folder and loading them
 * back. The tga helper builds each file from a header and pixel bytes; as the first test shows, a
 * default header describes a 2x2, 24-bit uncompressed colour image. The Image alias ties every
 * result to tgaDestroy. The tests cover raw colour and greyscale loads, row reordering, run-length
 * packets, and the status reported for unsupported or truncated files, in which case imageData
 * stays null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "libs/nimbrel2d/Support/TGAlib.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using Bytes = std::vector<unsigned char>;

using Header = testing_support::TgaHeader;
// A pointer to the helper, so calls read as tga(header, pixels).
const auto tga = &testing_support::tgaFile;

using Image = std::unique_ptr<sImageTGA, decltype(&tgaDestroy)>;

class TGAlibTest : public testing::Test {
protected:
    // Every file is written under the same name. Each call overwrites the previous file, so the
    // loads in a loop reuse one path.
    Image load(const Bytes& file) {
        return Image(tgaLoad(folder_.write("image.tga", file).c_str()), &tgaDestroy);
    }
    static Bytes pixels(const Image& image) {
        // The byte count comes from the header fields: 2 x 2 pixels at 24 bits is 4 * 24 / 8 = 12.
        // Width and height are widened before they are multiplied.
        const size_t size = size_t(image->width) * size_t(image->height) * image->pixelDepth / 8;
        return Bytes(image->imageData, image->imageData + size);
    }
    testsupport::TempFolder folder_;
};

TEST_F(TGAlibTest, LoadsRawImagesAsRGB) {
    // Bottom row first, stored blue-green-red.
    const Image image = load(tga({}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(TGA_OK, image->status);
    EXPECT_EQ(2, image->type);
    EXPECT_EQ(24, image->pixelDepth);
    EXPECT_EQ(2, image->width);
    EXPECT_EQ(2, image->height);
    EXPECT_EQ(0, image->flipped);
    // Each pixel's first and third bytes are swapped (1, 2, 3 becomes 3, 2, 1). The rows keep
    // their stored order, and flipped stays 0.
    EXPECT_EQ((Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}), pixels(image));
}

TEST_F(TGAlibTest, ReversesTopToBottomRows) {
    Header header;
    header.depth = 32;
    header.height = 3;
    header.width = 1;
    // Descriptor bit 0x20 marks a file stored with its top row first.
    header.descriptor = 0x20;
    const Image image = load(tga(header, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(TGA_OK, image->status);
    EXPECT_EQ(0, image->flipped);
    // The three 32-bit pixels come back last row first, with the first and third bytes of each
    // swapped and the fourth kept: 9, 10, 11, 12 becomes 11, 10, 9, 12.
    EXPECT_EQ((Bytes{11, 10, 9, 12, 7, 6, 5, 8, 3, 2, 1, 4}), pixels(image));
}

TEST_F(TGAlibTest, LoadsGreyscaleBytesAsTheyAre) {
    Header header;
    header.type = 3;
    header.depth = 8;
    const Image image = load(tga(header, {10, 20, 30, 40}));
    EXPECT_EQ(TGA_OK, image->status);
    EXPECT_EQ((Bytes{10, 20, 30, 40}), pixels(image));
}

TEST_F(TGAlibTest, SkipsTheImageIDAndAnUnusedColourMap) {
    Header header;
    header.id = {'h', 'e', 'l', 'l', 'o'};
    // The pixels load unchanged only if the loader skips the five ID bytes and the colour map's
    // entries before it reads them.
    header.colourMapEntries = 2;
    header.type = 3;
    header.depth = 8;
    const Image image = load(tga(header, {10, 20, 30, 40}));
    EXPECT_EQ(TGA_OK, image->status);
    EXPECT_EQ((Bytes{10, 20, 30, 40}), pixels(image));
}

TEST_F(TGAlibTest, DecodesRunLengthPackets) {
    Header header;
    header.type = 10;
    header.width = 4;
    header.height = 1;
    const struct {
        const char* name;
        Bytes data;
        Bytes expected;
    } cases[] = {
        {"one run of four", {0x83, 1, 2, 3}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"literals then a run",
         {0x01, 1, 2, 3, 4, 5, 6, 0x81, 7, 8, 9},
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 9, 8, 7}},
        {"a run longer than the image", {0x85, 1, 2, 3}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        const Image image = load(tga(header, c.data));
        EXPECT_EQ(TGA_OK, image->status) << c.name;
        // Guards pixels(), which would read from a null imageData after a failed load.
        if (image->status == TGA_OK) {
            EXPECT_EQ(c.expected, pixels(image)) << c.name;
        }
    }
}

TEST_F(TGAlibTest, ReportsFailuresWithoutPixels) {
    // Builds a default header with one field changed, so each case differs from a valid file in
    // just one way.
    const auto with = [](auto change) {
        Header header;
        change(header);
        return header;
    };
    // Twelve bytes of value 7: four 24-bit pixels, enough for the default 2x2 image.
    const Bytes fourPixels(12, 7);
    const Bytes file = tga({}, fourPixels);
    // Several headers the loader cannot use, not only the compressed types, report
    // TGA_ERROR_COMPRESSED_FILE. A 32767 x 32767 header asks for far more pixels than the file
    // holds, so it fails as a read error.
    const struct {
        const char* name;
        Bytes file;
        int status;
    } cases[] = {
        {"colour-mapped", tga(with([](Header& h) { h.type = 1; }), fourPixels), TGA_ERROR_INDEXED_COLOR},
        {"run-length colour-mapped", tga(with([](Header& h) { h.type = 9; }), fourPixels),
         TGA_ERROR_COMPRESSED_FILE},
        {"run-length greyscale", tga(with([](Header& h) { h.type = 11; }), fourPixels),
         TGA_ERROR_COMPRESSED_FILE},
        {"no image", tga(with([](Header& h) { h.type = 0; }), fourPixels), TGA_ERROR_COMPRESSED_FILE},
        {"zero width", tga(with([](Header& h) { h.width = 0; }), fourPixels), TGA_ERROR_COMPRESSED_FILE},
        {"negative height", tga(with([](Header& h) { h.height = 0xFFFE; }), fourPixels),
         TGA_ERROR_COMPRESSED_FILE},
        {"12 bits per pixel", tga(with([](Header& h) { h.depth = 12; }), fourPixels),
         TGA_ERROR_COMPRESSED_FILE},
        {"header cut short", Bytes(file.begin(), file.begin() + 10), TGA_ERROR_READING_FILE},
        {"raw pixels cut short", Bytes(file.begin(), file.end() - 1), TGA_ERROR_READING_FILE},
        {"run-length pixels cut short", tga(with([](Header& h) { h.type = 10; }), {0x82, 1, 2, 3}),
         TGA_ERROR_READING_FILE},
        {"run-length pixel cut short", tga(with([](Header& h) { h.type = 10; }), {0x01, 1, 2, 3, 4, 5}),
         TGA_ERROR_READING_FILE},
        {"huge image in a tiny file", tga(with([](Header& h) { h.width = h.height = 32767; }), fourPixels),
         TGA_ERROR_READING_FILE},
    };
    for (const auto& c : cases) {
        const Image image = load(c.file);
        // Even a failed load returns an object, which carries the status.
        ASSERT_NE(nullptr, image) << c.name;
        EXPECT_EQ(c.status, image->status) << c.name;
        EXPECT_EQ(nullptr, image->imageData) << c.name;
    }
    // A file that does not exist still yields an object, with TGA_ERROR_FILE_OPEN and no pixels.
    const Image missing(tgaLoad((folder_.path() / "missing.tga").c_str()), &tgaDestroy);
    EXPECT_EQ(TGA_ERROR_FILE_OPEN, missing->status);
    EXPECT_EQ(nullptr, missing->imageData);
}

}  // namespace
}  // namespace nimbrel2d
