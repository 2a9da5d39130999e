#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/graphics/TestImages.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

/// A render texture's read-back: 200 x 100 premultiplied pixels, top row red, the rest translucent blue.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("image-file-test-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        Bytes pixels;
        for (unsigned y = 0; y < 100; ++y) {
            for (unsigned x = 0; x < 200; ++x) {
                if (y == 0)
                    pixels.insert(pixels.end(), {255, 0, 0, 255});
                else
                    pixels.insert(pixels.end(), {0, 0, 100, 100});
            }
        }
        image_ = Image::imageWithBitmap(pixels.data(), 200, 100, BitmapLayout::PremultipliedRGBA);
        ASSERT_NE(nullptr, image_.get());
    }
    void TearDown() override { fs::remove_all(folder_); }

    static Bytes read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    fs::path folder_;
    Ref<Image> image_;
};

TEST_F(ImageFileTest, WritesTheEncodedImageAndReplacesAnOldFile) {
    const fs::path path = folder_ / "shot.png";
    std::ofstream(path) << "an older file";
    ASSERT_TRUE(writePngFile(*image_, path.string()));
    const Bytes written = read(path);
    EXPECT_EQ(encodePng(*image_), written);
    EXPECT_EQ(0644u, static_cast<unsigned>(fs::status(path).permissions()) & 0777u);

    unsigned width = 0;
    unsigned height = 0;
    const auto rgba = testing::readPngAsRgba(written, &width, &height);
    ASSERT_TRUE(rgba.has_value());
    EXPECT_EQ(200u, width);
    EXPECT_EQ(100u, height);
    EXPECT_EQ((Bytes{255, 0, 0, 255}), Bytes(rgba->begin(), rgba->begin() + 4));          // top row first
    EXPECT_EQ((Bytes{0, 0, 255, 100}), Bytes(rgba->begin() + 800, rgba->begin() + 804));  // straight colours

    const fs::path jpegPath = folder_ / "shot.jpg";
    ASSERT_TRUE(writeJpegFile(*image_, jpegPath.string(), 1.0f));
    EXPECT_EQ(encodeJpeg(*image_, 1.0f), read(jpegPath));
    EXPECT_EQ(2u, entries());  // no temporary file left behind
}

TEST_F(ImageFileTest, AFailedWriteLeavesNothingBehind) {
    std::ofstream(folder_ / "blocker") << "a file, not a folder";
    EXPECT_FALSE(writePngFile(*image_, (folder_ / "blocker" / "shot.png").string()));
    EXPECT_FALSE(writeJpegFile(*image_, folder_.string(), 0.5f));  // a folder cannot be replaced by a file
    EXPECT_TRUE(fs::is_directory(folder_));
    EXPECT_EQ(1u, entries());
}

TEST_F(ImageFileTest, MissingFoldersAreCreated) {
    EXPECT_TRUE(writePngFile(*image_, (folder_ / "new-folder" / "shot.png").string()));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "new-folder" / "shot.png"));
}

}  // namespace
}  // namespace platform
