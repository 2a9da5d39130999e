// Render textures on the director's headless view: sizes, drawing into them, the GL state given
// back, read-back and saved images.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCRenderTexture.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/libs/nimbrel2d/OffscreenFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using testsupport::colourNear;
using testsupport::RGBA;

// SetUp points the documents path at a temporary folder, so saveBuffer writes only there. TearDown
// puts the previous path back, because the setting is global.
class CCRenderTextureTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        documents_ = platform::FileLocations::documentsPath();
        platform::FileLocations::setDocumentsPath(folder_.path().string());
    }
    void TearDown() override {
        platform::FileLocations::setDocumentsPath(documents_);
        OffscreenTest::TearDown();
    }
    /// A render texture of the window's size.
    CCRenderTexture* windowTexture() { return CCRenderTexture::renderTextureWithWidth(kWidth, kHeight); }
    // Reads one RGBA pixel from tightly packed rows of 4 bytes per pixel. For example, width 10 at
    // (5, 1) starts at (1 × 10 + 5) × 4 = 60.
    static RGBA pixelOf(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
        const std::size_t at = (std::size_t(y) * width + x) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }

    testsupport::TempFolder folder_;
    std::string documents_;
};

TEST_F(CCRenderTextureTest, ItsTextureIsThePowerOfTwoAboveItsSizeInPixels) {
    struct Case {
        float scale;
        int width, height;
        unsigned wide, high;
        CGSize content;
    };
    // Sizes in points times the scale give pixels, and each pixel dimension rounds up to a power
    // of two. 100 x 50 gives 128 x 64. At scale 2 it is 200 x 100 pixels, giving 256 x 128. 64 is
    // kept while 48 becomes 64.
    const Case cases[] = {
        {1, 100, 50, 128, 64, {100, 50}},
        {2, 100, 50, 256, 128, {200, 100}},
        {1, 64, 48, 64, 64, {64, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // The content scale is global: it is set per case and reset to 1 after the loop, so later
        // code is unaffected.
        __ccContentScaleFactor = c.scale;
        Ref<CCRenderTexture> rt = CCRenderTexture::renderTextureWithWidth(c.width, c.height);
        ASSERT_TRUE(rt);
        CCTexture2D* texture = rt->sprite()->texture();
        EXPECT_EQ(c.wide, texture->pixelsWide());
        EXPECT_EQ(c.high, texture->pixelsHigh());
        EXPECT_EQ(c.content, texture->contentSizeInPixels());
        // The sprite shows the framebuffer's bottom-up rows upright by scaling Y by −1.
        EXPECT_EQ(-1, rt->sprite()->scaleY()) << "GL rows run bottom-up";
        EXPECT_EQ(rt, rt->sprite()->parent());
        // Making a render texture leaves the view's framebuffer bound.
        EXPECT_EQ(GLint(viewFramebuffer()), GLStateSnapshot::now().framebuffer);
    }
    __ccContentScaleFactor = 1;
    // Pixel formats other than RGB and RGBA, such as A8, are refused by an assertion.
    EXPECT_ASSERTION(CCRenderTexture::renderTextureWithWidth(8, 8, kCCTexture2DPixelFormat_A8),
                     "only RGB and RGBA formats are valid for a render texture");
}

TEST_F(CCRenderTextureTest, WhatIsDrawnBetweenBeginAndEndLandsInTheTextureAndTheScreenStateComesBack) {
    Ref<CCRenderTexture> rt = windowTexture();
    ASSERT_TRUE(rt);
    // A clear colour is set before the snapshot, so the comparisons show that begin, end and clear
    // leave it untouched.
    glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
    const GLStateSnapshot before = GLStateSnapshot::now();

    // Red, with a green marker along the top row of the window.
    rt->beginWithClear(1, 0, 0, 1);
    // A 1-pixel green strip on the top row in GL coordinates, where y runs up.
    Ref<CCLayerColor> marker = block({0, 255, 0}, {kWidth, 1}, {0, kHeight - 1});
    marker->visit();
    // begin while already drawing into the texture asserts, as does end without a begin.
    EXPECT_ASSERTION(rt->begin(), "CCRenderTexture: begin while drawing into it");
    rt->end();
    EXPECT_EQ(before, GLStateSnapshot::now());
    EXPECT_ASSERTION(rt->end(), "CCRenderTexture: end without begin");

    const std::vector<std::uint8_t> raw = rt->getUIImageAsDataFromBuffer(kCCImageFormatRawData);
    ASSERT_EQ(std::size_t(kWidth * kHeight * 4), raw.size());
    // Read-back puts the top row first, so the green strip is row 0 and red starts at row 1.
    EXPECT_EQ((RGBA{0, 255, 0, 255}), pixelOf(raw, kWidth, 5, 0)) << "the top row comes first";
    EXPECT_EQ((RGBA{255, 0, 0, 255}), pixelOf(raw, kWidth, 5, 1));
    EXPECT_EQ((RGBA{255, 0, 0, 255}), pixelOf(raw, kWidth, kWidth - 1, kHeight - 1));
    EXPECT_EQ(before, GLStateSnapshot::now());

    // clear fills the texture without going through beginWithClear. The screen state comparison
    // shows the view's clear colour survives.
    rt->clear(0, 0, 1, 1);
    EXPECT_EQ(before, GLStateSnapshot::now()) << "clearing keeps the screen's clear colour";
    EXPECT_EQ((RGBA{0, 0, 255, 255}),
              pixelOf(rt->getUIImageAsDataFromBuffer(kCCImageFormatRawData), kWidth, 0, 0));

    // Its sprite shows the texture upright on the screen.
    rt->clear(1, 0, 0, 1);
    rt->beginWithClear(1, 0, 0, 1);
    marker->visit();
    rt->end();
    CCScene* scene = CCScene::node();
    // Centred on the window, the sprite covers the whole view. After one frame the green strip
    // appears on the view's top row, so the picture is upright.
    rt->setPosition({kWidth / 2.0f, kHeight / 2.0f});
    scene->addChild(rt);
    director()->runWithScene(scene);
    runFrames(1);
    const testsupport::Pixels shown = viewPixels();
    EXPECT_TRUE(colourNear(shown.atView(5, 0), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colourNear(shown.atView(5, kHeight / 2), {255, 0, 0, 255}, 1));
}

TEST_F(CCRenderTextureTest, SavedImagesKeepTheirColoursAndLandWholeInTheDocumentsFolder) {
    Ref<CCRenderTexture> rt = windowTexture();
    ASSERT_TRUE(rt);
    // Half-transparent red, premultiplied as everything drawn is.
    rt->clear(0.5f, 0, 0, 0.5f);
    EXPECT_TRUE(colourNear(pixelOf(rt->getUIImageAsDataFromBuffer(kCCImageFormatRawData), kWidth, 3, 3),
                           {128, 0, 0, 128}, 1));

    ASSERT_TRUE(rt->saveBuffer("image.png", kCCImageFormatPNG));
    const std::string png = folder_.read("image.png");
    const auto pngRaster =
        platform::decodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(pngRaster);
    EXPECT_EQ(unsigned(kWidth), pngRaster->width);
    EXPECT_EQ(unsigned(kHeight), pngRaster->height);
    // The saved PNG stores straight alpha, so the decoded red is 128 / 0.5 = 255.
    EXPECT_FALSE(pngRaster->isPremultiplied());
    EXPECT_TRUE(
        colourNear(pixelOf(std::vector(pngRaster->rgba.get(), pngRaster->rgba.get() + pngRaster->byteCount()),
                           kWidth, 3, 3),
                   {255, 0, 0, 128}, 2))
        << "straight alpha: the colour is still full red";

    // Called without a format, and the file is decoded as JPEG.
    ASSERT_TRUE(rt->saveBuffer("image.jpg"));
    const std::string jpeg = folder_.read("image.jpg");
    const auto jpegRaster =
        platform::decodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()));
    ASSERT_TRUE(jpegRaster);
    EXPECT_TRUE(colourNear(
        pixelOf(std::vector(jpegRaster->rgba.get(), jpegRaster->rgba.get() + jpegRaster->byteCount()), kWidth,
                3, 3),
        {128, 0, 0, 255}, 4))
        << "JPEG has no alpha: the colour over black";

    // Names with a folder, a parent step, or naming a directory are refused. Each refusal logs
    // exactly one line.
    for (const char* name : {"sub/image.png", "../image.png", "..", "."}) {
        SCOPED_TRACE(name);
        testsupport::LogCapture log;
        EXPECT_FALSE(rt->saveBuffer(name, kCCImageFormatPNG));
        EXPECT_EQ(1u, log.lines().size());
    }
    // Nothing was created outside the documents folder or in a subfolder.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "sub"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path().parent_path() / "image.png"));
    // Only the two images: no temporary files left behind.
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(folder_.path()), {}));

    // An RGB565 texture can be made, but saving it as an image asserts.
    Ref<CCRenderTexture> rgb565 =
        CCRenderTexture::renderTextureWithWidth(8, 8, kCCTexture2DPixelFormat_RGB565);
    ASSERT_TRUE(rgb565);
    EXPECT_ASSERTION(rgb565->getUIImageAsDataFromBuffer(kCCImageFormatPNG),
                     "only RGBA8888 can be saved as image");
}

// With framebuffer objects unsupported, creation returns null and logs one line that names them.
TEST_F(CCRenderTextureTest, WithoutFramebufferObjectsNoneIsMade) {
    CCConfiguration::sharedConfiguration()->setSupportsFramebufferObjects(false);
    testsupport::LogCapture log;
    EXPECT_EQ(nullptr, windowTexture());
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].find("framebuffer objects"));
}

}  // namespace
}  // namespace nimbrel2d::test
