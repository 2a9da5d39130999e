/*
 * Tests writePngFile and writeJpegFile on a 200 x 100 premultiplied image built in SetUp. The
 * bytes written must equal encodePng and encodeJpeg output; the rest checks the file handling: an
 * old file replaced, permissions 0644, missing folders created, and no extra entry left in the
 * folder after either success or failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/graphics/TestImages.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

/// A render texture's read-back: 200 x 100 premultiplied pixels, top row red, the rest translucent blue.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bytes pixels;
        for (unsigned y = 0; y < 100; ++y) {
            for (unsigned x = 0; x < 200; ++x) {
                // The top row is opaque red; every other pixel is premultiplied blue at alpha 100,
                // which is full blue in straight colour.
                if (y == 0)
                    pixels.insert(pixels.end(), {255, 0, 0, 255});
                else
                    pixels.insert(pixels.end(), {0, 0, 100, 100});
            }
        }
        image_ = Image::imageWithBitmap(pixels.data(), 200, 100, BitmapLayout::PremultipliedRGBA);
        ASSERT_NE(nullptr, image_.get());
    }
    Bytes read(const std::string& name) const {
        const std::string contents = folder_.read(name);
        return Bytes(contents.begin(), contents.end());
    }
    std::size_t entries() const {
        // Counts only the folder's direct entries, so a stray temporary file beside the outputs
        // would change the count.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_.path()), {}));
    }

    testsupport::TempFolder folder_;
    Ref<Image> image_;
};

TEST_F(ImageFileTest, WritesTheEncodedImageAndReplacesAnOldFile) {
    const std::string path = folder_.writeText("shot.png", "an older file");
    ASSERT_TRUE(writePngFile(*image_, path));
    const Bytes written = read(path);
    EXPECT_EQ(encodePng(*image_), written);
    // Only the permission bits are compared, the owner's, group's and others'.
    EXPECT_EQ(0644u, static_cast<unsigned>(fs::status(path).permissions()) & 0777u);

    unsigned width = 0;
    unsigned height = 0;
    const auto rgba = testing::readPngAsRgba(written, &width, &height);
    ASSERT_TRUE(rgba.has_value());
    EXPECT_EQ(200u, width);
    EXPECT_EQ(100u, height);
    EXPECT_EQ((Bytes{255, 0, 0, 255}), Bytes(rgba->begin(), rgba->begin() + 4));          // top row first
    // Offset 800 is 200 pixels x 4 bytes, the first pixel of row 1; straight, blue 100 at alpha
    // 100 is 255.
    EXPECT_EQ((Bytes{0, 0, 255, 100}), Bytes(rgba->begin() + 800, rgba->begin() + 804));  // straight colours

    const std::string jpegPath = (folder_.path() / "shot.jpg").string();
    ASSERT_TRUE(writeJpegFile(*image_, jpegPath, 1.0f));
    EXPECT_EQ(encodeJpeg(*image_, 1.0f), read(jpegPath));
    // The two entries are shot.png and shot.jpg.
    EXPECT_EQ(2u, entries());  // no temporary file left behind
}

TEST_F(ImageFileTest, AFailedWriteLeavesNothingBehind) {
    const std::string blocker = folder_.writeText("blocker", "a file, not a folder");
    // The path runs through a regular file, so no folder can be made for it.
    EXPECT_FALSE(writePngFile(*image_, blocker + "/shot.png"));
    // A folder cannot be replaced by a file.
    EXPECT_FALSE(writeJpegFile(*image_, folder_.path().string(), 0.5f));
    EXPECT_TRUE(fs::is_directory(folder_.path()));
    // The blocker is the only entry left.
    EXPECT_EQ(1u, entries());
}

TEST_F(ImageFileTest, MissingFoldersAreCreated) {
    EXPECT_TRUE(writePngFile(*image_, (folder_.path() / "new-folder" / "shot.png").string()));
    EXPECT_TRUE(fs::is_regular_file(folder_.path() / "new-folder" / "shot.png"));
}

}  // namespace
}  // namespace platform
