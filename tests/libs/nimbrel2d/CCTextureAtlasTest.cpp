/*
 * Tests CCTextureAtlas, a fixed-capacity array of quads with a matching 16-bit index buffer. Each
 * quad is tagged with a number stored in its top-left x, so namesOf can read the atlas order back
 * after insertions, moves, removals and resizes; atlasOf builds an atlas by updating slots in
 * order. The SpriteTest fixture provides drawing, read-back and a temporary folder for the one
 * test that draws with a real texture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "libs/nimbrel2d/CCTextureAtlas.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

/// A quad named by a number (kept in its top-left x), covering (x, 0)-(x + 8, 8) when drawn.
ccV3F_C4B_T2F_Quad quadAt(float x) {
    // All four corners are white, so a drawn quad shows the texel colours unchanged.
    ccV3F_C4B_T2F_Quad q;
    const ccColor4B white{255, 255, 255, 255};
    q.tl = {{x, 8, 0}, white, {0, 0}};
    q.bl = {{x, 0, 0}, white, {0, 1}};
    q.tr = {{x + 8, 8, 0}, white, {1, 0}};
    q.br = {{x + 8, 0, 0}, white, {1, 1}};
    return q;
}

// Reads only the first totalQuads slots, so stale data past them never shows up in the names.
std::vector<float> namesOf(const CCTextureAtlas* atlas) {
    std::vector<float> names;
    for (unsigned i = 0; i < atlas->totalQuads(); ++i) names.push_back(atlas->quads()[i].tl.vertices.x);
    return names;
}

// Built with a null texture, since most of these atlases are only inspected. Slots are filled in
// order 0, 1, 2…, so totalQuads ends at names.size().
Ref<CCTextureAtlas> atlasOf(const std::vector<float>& names, unsigned capacity) {
    Ref<CCTextureAtlas> atlas = CCTextureAtlas::textureAtlasWithTexture(nullptr, capacity);
    for (unsigned i = 0; i < names.size(); ++i) {
        const ccV3F_C4B_T2F_Quad q = quadAt(names[i]);
        atlas->updateQuad(&q, i);
    }
    return atlas;
}

class CCTextureAtlasTest : public SpriteTest {};

TEST_F(CCTextureAtlasTest, EverySlotHasItsTwoTriangles) {
    Ref<CCTextureAtlas> atlas = CCTextureAtlas::textureAtlasWithTexture(nullptr, 3);
    // Quad k uses vertices 4k to 4k+3 as two triangles, (4k, 4k+1, 4k+2) and (4k+3, 4k+2, 4k+1).
    const std::vector<GLushort> three{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    EXPECT_EQ(three, std::vector<GLushort>(atlas->indices(), atlas->indices() + 18));
    // Growing must also fill in the new slot's indices, continuing from 12.
    ASSERT_TRUE(atlas->resizeCapacity(4));
    std::vector<GLushort> four = three;
    four.insert(four.end(), {12, 13, 14, 15, 14, 13});
    EXPECT_EQ(four, std::vector<GLushort>(atlas->indices(), atlas->indices() + 24));
}

TEST_F(CCTextureAtlasTest, QuadOperations) {
    using Names = std::vector<float>;
    // Each case applies one change to a fresh atlas and compares the names. insertQuadFromIndex
    // moves the quad at the first index to the second and shifts the quads between them. Updating
    // slot 5 of two quads raises totalQuads to 6, and the skipped slots read as x = 0. Updating an
    // existing slot leaves the count alone.
    const struct {
        const char* name;
        Names before;
        std::function<void(CCTextureAtlas*)> change;
        Names after;
    } cases[] = {
        {"insert at 0",
         {1, 2},
         [](CCTextureAtlas* a) {
             const auto q = quadAt(9);
             a->insertQuad(&q, 0);
         },
         {9, 1, 2}},
        {"insert at the end",
         {1, 2},
         [](CCTextureAtlas* a) {
             const auto q = quadAt(9);
             a->insertQuad(&q, 2);
         },
         {1, 2, 9}},
        {"move forward", {1, 2, 3}, [](CCTextureAtlas* a) { a->insertQuadFromIndex(0, 2); }, {2, 3, 1}},
        {"move back", {1, 2, 3}, [](CCTextureAtlas* a) { a->insertQuadFromIndex(2, 0); }, {3, 1, 2}},
        {"move in place", {1, 2, 3}, [](CCTextureAtlas* a) { a->insertQuadFromIndex(1, 1); }, {1, 2, 3}},
        {"remove", {1, 2, 3}, [](CCTextureAtlas* a) { a->removeQuadAtIndex(1); }, {1, 3}},
        {"remove all", {1, 2, 3}, [](CCTextureAtlas* a) { a->removeAllQuads(); }, {}},
        {"update past the end",
         {1, 2},
         [](CCTextureAtlas* a) {
             const auto q = quadAt(9);
             a->updateQuad(&q, 5);
         },
         {1, 2, 0, 0, 0, 9}},
        {"update never lowers",
         {1, 2, 3},
         [](CCTextureAtlas* a) {
             const auto q = quadAt(9);
             a->updateQuad(&q, 0);
         },
         {9, 2, 3}},
        {"shrink below the quads",
         {1, 2, 3},
         [](CCTextureAtlas* a) { EXPECT_TRUE(a->resizeCapacity(2)); },
         {1, 2}},
        {"grow", {1, 2, 3}, [](CCTextureAtlas* a) { EXPECT_TRUE(a->resizeCapacity(40)); }, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capacity 8 leaves room for the past-the-end update and the insertions.
        Ref<CCTextureAtlas> atlas = atlasOf(c.before, 8);
        c.change(atlas);
        EXPECT_EQ(c.after, namesOf(atlas));
    }
}

TEST_F(CCTextureAtlasTest, IndicesOutOfRangeAreRefused) {
    // Capacity 3 holding 2 quads. Updates are refused at the capacity; inserts are refused beyond
    // totalQuads; moves and removals are refused at totalQuads or beyond.
    Ref<CCTextureAtlas> atlas = atlasOf({1, 2}, 3);
    const ccV3F_C4B_T2F_Quad q = quadAt(9);
    EXPECT_ASSERTION(atlas->updateQuad(&q, 3), "updateQuadWithTexture: Invalid index");
    EXPECT_ASSERTION(atlas->insertQuad(&q, 3), "insertQuadWithTexture: Invalid index");
    EXPECT_ASSERTION(atlas->insertQuadFromIndex(0, 2), "insertQuadFromIndex:atIndex: Invalid index");
    EXPECT_ASSERTION(atlas->insertQuadFromIndex(2, 0), "insertQuadFromIndex:atIndex: Invalid index");
    EXPECT_ASSERTION(atlas->removeQuadAtIndex(2), "removeQuadAtIndex: Invalid index");
    // Filling the last free slot makes totalQuads equal the capacity, so the next insert is
    // refused because of the count, not the index.
    atlas->insertQuad(&q, 0);
    EXPECT_ASSERTION(atlas->insertQuad(&q, 0), "invalid totalQuads");
    // None of the refused calls changed the atlas.
    EXPECT_EQ((std::vector<float>{9, 1, 2}), namesOf(atlas));
}

TEST_F(CCTextureAtlasTest, CapacityStopsWhereSixteenBitIndicesEnd) {
    // One past the limit cannot even be created.
    EXPECT_EQ(nullptr, CCTextureAtlas::textureAtlasWithTexture(nullptr, CCTextureAtlas::kMaxCapacity + 1));
    Ref<CCTextureAtlas> atlas = atlasOf({1, 2}, 3);
    // A refused resize keeps the old capacity and the old quads.
    EXPECT_FALSE(atlas->resizeCapacity(CCTextureAtlas::kMaxCapacity + 1));
    EXPECT_EQ(3u, atlas->capacity());
    EXPECT_EQ((std::vector<float>{1, 2}), namesOf(atlas));

    ASSERT_TRUE(atlas->resizeCapacity(CCTextureAtlas::kMaxCapacity));
    // The last quad's fourth index is 4 × (kMaxCapacity − 1) + 3, its highest vertex number. At
    // the limit it is exactly 65535, the largest GLushort.
    EXPECT_EQ(65535, atlas->indices()[(CCTextureAtlas::kMaxCapacity - 1) * 6 + 3]);
    EXPECT_EQ((std::vector<float>{1, 2}), namesOf(atlas));
}

TEST_F(CCTextureAtlasTest, DrawsOnlyTheQuadsInUse) {
    const auto white = [](unsigned, unsigned) { return testing_support::Colour{255, 255, 255, 255}; };
    // An 8 x 8 white texture, so each drawn quad lights its whole 8 x 8 square.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(
        folder_.write("white.png", testing_support::pngFile(8, 8, white, false)));
    Ref<CCTextureAtlas> atlas = atlasOf({0, 16, 32}, 4);
    atlas->setTexture(texture);
    atlas->removeQuadAtIndex(1);  // the third quad moves down; its old slot keeps a stale copy
    const testsupport::RGBA lit{255, 255, 255, 255}, dark{0, 0, 0, 255};
    const struct {
        unsigned count;
        testsupport::RGBA first, second, third;
    } cases[] = {{4, lit, dark, lit}, {1, lit, dark, dark}, {0, dark, dark, dark}};
    // The quads were at x 0, 16 and 32. After the removal, slot 0 is x 0, slot 1 is x 32 and slot
    // 2 is a stale x 32. Drawing 4 slots lights x 0 and x 32 but never the removed x 16; drawing 1
    // lights only x 0; drawing 0 lights nothing. The samples at x + 4 sit in the middle of each
    // square.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // An opaque black background, so anything undrawn reads as dark.
        clear(0, 0, 0);
        atlas->drawNumberOfQuads(c.count);
        const testsupport::Pixels pixels = readPixels();
        EXPECT_EQ(c.first, pixels.atGL(4, 4));
        EXPECT_EQ(c.second, pixels.atGL(20, 4));
        EXPECT_EQ(c.third, pixels.atGL(36, 4));
    }
}

TEST_F(CCTextureAtlasTest, FromFilesAndDescribed) {
    EXPECT_EQ(nullptr, CCTextureAtlas::textureAtlasWithFile((folder_.path() / "missing.png").string(), 4));
    Ref<CCTextureAtlas> atlas = atlasOf({1, 2}, 3);
    // Two spaces come before the count, in the format description uses.
    EXPECT_NE(std::string::npos, atlas->description().find("| totalQuads =  2>"));
}

}  // namespace
}  // namespace nimbrel2d::test
