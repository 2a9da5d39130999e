/*
 * Checks that the sprite frame cache loads every sheet format with exact frame geometry, resolves
 * aliases, refuses unreadable or unsupported sheets without adding frames, and removes frames in
 * its several ways. Sheets are written into the fixture's folder by `writeSheet` or built by
 * `sheetDictionary`, and `expectFrame` compares each loaded frame with the fixture's description
 * of it. Where frames are added inside an autorelease pool, draining that pool leaves the cache
 * and any explicit `Ref` as their only owners, which is what the "unused" removals test. The last
 * tests cover animations and the animation cache, which store frames and animations as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCAnimationCache.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using platform::Value;

// The rectangle is compared both in pixels and in points, which match only while the content scale
// is 1.
void expectFrame(const SheetFrame& expected, const CCSpriteFrame* frame) {
    SCOPED_TRACE(expected.name);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(expected.rect, frame->rectInPixels());
    EXPECT_EQ(expected.rect, frame->rect());
    EXPECT_EQ(expected.rotated, frame->rotated());
    EXPECT_EQ(expected.offset, frame->offsetInPixels());
    EXPECT_EQ(expected.original, frame->originalSizeInPixels());
}

class CCSpriteFrameCacheTest : public SpriteTest {};

TEST_F(CCSpriteFrameCacheTest, EveryFormatLoadsItsFramesWithExactValues) {
    const struct {
        int format;
        bool withMetadata;
    } cases[] = {{0, false}, {0, true}, {1, true}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::format("format %d, metadata %d", c.format, c.withMetadata));
        // Each case gets its own file names, so it also gets its own texture cache key.
        const std::string name = platform::format("sheet%d%d", c.format, c.withMetadata);
        frames()->addSpriteFramesWithFile(writeSheet(name, c.format, c.withMetadata));

        CCTexture2D* texture =
            CCTextureCache::sharedTextureCache()->textureForKey((folder_.path() / (name + ".png")).string());
        ASSERT_NE(nullptr, texture);
        for (const SheetFrame& expected : sheetFrames()) {
            // Rotated frames are not checked for formats 0 and 1.
            if (c.format < 2 && expected.rotated) continue;
            expectFrame(expected, frames()->spriteFrameByName(expected.name));
            EXPECT_EQ(texture, frames()->spriteFrameByName(expected.name)->texture());
        }
        // Clears the frames so that the next case's lookups cannot be served by this one's.
        frames()->removeSpriteFrames();
    }
}

TEST_F(CCSpriteFrameCacheTest, RectanglesInPointsFollowTheContentScale) {
    // At scale 2, the pixel rectangle (2, 4, 30, 40) becomes (1, 2, 15, 20) in points, while the
    // pixel values stay as written.
    __ccContentScaleFactor = 2;
    const SheetFrame turned{"f", {{2, 4}, {30, 40}}, true, {1, -1}, {34, 44}, {}};
    frames()->addSpriteFramesWithDictionary(sheetDictionary(2, {turned}, "x.png"), nullptr);
    CCSpriteFrame* frame = frames()->spriteFrameByName("f");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(turned.rect, frame->rectInPixels());
    EXPECT_EQ(CGRectMake(1, 2, 15, 20), frame->rect());
    EXPECT_TRUE(frame->rotated());
}

TEST_F(CCSpriteFrameCacheTest, AliasesLeadToTheirFrameEverywhere) {
    loadSheet();
    CCSpriteFrame* upright = frames()->spriteFrameByName("upright");
    EXPECT_EQ(upright, frames()->spriteFrameByName("hero"));
    EXPECT_EQ(upright, frames()->spriteFrameByName("lead"));
    // A sprite can be made by any name the lookup knows.
    for (CCSprite* sprite :
         {frames()->createSpriteWithFrameName("hero"), CCSprite::spriteWithSpriteFrameName("lead")}) {
        ASSERT_NE(nullptr, sprite);
        EXPECT_TRUE(sprite->isFrameDisplayed(upright));
    }

    // Removing by one alias drops the frame and that alias; the other alias then leads nowhere.
    frames()->removeSpriteFrameByName("hero");
    EXPECT_EQ(nullptr, frames()->spriteFrameByName("upright"));
    EXPECT_EQ(nullptr, frames()->spriteFrameByName("lead"));
    // "lead" still names "upright", so it resolves again once a frame exists under that name,
    // while "hero" was dropped.
    frames()->addSpriteFrame(CCSpriteFrame::frameWithTexture(nullptr, CGRectMake(0, 0, 1, 1)), "upright");
    EXPECT_NE(nullptr, frames()->spriteFrameByName("lead"));
    EXPECT_EQ(nullptr, frames()->spriteFrameByName("hero"));
    EXPECT_ASSERTION(frames()->createSpriteWithFrameName("missing"), "Invalid spriteFrame for sprite");
}

TEST_F(CCSpriteFrameCacheTest, AnUnreadableSheetAddsNothingAndLoadsNoTexture) {
    const std::string plist = writeSheet("broken", 1, false);
    // Overwrites the plist with truncated XML after its picture has been written.
    folder_.writeText("broken.plist", "<plist><dict><key>frames</key>");
    frames()->addSpriteFramesWithFile(plist);
    frames()->addSpriteFramesWithFile(
        plist, CCTextureCache::sharedTextureCache()->addImage(folder_.path() / "broken.png"));
    EXPECT_EQ(nullptr, frames()->spriteFrameByName("upright"));

    // Its picture was loaded only by the explicit call above.
    CCTextureCache::purgeSharedTextureCache();
    frames()->addSpriteFramesWithFile(plist);
    EXPECT_EQ(nullptr,
              CCTextureCache::sharedTextureCache()->textureForKey((folder_.path() / "broken.png").string()));

    // A readable sheet whose picture is missing adds nothing either.
    const std::string orphan = writeSheet("orphan", 1);
    std::filesystem::remove(folder_.path() / "orphan.png");
    frames()->addSpriteFramesWithFile(orphan);
    EXPECT_EQ(nullptr, frames()->spriteFrameByName("upright"));
}

TEST_F(CCSpriteFrameCacheTest, AnUnknownFormatFailsBeforeAnyFrameIsAdded) {
    Value sheet = sheetDictionary(1, sheetFrames(), "x.png");
    sheet.asDictionary().find("metadata")->asDictionary().set("format", 4);
    EXPECT_ASSERTION(frames()->addSpriteFramesWithDictionary(sheet, nullptr),
                     "nimbrel2d: WARNING: format is not supported for CCSpriteFrameCache "
                     "addSpriteFramesWithDictionary:texture:");
    EXPECT_EQ(nullptr, frames()->spriteFrameByName("upright"));
    // An empty texture file name is rejected outright.
    EXPECT_ASSERTION(frames()->addSpriteFramesWithFile("sheet.plist", ""), "Invalid texture file name");
}

TEST_F(CCSpriteFrameCacheTest, LoadingASheetAgainReplacesItsFrames) {
    loadSheet();
    // Held so the first frame cannot be freed and its address reused, which would make the
    // comparison below meaningless.
    Ref<CCSpriteFrame> first = frames()->spriteFrameByName("trimmed");
    loadSheet();
    CCSpriteFrame* second = frames()->spriteFrameByName("trimmed");
    EXPECT_NE(first.get(), second);
    expectFrame(sheetFrames()[2], second);
}

TEST_F(CCSpriteFrameCacheTest, Removals) {
    const std::string plist = writeSheet("sheet", 3);
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        std::function<void(CCSpriteFrameCache*)> remove;
        Names left;
    } cases[] = {
        {"all", [](CCSpriteFrameCache* c) { c->removeSpriteFrames(); }, {}},
        {"unused", [](CCSpriteFrameCache* c) { c->removeUnusedSpriteFrames(); }, {"upright"}},
        {"by name",
         [](CCSpriteFrameCache* c) { c->removeSpriteFrameByName("turned"); },
         {"upright", "trimmed", "other"}},
        {"empty name",
         [](CCSpriteFrameCache* c) { c->removeSpriteFrameByName(""); },
         {"upright", "turned", "trimmed", "other"}},
        {"from file", [&](CCSpriteFrameCache* c) { c->removeSpriteFramesFromFile(plist); }, {"other"}},
        {"from texture",
         [](CCSpriteFrameCache* c) {
             c->removeSpriteFramesFromTexture(c->spriteFrameByName("turned")->texture());
         },
         {"other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The pool drains here, so afterwards only the cache and `held` own the frames.
            platform::AutoreleasePool pool;
            frames()->addSpriteFramesWithFile(plist);
            frames()->addSpriteFrame(CCSpriteFrame::frameWithTexture(nullptr, CGRectMake(0, 0, 1, 1)),
                                     "other");
        }
        // It stays held across the removal, then is released at the end of the iteration.
        Ref<CCSpriteFrame> held = frames()->spriteFrameByName("upright");  // as a sprite would hold it
        c.remove(frames());
        Names left;
        for (const char* name : {"upright", "turned", "trimmed", "other"})
            if (frames()->spriteFrameByName(name)) left.push_back(name);
        EXPECT_EQ(c.left, left);
        // Empties the cache between cases whatever the removal left.
        frames()->removeSpriteFrames();
    }
}

TEST_F(CCSpriteFrameCacheTest, ListsAndDescribesItsFrames) {
    loadSheet();
    // The three frame names appear in sorted order, and the aliases are not listed.
    EXPECT_EQ((std::vector<std::string>{"===================>showSpriteFrameCache    trimmed",
                                        "===================>showSpriteFrameCache    turned",
                                        "===================>showSpriteFrameCache    upright"}),
              testsupport::linesLoggedBy([&] { frames()->showSpriteFrameCache(); }));
    EXPECT_EQ(platform::format("<CCSpriteFrameCache = %08X | num of sprite frames =  3>",
                               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(frames()))),
              frames()->description());
}

TEST_F(CCSpriteFrameCacheTest, BothCachesAreSingletons) {
    frames();
    CCAnimationCache::sharedAnimationCache();
    // Both caches already exist, so constructing either a second time asserts.
    EXPECT_ASSERTION(Ref<CCSpriteFrameCache>::adopt(new CCSpriteFrameCache),
                     "Attempted to allocate a second instance of a singleton.");
    EXPECT_ASSERTION(Ref<CCAnimationCache>::adopt(new CCAnimationCache),
                     "Attempted to allocate a second instance of a singleton.");
}

// ---- animations ----

TEST_F(CCSpriteFrameCacheTest, AnimationsKeepTheirFramesInOrder) {
    loadSheet();
    CCAnimation* walk = CCAnimation::animationWithName("walk", 0.25f);
    for (const char* name : {"trimmed", "upright", "turned"})
        walk->addFrame(frames()->spriteFrameByName(name));
    ASSERT_EQ(3u, walk->frames().size());
    EXPECT_EQ(frames()->spriteFrameByName("trimmed"), walk->frames()[0]);
    EXPECT_EQ(frames()->spriteFrameByName("turned"), walk->frames()[2]);
    // The description reports the frame count and the delay to six decimals.
    EXPECT_NE(std::string::npos, walk->description().find("| frames=3, delay:0.250000>"));

    // A held frame survives removing the unused ones.
    frames()->removeUnusedSpriteFrames();
    // "upright" survives because the animation still holds it.
    EXPECT_NE(nullptr, frames()->spriteFrameByName("upright"));

    // A whole image becomes one frame; an image that cannot be loaded adds nothing.
    walk->addFrameWithFilename(folder_.path() / "sheet.png");
    walk->addFrameWithFilename(folder_.path() / "missing.png");
    ASSERT_EQ(4u, walk->frames().size());
    // The whole 32 x 32 picture becomes the single frame's rectangle.
    EXPECT_EQ(CGRectMake(0, 0, 32, 32), walk->frames()[3]->rect());
}

TEST_F(CCSpriteFrameCacheTest, TheAnimationCacheStoresByName) {
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    Ref<CCAnimation> a, b;
    {
        // Draining the pool leaves the two `Ref`s as the animations' only owners before the cache
        // takes them.
        platform::AutoreleasePool pool;
        a = CCAnimation::animation();
        b = CCAnimation::animation();
    }
    cache->addAnimation(a, "run");
    // A second add under the same name replaces the first.
    cache->addAnimation(b, "run");
    EXPECT_EQ(b.get(), cache->animationByName("run"));
    EXPECT_EQ(nullptr, cache->animationByName("jump"));
    // An empty name matches no stored animation, so "run" stays.
    cache->removeAnimationByName("");
    EXPECT_EQ(b.get(), cache->animationByName("run"));
    cache->removeAnimationByName("run");
    EXPECT_EQ(nullptr, cache->animationByName("run"));
    // Once the cache releases it, only `b` holds the animation.
    EXPECT_EQ(1u, b->retainCount());
}

}  // namespace
}  // namespace nimbrel2d::test
