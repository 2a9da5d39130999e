/*
 * Tests CCTextureCache, the shared map from file paths or image keys to textures. It covers which
 * files load by their suffix, that textures hold exactly the decoded pixels, preparing images
 * ahead of loading, the removal rules, high-resolution naming, and asynchronous loads answered on
 * the main loop. The fixture owns an autorelease pool and a temporary folder, and tears down in a
 * fixed order so textures go before the GL context they were made in. The cache's contents are
 * checked through keys(), which parses the lines showTextureCache writes to the log. Asynchronous
 * results arrive in a LoadTarget, which records each texture together with the thread that
 * delivered it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelMath.h"
#include "tests/libs/nimbrel2d/TextureConfiguration.h"
#include "tests/libs/nimbrel2d/TextureDrawing.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using testing_support::Bytes;
using testing_support::Colour;

const auto kQuadrants = [](unsigned x, unsigned y) { return testing_support::quadrant(x, y, 8, 8); };
// Alpha rises by 14 per column from 60, so translucent pictures test premultiplication at many
// levels; x = 12 gives alpha 228.
const auto kEveryPixelDifferent = [](unsigned x, unsigned y) {
    return Colour{std::uint8_t(x * 19), std::uint8_t(y * 25), std::uint8_t((x + y) * 9),
                  std::uint8_t(60 + x * 14)};
};

// Receives asynchronous loads: what it was given, and on which thread.
class LoadTarget : public platform::Object {
public:
    // Holds each texture through a Ref so it outlives any cache removal, and records the calling
    // thread for the main-loop check. A failed load is recorded as a null entry.
    void loaded(CCTexture2D* texture) {
        textures.emplace_back(texture);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<Ref<CCTexture2D>> textures;
    std::vector<std::thread::id> threads;
};
// The callback the cache invokes; the cast turns the LoadTarget member into the cache's callback
// type.
const SEL_TextureLoaded kLoaded = static_cast<SEL_TextureLoaded>(&LoadTarget::loaded);

class CCTextureCacheTest : public testing_support::TextureDrawTest {
protected:
    void SetUp() override {
        TextureDrawTest::SetUp();
        // A fresh pool for each test collects the objects autoreleased during that test.
        pool_.emplace();
    }
    // Everything goes before the GL context it was made in.
    void TearDown() override {
        // The pool is drained first, then the shared cache is purged, and only then does the base
        // fixture tear down.
        pool_.reset();
        CCTextureCache::purgeSharedTextureCache();
        TextureDrawTest::TearDown();
    }

    CCTextureCache* cache() { return CCTextureCache::sharedTextureCache(); }
    std::string write(const std::string& name, const Bytes& bytes) { return folder_.write(name, bytes); }

    // The keys, as the cache lists them to the log.
    std::vector<std::string> keys() {
        // The keys are read from the lines showTextureCache logs, one per entry.
        const std::vector<std::string> lines =
            testsupport::linesLoggedBy([&] { cache()->showTextureCache(); });
        std::vector<std::string> keys;
        const std::string prefix = "--------------->ShowTextureCache    ";
        for (const std::string& line : lines) {
            // Every captured line must start with the prefix; the key is whatever follows it.
            EXPECT_EQ(0u, line.find(prefix)) << line;
            keys.push_back(line.substr(prefix.size()));
        }
        return keys;
    }

    // The top-left quadrant is the picture's first pixel (top-left), drawn 8 x 8 at the origin.
    void expectTopLeftQuadrant(CCTexture2D* texture, int tolerance = 0) {
        // A transparent background, so anything undrawn reads as zero.
        clear({0, 0, 0, 0});
        const auto pixels = drawAtOrigin(texture);
        EXPECT_TRUE(
            testsupport::colourNear(pictureAt(pixels, 1, 1, 8), testing_support::kTopLeft, tolerance));
        EXPECT_TRUE(
            testsupport::colourNear(pictureAt(pixels, 6, 6, 8), testing_support::kBottomRight, tolerance));
    }

    // The texture shows the file's decoded pixels exactly: drawn without blending, their
    // premultiplied colours.
    void expectDecodedPixels(CCTexture2D* texture, const std::string& path) {
        // The file is decoded again separately to give reference pixels with straight alpha, four
        // bytes per pixel.
        const Ref<platform::Image> decoded = platform::Image::imageWithContentsOfFile(path);
        ASSERT_TRUE(decoded);
        ASSERT_TRUE(texture);
        const unsigned width = decoded->width(), height = decoded->height();
        clear({0, 0, 0, 0});
        const auto pixels = drawAtOrigin(texture);
        const std::uint8_t* rgba = decoded->raster().rgba.get();
        for (unsigned y = 0; y < height; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                const std::uint8_t* p = rgba + (y * width + x) * 4;
                // Each expected colour is the decoded colour multiplied by its own alpha.
                const Colour expected{platform::pixel::multiply(p[0], p[3]),
                                      platform::pixel::multiply(p[1], p[3]),
                                      platform::pixel::multiply(p[2], p[3]), p[3]};
                // ASSERT stops at the first wrong pixel, so a failure reports one coordinate
                // instead of hundreds.
                ASSERT_EQ(expected, pictureAt(pixels, int(x), int(y), int(height))) << x << ", " << y;
            }
        }
    }

    void runMainLoopUntil(const std::function<bool()>& condition) {
        // Runs the main run loop until the condition holds, with 30 as the limit passed to
        // runUntil; a false result means the condition never came true.
        ASSERT_TRUE(platform::RunLoop::main().runUntil(condition, 30)) << "timed out";
    }

    testsupport::TempFolder folder_;
    std::optional<platform::AutoreleasePool> pool_;
};

TEST_F(CCTextureCacheTest, LoadsEachPathOnceByItsSuffix) {
    // The same PNG and PVR bytes are reused under different names and wrappers.
    const Bytes png = testing_support::pngFile(8, 8, kQuadrants, false);
    const Bytes pvr = testing_support::pvrQuadrantsRGBA8888(8, 1);
    const struct {
        std::string name;
        Bytes file;
        bool loads;
        int tolerance;
    } files[] = {
        {"image.png", png, true, 0},
        {"photo.JPG", testing_support::jpegFile(8, 8, kQuadrants), true, 16},
        {"photo2.jpeg", testing_support::jpegFile(8, 8, kQuadrants), true, 16},
        {"plain.pvr", pvr, true, 0},
        {"zipped.pvr.gz", testing_support::gzipContainer(pvr), true, 0},
        {"packed.pvr.CCZ", testing_support::cczContainer(pvr), true, 0},
        {"picture.gz", png, true, 0},                                   // an image file, whatever its name
        {"texture.gz", testing_support::gzipContainer(pvr), false, 0},  // not the PVR route
        {"texture.png", pvr, false, 0},                                 // a PVR is only read by its name
    };
    // The cases show the rules: .png, .jpg and .jpeg names in any case, and other names, decode as
    // images, while .pvr, .pvr.gz and .pvr.ccz load as PVR. So a PNG named .gz decodes, a gzipped
    // PVR named .gz fails, and a PVR named .png fails.
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = write(file.name, file.file);
        CCTexture2D* texture = cache()->addImage(path);
        // A failed load leaves no key behind.
        if (!file.loads) {
            EXPECT_FALSE(texture);
            EXPECT_FALSE(cache()->textureForKey(path));
            continue;
        }
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture, cache()->textureForKey(path));
        expectTopLeftQuadrant(texture, file.tolerance);
        // The second request is answered from the cache: the file is not needed any more.
        std::filesystem::remove(path);
        EXPECT_EQ(texture, cache()->addImage(path));
    }
    // Seven loaded files, each loaded once, give seven keys; the repeated requests added none.
    EXPECT_EQ(7u, keys().size());
}

TEST_F(CCTextureCacheTest, TexturesHoldExactlyTheDecodedPixels) {
    // Every pixel different, in a picture that does not fill its power-of-two texture.
    constexpr unsigned kWidth = 13, kHeight = 10;
    // A 13 x 10 picture pads out to 16 x 16, so every file also exercises padding.
    const struct {
        std::string name;
        Bytes file;
    } files[] = {
        {"photo.jpg", testing_support::jpegFile(kWidth, kHeight, kEveryPixelDifferent)},
        {"translucent.png", testing_support::pngFile(kWidth, kHeight, kEveryPixelDifferent, true)},
        {"opaque.png", testing_support::pngFile(kWidth, kHeight, kEveryPixelDifferent, false)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = write(file.name, file.file);
        expectDecodedPixels(cache()->addImage(path), path);
    }
}

TEST_F(CCTextureCacheTest, PreparedPicturesMakeTheTexturesTheirLoadsWouldMake) {
    const struct {
        std::string name;
        Bytes file;
    } files[] = {
        {"padded.png", testing_support::pngFile(13, 10, kEveryPixelDifferent, true)},
        {"filling.png", testing_support::pngFile(16, 8, kEveryPixelDifferent, true)},  // its texture's size
        {"opaque.png", testing_support::pngFile(8, 8, kEveryPixelDifferent, false)},
        {"photo.jpg", testing_support::jpegFile(16, 16, kEveryPixelDifferent)},
    };
    std::vector<std::string> paths;
    for (const auto& file : files) paths.push_back(write(file.name, file.file));
    const std::string broken = write("broken.png", Bytes{0x89, 'P', 'N', 'G'});
    const std::string missing = (folder_.path() / "missing.png").string();
    std::vector<std::string> prepared = paths;
    // A broken PNG, a missing file and a duplicate path are mixed in with the good ones.
    prepared.insert(prepared.end(), {broken, missing, paths[0]});
    cache()->prepareImages(prepared);
    EXPECT_TRUE(keys().empty()) << "prepared, not yet textures";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Each prepared path gives a texture with the same pixels a plain load would.
        expectDecodedPixels(cache()->addImage(path), path);
    }
    // Preparations that failed leave nothing for addImage to use.
    EXPECT_FALSE(cache()->addImage(broken));
    EXPECT_FALSE(cache()->addImage(missing));
    // Only the four good paths became textures, with the duplicate counted once.
    EXPECT_EQ(paths.size(), keys().size());

    // Pixels prepared before the default format changed are not the texture's.
    const std::string later = write("later.png", testing_support::pngFile(16, 8, kEveryPixelDifferent, true));
    // Prepared under the old default format; addImage then runs under 4444.
    cache()->prepareImages({later});
    const CCTexture2DPixelFormat saved = CCTexture2D::defaultAlphaPixelFormat();
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    CCTexture2D* texture = cache()->addImage(later);
    // Restored straight after the load, so a failing assertion below cannot leave 4444 in place
    // for later tests.
    CCTexture2D::setDefaultAlphaPixelFormat(saved);
    ASSERT_TRUE(texture);
    // The texture follows the default in force when addImage runs, not the one in force at
    // preparation.
    EXPECT_EQ(kCCTexture2DPixelFormat_RGBA4444, texture->pixelFormat());
}

TEST_F(CCTextureCacheTest, BadFilesGiveNothingAndLeaveTheCacheAsItWas) {
    const std::string kept = write("kept.png", testing_support::pngFile(8, 8, kQuadrants, true));
    CCTexture2D* keptTexture = cache()->addImage(kept);
    ASSERT_TRUE(keptTexture);

    const Bytes png = testing_support::pngFile(8, 8, kQuadrants, true);
    const Bytes jpeg = testing_support::jpegFile(8, 8, kQuadrants);
    const Bytes pvr = testing_support::pvrQuadrantsRGBA8888(8, 1);
    Bytes badCCZ = testing_support::cczContainer(pvr);
    // Changing the first byte breaks the CCZ container header.
    badCCZ[0] = 'X';
    const unsigned maxSize = unsigned(CCConfiguration::sharedConfiguration()->maxTextureSize());
    const struct {
        std::string name;
        Bytes file;
    } files[] = {
        {"truncated.png", Bytes(png.begin(), png.begin() + long(png.size() / 2))},
        {"truncated.jpg", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
        {"truncated.pvr", Bytes(pvr.begin(), pvr.end() - 1)},
        {"wrongheader.pvr.ccz", badCCZ},
        {"empty.png", {}},
        {"huge.png", testing_support::pngFile(maxSize + 1, 1, kQuadrants, false)},
    };
    // Truncated files, a bad header, an empty file and a picture one pixel too wide each fail.
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(cache()->addImage(write(file.name, file.file)));
    }
    EXPECT_FALSE(cache()->addImage((folder_.path() / "missing.png").string()));
    // The failures added no keys and left the one good entry untouched.
    EXPECT_EQ(std::vector<std::string>{kept}, keys());
    EXPECT_EQ(keptTexture, cache()->textureForKey(kept));
}

TEST_F(CCTextureCacheTest, RemoveUnusedKeepsWhatSomethingElseHolds) {
    const std::string heldPath = write("held.png", testing_support::pngFile(8, 8, kQuadrants, false));
    const std::string loosePath = write("loose.png", testing_support::pngFile(8, 8, kQuadrants, false));
    // held keeps its own reference, so the cache's reference is not the only one.
    Ref<CCTexture2D> held = cache()->addImage(heldPath);
    ASSERT_TRUE(cache()->addImage(loosePath));
    // One retain comes from the cache and one from held.
    EXPECT_EQ(2u, held->retainCount());

    // Removes the entries whose only owner is the cache: loose goes, held stays.
    cache()->removeUnusedTextures();
    EXPECT_EQ(held.get(), cache()->textureForKey(heldPath));
    EXPECT_FALSE(cache()->textureForKey(loosePath));

    // Dropping held leaves the cache as the sole owner, so the next sweep clears that entry.
    held = nullptr;
    cache()->removeUnusedTextures();
    EXPECT_TRUE(keys().empty());
}

TEST_F(CCTextureCacheTest, RemovesByTextureByKeyAndAll) {
    const std::string a = write("a.png", testing_support::pngFile(8, 8, kQuadrants, false));
    const std::string b = write("b.png", testing_support::pngFile(8, 8, kQuadrants, false));
    Ref<CCTexture2D> textureA = cache()->addImage(a);
    cache()->addImage(b);

    // A null texture and an unknown key are both ignored.
    cache()->removeTexture(nullptr);
    cache()->removeTextureForKey("not there");
    EXPECT_EQ(2u, keys().size());

    cache()->removeTexture(textureA);
    EXPECT_EQ(std::vector<std::string>{b}, keys());
    EXPECT_EQ(1u, textureA->retainCount());  // released by the cache, alive here
    cache()->removeTextureForKey(b);
    EXPECT_TRUE(keys().empty());

    cache()->addImage(a);
    cache()->addImage(b);
    cache()->removeAllTextures();
    EXPECT_TRUE(keys().empty());
    // textureA is still alive, so a new texture cannot share its address; a different pointer
    // shows the file was loaded again.
    EXPECT_NE(textureA.get(), cache()->addImage(a));  // loaded anew
}

TEST_F(CCTextureCacheTest, KeysHighResolutionNamesWithoutTheirSuffixAtScaleTwo) {
    write("pic.png", testing_support::pngFile(8, 8, kQuadrants, false));
    write("pic-hd.png", testing_support::pngFile(16, 16, kQuadrants, false));
    const std::string plain = (folder_.path() / "pic.png").string();
    const std::string hd = (folder_.path() / "pic-hd.png").string();

    // At scale 1 the two names are separate files with separate keys.
    EXPECT_NE(cache()->addImage(plain), cache()->addImage(hd));  // scale 1: two entries

    cache()->removeAllTextures();
    const float savedScale = __ccContentScaleFactor;
    __ccContentScaleFactor = 2;
    // At scale 2 the -hd name is keyed under its plain form, so asking for the plain name hits the
    // same entry.
    CCTexture2D* texture = cache()->addImage(hd);
    EXPECT_EQ(texture, cache()->addImage(plain));
    EXPECT_EQ(std::vector<std::string>{plain}, keys());
    EXPECT_EQ(16u, texture->pixelsWide());  // the file found is the -hd one
    // Restores the global scale for later tests.
    __ccContentScaleFactor = savedScale;
}

TEST_F(CCTextureCacheTest, AddsImagesUnderTheirKeysOrNone) {
    const auto red = testing_support::makeImage(
        4, 4,
        [](unsigned, unsigned) {
            return Colour{255, 0, 0, 255};
        },
        false);
    const auto blue = testing_support::makeImage(
        4, 4,
        [](unsigned, unsigned) {
            return Colour{0, 0, 255, 255};
        },
        false);

    // Without a key, the texture is made but not cached.
    CCTexture2D* unkeyed = cache()->addCGImage(red, std::nullopt);
    ASSERT_TRUE(unkeyed);
    EXPECT_TRUE(keys().empty());

    const std::string redKey = CCTextureCache::keyForImage(*red);
    EXPECT_NE(redKey, CCTextureCache::keyForImage(*blue));
    CCTexture2D* keyed = cache()->addCGImage(red, redKey);
    ASSERT_TRUE(keyed);
    // A keyed request does not pick up the earlier unkeyed texture.
    EXPECT_NE(unkeyed, keyed);
    EXPECT_EQ(keyed, cache()->addCGImage(blue, redKey));  // the key decides
    EXPECT_EQ(keyed, cache()->textureForKey(redKey));
    EXPECT_EQ(std::vector<std::string>{redKey}, keys());

    EXPECT_ASSERTION(cache()->addCGImage(nullptr, std::nullopt), "TextureCache: image MUST not be nill");
    EXPECT_ASSERTION(cache()->addImage(""), "TextureCache: fileimage MUST not be nill");
    // A value of 3 bits per pixel is rejected with an assertion.
    EXPECT_ASSERTION(cache()->addPVRTCImage("x.pvrtc", 3, true, 8),
                     "TextureCache: bpp must be either 2 or 4");
}

TEST_F(CCTextureCacheTest, AddsPVRFilesDirectly) {
    const std::string path = write("direct.pvr", testing_support::pvrQuadrantsRGBA8888(8, 1));
    CCTexture2D* texture = cache()->addPVRImage(path);
    ASSERT_TRUE(texture);
    // addPVRImage keys the texture by its path, so addImage on the same path is answered from the
    // cache.
    EXPECT_EQ(texture, cache()->addImage(path));
    expectTopLeftQuadrant(texture);

    // Raw PVRTC: refused without GL support, and a file shorter than its level is never read past.
    const std::string pvrtc = write("raw.pvrtc", Bytes(32, 0x55));
    for (const bool claimed : {false, true}) {
        // Each request is refused both with and without the configuration claiming support.
        testing_support::ConfigurationClaims claims(claimed, false);
        EXPECT_FALSE(cache()->addPVRTCImage(pvrtc, 4, true, 8));
        EXPECT_FALSE(cache()->addPVRTCImage(pvrtc, 4, true, 64));
    }
    // Only the PVR file's key remains.
    EXPECT_EQ(std::vector<std::string>{path}, keys());
}

TEST_F(CCTextureCacheTest, DescribesItselfAndIsASingleton) {
    cache()->addImage(write("one.png", testing_support::pngFile(8, 8, kQuadrants, false)));
    const std::string description = cache()->description();
    EXPECT_EQ(0u, description.find("<CCTextureCache = ")) << description;
    EXPECT_NE(std::string::npos, description.find(" | num of textures =  1 | keys: (")) << description;

    // Constructing a second instance directly raises an assertion.
    EXPECT_ASSERTION(Ref<CCTextureCache>::adopt(new CCTextureCache),
                     "Attempted to allocate a second instance of a singleton.");
    CCTextureCache* first = cache();
    EXPECT_EQ(first, CCTextureCache::sharedTextureCache());
    // Purging releases the shared cache; the next cache() call makes a new, empty one.
    CCTextureCache::purgeSharedTextureCache();
    EXPECT_TRUE(keys().empty());
}

TEST_F(CCTextureCacheTest, LoadsAsynchronouslyAndAnswersOnTheMainLoop) {
    const std::string path = write("async.png", testing_support::pngFile(8, 8, kQuadrants, false));
    auto target = Ref<LoadTarget>::adopt(new LoadTarget);
    cache()->addImageAsync(path, target, kLoaded);
    cache()->addImageAsync(path, target, kLoaded);  // both may load at once: one texture comes of it
    // Both callbacks arrive while the main loop runs.
    runMainLoopUntil([&] { return target->textures.size() == 2; });

    ASSERT_TRUE(target->textures[0]);
    EXPECT_EQ(target->textures[0], target->textures[1]);
    EXPECT_EQ(target->textures[0].get(), cache()->textureForKey(path));
    // Callbacks run on the test's own thread, the one running the main loop.
    EXPECT_EQ(std::this_thread::get_id(), target->threads[0]);
    EXPECT_EQ(std::this_thread::get_id(), target->threads[1]);
    EXPECT_EQ(std::vector<std::string>{path}, keys());
    // Loaded in the loader's context, drawn in this one: they share textures.
    expectTopLeftQuadrant(target->textures[0]);

    // A cached path is answered before the call returns.
    cache()->addImageAsync(path, target, kLoaded);
    // Checked with no loop run in between, because a cached path is answered inside the call.
    ASSERT_EQ(3u, target->textures.size());
    EXPECT_EQ(target->textures[0], target->textures[2]);
}

TEST_F(CCTextureCacheTest, AsynchronousFailuresAnswerWithNothing) {
    auto target = Ref<LoadTarget>::adopt(new LoadTarget);
    // A missing file still gets its callback, with null.
    cache()->addImageAsync((folder_.path() / "missing.png").string(), target, kLoaded);
    runMainLoopUntil([&] { return target->textures.size() == 1; });
    EXPECT_FALSE(target->textures[0]);

    // Without a context to share with, the loader has none to make current.
    CCTextureCache::purgeSharedTextureCache();
    const std::string path = write("nocontext.png", testing_support::pngFile(8, 8, kQuadrants, false));
    (void)platform::EAGLContext::setCurrentContext(nullptr);  // as the fixture's own release
    // The new shared cache is made while no context is current, so its loader has none to share.
    // The fixture's context is made current again before the loop runs, so later drawing still
    // works.
    cache()->addImageAsync(path, target, kLoaded);
    ASSERT_TRUE(platform::EAGLContext::setCurrentContext(context_));
    runMainLoopUntil([&] { return target->textures.size() == 2; });
    EXPECT_FALSE(target->textures[1]);
    // The failed load cached nothing.
    EXPECT_TRUE(keys().empty());
}

TEST_F(CCTextureCacheTest, LooksUpAndRemovesWhileLoadersInsert) {
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(
            write("busy" + std::to_string(i) + ".png", testing_support::pngFile(8, 8, kQuadrants, false)));
    auto target = Ref<LoadTarget>::adopt(new LoadTarget);
    // All six loads start together.
    for (const std::string& path : paths) cache()->addImageAsync(path, target, kLoaded);
    // Main-thread traffic while the loaders insert; the sanitizers watch the dictionary.
    runMainLoopUntil([&] {
        for (const std::string& path : paths) cache()->textureForKey(path);
        cache()->removeUnusedTextures();
        cache()->description();
        return target->textures.size() == paths.size();
    });
    // Every load delivered a texture despite the main-thread lookups and sweeps running alongside.
    for (const auto& texture : target->textures) EXPECT_TRUE(texture);
}

}  // namespace
}  // namespace nimbrel2d
