/*
 * Checks how CCTexturePVR splits a PVR file's bytes into mipmap levels, and which headers and
 * lengths it refuses. A GL-backed fixture then checks how CCTexture2D and CCTexturePVR load files
 * from disk, from ccz and gzip containers, and from file URLs. The unpack tests pass byte buffers
 * built by pvrFile straight to unpackPVRData. The fixture tests first write each file into a
 * temporary folder and then load it by path. One test sets the class-wide premultiplied flag and
 * sets it back before making any assertion.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTexturePVR.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/TextureConfiguration.h"
#include "tests/libs/nimbrel2d/TextureDrawing.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using testing_support::Bytes;
using testing_support::pvrFile;
using testing_support::PvrHeader;
using testsupport::colourNear;
using testsupport::RGBA;

// These format codes are passed in the header that pvrFile builds; the bad-header test uses 0x14
// as a code the loader does not know.
constexpr std::uint32_t kRGBA8888 = 0x12;
constexpr std::uint32_t kPVRTC4 = 0x19;

// Keeps only each level's byte count, so a test can compare the whole split against one vector.
std::vector<unsigned> levelLengths(const CCTexturePVR& pvr) {
    std::vector<unsigned> lengths;
    for (const CCPVRMipmap& mipmap : pvr.mipmaps()) lengths.push_back(mipmap.len);
    return lengths;
}

// Returns the CCTexturePVR even when unpacking fails, so tests can see what a refused unpack
// leaves behind. Level addresses point into file's own bytes, so file must outlive any use of
// them.
Ref<CCTexturePVR> unpacked(const Bytes& file, bool* accepted) {
    auto pvr = Ref<CCTexturePVR>::adopt(new CCTexturePVR);
    *accepted = pvr->unpackPVRData(file.data(), unsigned(file.size()));
    return pvr;
}

TEST(CCTexturePVRUnpack, CountsTheLevelsFromTheDataLength) {
    // PVRTC 4 bits, 64 x 64 down to 1 x 1: levels below 8 x 8 still take 2 x 2 blocks.
    const Bytes pvrtc = pvrFile({64, 64, kPVRTC4, 2816, 0xFF}, Bytes(2816, 0x55));
    bool accepted = false;
    auto pvr = unpacked(pvrtc, &accepted);
    ASSERT_TRUE(accepted);
    // 64 x 64 at 4 bits is 64*64/2 = 2048 bytes, then 512 and 128. 8 x 8 gives 32, and 4 x 4, 2 x
    // 2 and 1 x 1 each round up to that same 32. The lengths add up to the declared 2816.
    EXPECT_EQ((std::vector<unsigned>{2048, 512, 128, 32, 32, 32, 32}), levelLengths(*pvr));
    // Pixel data begins right after the 52-byte header (a 51-byte file is refused below), and each
    // level starts where the one before it ends.
    EXPECT_EQ(pvrtc.data() + 52, pvr->mipmaps()[0].address);
    EXPECT_EQ(pvrtc.data() + 52 + 2048, pvr->mipmaps()[1].address);
    EXPECT_EQ(64u, pvr->width());
    EXPECT_TRUE(pvr->hasAlpha());

    // A last level shorter than the block rule (1 x 1 RGBA is 4 bytes) keeps what is there.
    pvr = unpacked(testing_support::pvrQuadrantsRGBA8888(2, 2), &accepted);
    ASSERT_TRUE(accepted);
    EXPECT_EQ((std::vector<unsigned>{16, 4}), levelLengths(*pvr));

    // No pixel data: no level.
    pvr = unpacked(pvrFile({4, 4, kRGBA8888, 0}, {}), &accepted);
    // Zero data bytes is accepted with an empty level list; loading such a file as a texture is
    // still refused in RefusesUnusableFiles.
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(pvr->mipmaps().empty());
}

TEST(CCTexturePVRUnpack, TakesFifteenLevelsAndRefusesASixteenth) {
    // Every 1 x 1 RGBA level counts 2 x 2 pixels, 16 bytes.
    bool accepted = false;
    // Fifteen 16-byte levels make 240 bytes and are accepted; sixteen is one too many, and the
    // refused unpack leaves no levels behind.
    auto pvr = unpacked(pvrFile({1, 1, kRGBA8888, 15 * 16}, Bytes(15 * 16)), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(15u, pvr->mipmaps().size());
    pvr = unpacked(pvrFile({1, 1, kRGBA8888, 16 * 16}, Bytes(16 * 16)), &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(pvr->mipmaps().empty());
    // A length far past the limit must also be refused, not cut down to fifteen levels.
    pvr = unpacked(pvrFile({1, 1, kRGBA8888, 1000 * 16}, Bytes(1000 * 16)), &accepted);
    EXPECT_FALSE(accepted);
}

TEST(CCTexturePVRUnpack, RefusesBadHeadersAndDataShorterThanDeclared) {
    const Bytes good = pvrFile({4, 4, kRGBA8888, 64}, Bytes(64));
    // Each case makes one change to good, a valid 4 x 4 file of 52 header bytes plus 64 data
    // bytes.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"header cut short", Bytes(good.begin(), good.begin() + 51)},
        {"wrong tag", pvrFile({4, 4, kRGBA8888, 64, 0, "PVR?"}, Bytes(64))},
        {"width not a power of two", pvrFile({6, 4, kRGBA8888, 96}, Bytes(96))},
        {"height not a power of two", pvrFile({4, 3, kRGBA8888, 48}, Bytes(48))},
        {"zero width", pvrFile({0, 4, kRGBA8888, 64}, Bytes(64))},
        {"unknown format", pvrFile({4, 4, 0x14, 64}, Bytes(64))},
        {"data cut short", Bytes(good.begin(), good.end() - 1)},
        {"data length beyond any file", pvrFile({4, 4, kRGBA8888, 0xFFFFFFF0u}, Bytes(64))},
    };
    for (const auto& c : cases) {
        // Starting at true means each false must come from unpackPVRData itself. In the last case,
        // 52 + 0xFFFFFFF0 is 0x100000024, which wraps in 32 bits to 36 and would fit in the
        // 116-byte file. The declared length must therefore be refused on its own.
        bool accepted = true;
        unpacked(c.file, &accepted);
        EXPECT_FALSE(accepted) << c.name;
    }
    // The unchanged file is accepted, so each refusal above comes from the single change in its
    // case.
    bool accepted = false;
    unpacked(good, &accepted);
    EXPECT_TRUE(accepted);
}

class CCTexturePVRTest : public testing_support::TextureDrawTest {
protected:
    // Writes into the fixture's temporary folder and returns the full path to load from.
    std::string write(const std::string& name, const Bytes& bytes) { return folder_.write(name, bytes); }

    // Returns null whenever initWithPVRFile fails, so a refused load reads as a false Ref.
    Ref<CCTexture2D> textureFromFile(const std::string& path) {
        auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
        if (!texture->initWithPVRFile(path)) return nullptr;
        return texture;
    }

    // The quadrant picture drawn 8 x 8 at the origin.
    void expectQuadrants(CCTexture2D* texture, int tolerance) {
        // Clearing to transparent first keeps pixels from an earlier draw from passing for the
        // picture.
        clear({0, 0, 0, 0});
        const auto pixels = drawAtOrigin(texture);
        // Points (1,1), (6,1), (1,6) and (6,6) lie inside each 4 x 4 quadrant, away from the edges
        // where two colours meet.
        EXPECT_TRUE(colourNear(pictureAt(pixels, 1, 1, 8), testing_support::kTopLeft, tolerance));
        EXPECT_TRUE(colourNear(pictureAt(pixels, 6, 1, 8), testing_support::kTopRight, tolerance));
        EXPECT_TRUE(colourNear(pictureAt(pixels, 1, 6, 8), testing_support::kBottomLeft, tolerance));
        EXPECT_TRUE(colourNear(pictureAt(pixels, 6, 6, 8), testing_support::kBottomRight, tolerance));
    }

    testsupport::TempFolder folder_;
};

TEST_F(CCTexturePVRTest, LoadsPlainCCZAndGzipFiles) {
    const Bytes rgba = testing_support::pvrQuadrantsRGBA8888(8, 4);
    const Bytes rgb565 = testing_support::pvrQuadrantsRGB565(8);
    const struct {
        std::string name;
        Bytes file;
    } files[] = {
        {"plain.pvr", rgba},
        {"plain565.pvr", rgb565},
        {"packed.pvr.ccz", testing_support::cczContainer(rgba)},
        {"packed565.pvr.ccz", testing_support::cczContainer(rgb565)},
        {"zipped.pvr.gz", testing_support::gzipContainer(rgba)},
        {"ZIPPED.PVR.GZ", testing_support::gzipContainer(rgb565)},
    };
    // The same 8 x 8 picture is checked as RGBA8888 and RGB565, both raw and in each container.
    // The upper-case name shows that the .gz suffix is matched regardless of case.
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const Ref<CCTexture2D> texture = textureFromFile(write(file.name, file.file));
        ASSERT_TRUE(texture);
        EXPECT_NE(0u, texture->name());
        EXPECT_EQ(8u, texture->pixelsWide());
        EXPECT_EQ(8u, texture->pixelsHigh());
        EXPECT_EQ(8.0f, texture->contentSizeInPixels().width);
        // A power-of-two 8 x 8 image fills its whole texture, so the largest texture coordinate is
        // 1 on both axes.
        EXPECT_EQ(1.0f, texture->maxS());
        EXPECT_EQ(1.0f, texture->maxT());
        EXPECT_EQ(kCCTexture2DPixelFormat_Automatic, texture->pixelFormat());
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        // A tolerance of 0 means every format and container must give back exact colours.
        expectQuadrants(texture, 0);
    }
}

TEST_F(CCTexturePVRTest, UploadsEveryLevel) {
    // Levels of one colour each: red 4 x 4, blue 2 x 2, green 1 x 1.
    Bytes data;
    for (const auto& [pixels, colour] : {std::pair{16, testing_support::Colour{255, 0, 0, 255}},
                                         std::pair{4, testing_support::Colour{0, 0, 255, 255}},
                                         std::pair{1, testing_support::Colour{0, 255, 0, 255}}})
        for (int i = 0; i < pixels; ++i) data.insert(data.end(), {colour.r, colour.g, colour.b, colour.a});
    // 16 + 4 + 1 pixels of 4 bytes is 84 bytes, exactly the three levels of a 4 x 4 RGBA image.
    const std::string path =
        write("levels.pvr", pvrFile({4, 4, kRGBA8888, std::uint32_t(data.size())}, data));
    const Ref<CCTexture2D> texture = textureFromFile(path);
    ASSERT_TRUE(texture);
    // Minified, the GL samples the smaller levels (a texture missing one would not be sampled).
    const ccTexParams nearestLevel = {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE,
                                      GL_CLAMP_TO_EDGE};
    texture->setTexParameters(&nearestLevel);
    // Each rect is the size of one level, so nearest-mipmap sampling picks the 1 x 1, 2 x 2 and 4
    // x 4 levels in turn. The rects sit 10 pixels apart so they never overlap.
    texture->drawInRect(CGRectMake(0, 0, 1, 1));
    texture->drawInRect(CGRectMake(10, 0, 2, 2));
    texture->drawInRect(CGRectMake(20, 0, 4, 4));
    const auto pixels = readPixels();
    EXPECT_EQ((RGBA{0, 255, 0, 255}), pixels.atGL(0, 0));
    EXPECT_EQ((RGBA{0, 0, 255, 255}), pixels.atGL(10, 0));
    EXPECT_EQ((RGBA{255, 0, 0, 255}), pixels.atGL(20, 0));
}

TEST_F(CCTexturePVRTest, FlagsPremultipliedAlphaAsToldForTheClass) {
    const std::string path = write("flag.pvr", testing_support::pvrQuadrantsRGBA8888(8, 1));
    CCTexture2D::PVRImagesHavePremultipliedAlpha(true);
    const Ref<CCTexture2D> texture = textureFromFile(path);
    // The class-wide flag is set back before the assertions, so a failed ASSERT_TRUE cannot leave
    // it set for later tests.
    CCTexture2D::PVRImagesHavePremultipliedAlpha(false);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
}

TEST_F(CCTexturePVRTest, RefusesUnusableFiles) {
    const Bytes good = testing_support::pvrQuadrantsRGBA8888(4, 1);
    // 60 bytes is 4 short of the 64 that a 4 x 4 RGBA level needs.
    const Bytes shortLevel = pvrFile({4, 4, kRGBA8888, 60}, Bytes(60, 0x7F));
    Bytes badCCZ = testing_support::cczContainer(good);
    // Overwriting byte 3 damages the start of the ccz container, the case named wrongheader below.
    badCCZ[3] = '?';
    Bytes cutCCZ = testing_support::cczContainer(good);
    cutCCZ.resize(cutCCZ.size() - 4);
    const struct {
        std::string name;
        Bytes file;
    } files[] = {
        {"empty.pvr", pvrFile({4, 4, kRGBA8888, 0}, {})},
        {"truncated.pvr", Bytes(good.begin(), good.end() - 3)},
        {"shortlevel.pvr", shortLevel},
        {"wrongheader.pvr.ccz", badCCZ},
        {"truncated.pvr.ccz", cutCCZ},
        {"notzipped.pvr.ccz", good},
        {"truncated.pvr.gz",
         [&] {
             Bytes gz = testing_support::gzipContainer(good);
             gz.resize(gz.size() / 2);
             return gz;
         }()},
        {"pvrtc.pvr", pvrFile({8, 8, kPVRTC4, 32 * 3}, Bytes(32 * 3))},
    };
    // Each file must be refused both through CCTexture2D and through CCTexturePVR's own factory.
    // notzipped.pvr.ccz is a valid plain PVR refused for its suffix. empty.pvr unpacks to no
    // levels. pvrtc.pvr fails because this GL takes no PVRTC.
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(textureFromFile(write(file.name, file.file)));
        EXPECT_FALSE(CCTexturePVR::pvrTextureWithContentsOfFile((folder_.path() / file.name).string()));
    }
    // A path that was never written is refused too.
    EXPECT_FALSE(textureFromFile((folder_.path() / "missing.pvr").string()));
}

// This GL has no PVRTC decoder: even a configuration that claims one gets no texture, because
// the GL's refusal of the upload is reported.
TEST_F(CCTexturePVRTest, PVRTCNeedsTheGLToTakeIt) {
    // Three 32-byte PVRTC levels: 8 x 8 at 4 bits is 32 bytes, and the smaller levels round up to
    // the same 32.
    const std::string path = write("pvrtc.pvr", pvrFile({8, 8, kPVRTC4, 32 * 3}, Bytes(32 * 3)));
    const Bytes level(32, 0x55);
    for (const bool claimed : {false, true}) {
        SCOPED_TRACE(claimed ? "claimed" : "not claimed");
        testing_support::ConfigurationClaims claims(
            claimed, CCConfiguration::sharedConfiguration()->supportsBGRA8888());
        EXPECT_FALSE(textureFromFile(path));
        auto raw = Ref<CCTexture2D>::adopt(new CCTexture2D);
        // A direct upload of one level is refused too, with or without the claim.
        EXPECT_FALSE(raw->initWithPVRTCData(level.data(), 0, 4, true, 8));
    }
}

// A side whose level the GL's sizes cannot count is refused before the GL sees it.
TEST_F(CCTexturePVRTest, PVRTCLevelsTooBigToDescribeAreRefused) {
    // 65536 x 65536 at 4 bits is 2^32 pixels at half a byte each, or 2^31 bytes. That is one more
    // than the largest signed 32-bit size, so 65536 is the smallest side tried below.
    EXPECT_EQ(32u, ccPVRTCLevelLength(2, 8));
    EXPECT_EQ(2048u, ccPVRTCLevelLength(4, 64));
    EXPECT_EQ(std::uint64_t{1} << 31, ccPVRTCLevelLength(4, 65536));
    testing_support::ConfigurationClaims claims(true, false);
    const Bytes level(32, 0x55);
    for (const int side : {65536, 1 << 30, std::numeric_limits<int>::max()}) {
        auto raw = Ref<CCTexture2D>::adopt(new CCTexture2D);
        EXPECT_FALSE(raw->initWithPVRTCData(level.data(), 0, 4, true, side)) << side;
        // A name of 0 means no GL texture was created for the refused side.
        EXPECT_EQ(0u, raw->name()) << side;
    }
}

TEST_F(CCTexturePVRTest, BGRAFollowsTheConfiguration) {
    Bytes data;
    for (int i = 0; i < 4; ++i) data.insert(data.end(), {255, 0, 0, 255});  // blue in BGRA order
    // The 16 bytes fill exactly one 2 x 2 level of 4-byte pixels.
    const std::string path = write("bgra.pvr", pvrFile({2, 2, 0x1A, 16}, data));
    {
        testing_support::ConfigurationClaims claims(false, false);
        // With BGRA not claimed the file is refused, whatever the GL itself could take.
        EXPECT_FALSE(textureFromFile(path));
    }
    CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
    // The skip comes only after the refusal check, so that check runs on every GL.
    if (!configuration->checkForGLExtension("GL_EXT_texture_format_BGRA8888") &&
        !configuration->supportsBGRA8888())
        GTEST_SKIP() << "this GL takes no BGRA textures";
    testing_support::ConfigurationClaims claims(false, true);
    const Ref<CCTexture2D> texture = textureFromFile(path);
    ASSERT_TRUE(texture);
    texture->drawInRect(CGRectMake(0, 0, 2, 2));
    // The stored bytes 255, 0, 0, 255 read in BGRA order are blue, which the pixel read back
    // confirms.
    EXPECT_EQ((RGBA{0, 0, 255, 255}), readPixels().atGL(0, 0));
}

TEST_F(CCTexturePVRTest, GivesItsTextureAwayOnlyWhenTold) {
    const std::string path = write("owner.pvr", testing_support::pvrQuadrantsRGBA8888(4, 1));
    GLuint name = 0;
    {
        auto pvr = Ref<CCTexturePVR>::adopt(new CCTexturePVR);
        ASSERT_TRUE(pvr->initWithContentsOfFile(path));
        name = pvr->name();
        // The texture lives as long as pvr; releasing pvr at the end of the scope deletes it, as
        // glIsTexture then shows.
        EXPECT_TRUE(glIsTexture(name));
    }
    EXPECT_FALSE(glIsTexture(name));
    {
        auto pvr = Ref<CCTexturePVR>::adopt(new CCTexturePVR);
        ASSERT_TRUE(pvr->initWithContentsOfURL("file://" + path));
        // With the name retained, the GL texture outlives pvr, so the test must delete it itself.
        pvr->setRetainName(true);
        name = pvr->name();
    }
    EXPECT_TRUE(glIsTexture(name));
    glDeleteTextures(1, &name);
    // Only file URLs are read; an http URL gives null even when its path names the same file.
    EXPECT_FALSE(CCTexturePVR::pvrTextureWithContentsOfURL("http://localhost" + path));
}

TEST_F(CCTexturePVRTest, ReadsTheFileAFileURLNames) {
    const std::string folder = folder_.path().string();
    write("a b.pvr", testing_support::pvrQuadrantsRGBA8888(4, 1));
    // Percent escapes are decoded, the host may be empty or localhost, and the scheme's case and
    // any query or fragment are ignored. A broken escape, an escaped zero byte, any other host, a
    // missing "//" and a non-file scheme are each refused.
    const struct {
        std::string url;
        bool loads;
    } cases[] = {
        {"file://" + folder + "/a%20b.pvr", true},
        {"file://localhost" + folder + "/a%20b.pvr", true},
        {"FILE://" + folder + "/a b.pvr", true},
        {"file://" + folder + "/a%20b.pvr?version=2#top", true},
        {"file://" + folder + "/a%2", false},
        {"file://" + folder + "/a%20b.pvr%00", false},
        {"file://elsewhere" + folder + "/a%20b.pvr", false},
        {"file:" + folder + "/a%20b.pvr", false},
        {"http://localhost" + folder + "/a%20b.pvr", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.loads, CCTexturePVR::pvrTextureWithContentsOfURL(c.url) != nullptr) << c.url;
    }
}

}  // namespace
}  // namespace nimbrel2d
