/*
 * Checks CCTileMapAtlas, which reads a 24-bit TGA map in which each cell's red byte picks a tile
 * from a tile image. The node builds one atlas quad for each cell whose red byte is non-zero.
 * SetUp writes two tile images, and writeMap writes each map under a fresh numbered name. The
 * tests inspect quad corners and texture coordinates, draw the node and sample pixels. They also
 * check the assertion messages and log lines given for cells outside the map, a zero red value and
 * unreadable files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCTileMapAtlas.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d::test {
namespace {

using testing_support::Bytes;
using testing_support::Colour;
using testsupport::RGBA;

constexpr Colour kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
// An empty cell shows black once at() has forced alpha to 255.
constexpr RGBA kAtlasBlack{0, 0, 0, 255};

/// A map image of rows of red bytes, the bottom row first, as 24-bit TGA pixels (blue, green, red);
/// green and blue carry the cell's own numbers, which mean nothing to the node.
Bytes mapPixels(const std::vector<std::vector<unsigned char>>& rows) {
    Bytes pixels;
    for (const auto& row : rows)
        for (unsigned char red : row) pixels.insert(pixels.end(), {9, 8, red});
    return pixels;
}

/// Tile images written by the tests: "tiles.png", four 8 x 8 tiles in a row (tile 0 white, 1 red,
/// 2 green, 3 blue), and "grid.png", 256 x 256 pixels of 16 x 16 tiles.
class CCTileMapAtlasTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        static constexpr Colour tiles[] = {{255, 255, 255, 255}, kRed, kGreen, kBlue};
        folder_.write("tiles.png", testing_support::pngFile(
                                       32, 8, [](unsigned x, unsigned) { return tiles[x / 8]; }, true));
        folder_.write("grid.png", testing_support::pngFile(
                                      256, 256, [](unsigned, unsigned) { return kRed; }, true));
    }
    std::string writeMap(int width, int height, const Bytes& pixels, unsigned char depth = 24,
                         unsigned char type = 2) {
        testing_support::TgaHeader header;
        header.width = width;
        header.height = height;
        header.depth = depth;
        header.type = type;
        // Incrementing maps_ gives every map its own file, so maps written in one test never
        // overwrite each other.
        return folder_.write("map" + std::to_string(++maps_) + ".tga",
                             testing_support::tgaFile(header, pixels));
    }
    /// The 4 x 2 map: red bytes 1 0 0 2 in the bottom row, 0 3 0 0 above.
    CCTileMapAtlas* fourByTwo() {
        return CCTileMapAtlas::tileMapAtlasWithTileFile(
            folder_.path() / "tiles.png", writeMap(4, 2, mapPixels({{1, 0, 0, 2}, {0, 3, 0, 0}})), 8, 8);
    }
    // The alpha read back is replaced by 255, so comparisons look only at colour.
    static RGBA at(const testsupport::Pixels& pixels, int x, int y) {
        const RGBA c = pixels.atGL(x, y);
        return {c.r, c.g, c.b, 255};
    }
    static CGPoint corner(const ccV3F_C4B_T2F& vertex) {
        return CGPointMake(vertex.vertices.x, vertex.vertices.y);
    }

    int maps_ = 0;
};

TEST_F(CCTileMapAtlasTest, NonEmptyCellsGetQuadsColumnByColumn) {
    CCTileMapAtlas* map = fourByTwo();
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(CGSizeMake(32, 16), map->contentSize());
    ASSERT_EQ(3u, map->textureAtlas()->totalQuads());
    const ccV3F_C4B_T2F_Quad* quads = map->textureAtlas()->quads();
    // Quads come column by column: (0,0) with tile 1, then (1,1) with tile 3, then (3,0) with tile
    // 2. With 8 x 8 cells, (3,0) spans x 24 to 32 and y 0 to 8, and the content size is 4 * 8 by 2
    // * 8.
    EXPECT_EQ(CGPointMake(0, 0), corner(quads[0].bl));
    EXPECT_EQ(CGPointMake(8, 8), corner(quads[1].bl));
    EXPECT_EQ(CGPointMake(24, 0), corner(quads[2].bl));
    EXPECT_EQ(CGPointMake(32, 8), corner(quads[2].tr));
    EXPECT_EQ(3, map->tileAt(ccg(1, 1)).r);
    EXPECT_EQ((ccColor3B{2, 8, 9}), map->tileAt(ccg(3, 0)));

    const testsupport::Pixels pixels = drawn(map);
    // Each sample is at a cell centre: (4,4) is cell (0,0), (12,4) is the empty cell (1,0), (28,4)
    // is (3,0), (12,12) is (1,1) and (28,12) is the empty cell (3,1).
    EXPECT_EQ(RGBA(kRed), at(pixels, 4, 4));
    EXPECT_EQ(kAtlasBlack, at(pixels, 12, 4));
    EXPECT_EQ(RGBA(kGreen), at(pixels, 28, 4));
    EXPECT_EQ(RGBA(kBlue), at(pixels, 12, 12));
    EXPECT_EQ(kAtlasBlack, at(pixels, 28, 12));
    expectDrawStateRestored();
}

TEST_F(CCTileMapAtlasTest, TextureCoordinatesAndVerticesOfATile) {
    // Red 17 in cell (2, 1) of a 3 x 2 map; 16 tiles a row of the 256-pixel image.
    CCTileMapAtlas* map = CCTileMapAtlas::tileMapAtlasWithTileFile(
        folder_.path() / "grid.png", writeMap(3, 2, mapPixels({{0, 0, 0}, {0, 0, 17}})), 16, 16);
    ASSERT_NE(nullptr, map);
    ASSERT_EQ(1u, map->textureAtlas()->totalQuads());
    const ccV3F_C4B_T2F_Quad& quad = map->textureAtlas()->quads()[0];
    // Cell (2,1) with 16 x 16 tiles runs from x 32 to 48 and from y 16 to 32.
    EXPECT_EQ(CGPointMake(32, 16), corner(quad.bl));
    EXPECT_EQ(CGPointMake(48, 32), corner(quad.tr));
    EXPECT_EQ(CGPointMake(32, 32), corner(quad.tl));
    EXPECT_EQ(CGPointMake(48, 16), corner(quad.br));
    // Tile 17 is in column 17 % 16 = 1 and row 17 / 16 = 1 of the 256-pixel image, so u and v run
    // from 16/256 = 0.0625 to 32/256 = 0.125. tl holds the smaller v and br the larger.
    EXPECT_EQ(0.0625f, quad.tl.texCoords.u);
    EXPECT_EQ(0.0625f, quad.tl.texCoords.v);
    EXPECT_EQ(0.125f, quad.br.texCoords.u);
    EXPECT_EQ(0.125f, quad.br.texCoords.v);
}

TEST_F(CCTileMapAtlasTest, SetTileRedrawsOnlyNonEmptyCells) {
    CCTileMapAtlas* map = fourByTwo();
    ASSERT_NE(nullptr, map);
    // Cell (1,0) was empty: its value changes, but no quad is added, so the count stays at 3.
    map->setTile({2, 0, 0}, ccg(1, 0));
    EXPECT_EQ((ccColor3B{0, 8, 9}), map->tileAt(ccg(1, 0)));
    EXPECT_EQ(3u, map->textureAtlas()->totalQuads());

    // Cell (1,1) already has a quad, so changing it to tile 2 shows green at once, while (1,0)
    // still draws nothing.
    map->setTile({2, 5, 6}, ccg(1, 1));
    EXPECT_EQ((ccColor3B{2, 5, 6}), map->tileAt(ccg(1, 1)));
    const testsupport::Pixels pixels = drawn(map);
    EXPECT_EQ(RGBA(kGreen), at(pixels, 12, 12));
    EXPECT_EQ(kAtlasBlack, at(pixels, 12, 4));
}

TEST_F(CCTileMapAtlasTest, AReleasedMapStillDraws) {
    CCTileMapAtlas* map = fourByTwo();
    ASSERT_NE(nullptr, map);
    // releaseMap drops the TGA data. After that, reading or changing a cell and rebuilding the
    // atlas each assert, but the quads already built still draw.
    map->releaseMap();
    EXPECT_EQ(nullptr, map->tgaInfo());
    EXPECT_ASSERTION(map->tileAt(ccg(0, 0)), "tgaInfo must not be nil");
    EXPECT_ASSERTION(map->setTile({1, 0, 0}, ccg(0, 0)), "tgaInfo must not be nil");
    EXPECT_ASSERTION(map->updateAtlasValues(), "tgaInfo must be non-nil");
    EXPECT_EQ(RGBA(kRed), at(drawn(map), 4, 4));
}

TEST_F(CCTileMapAtlasTest, CellsOutsideTheMapAndEmptyTiles) {
    CCTileMapAtlas* map = fourByTwo();
    ASSERT_NE(nullptr, map);
    const struct {
        ccGridSize cell;
        const char* message;
    } outside[] = {{{-1, 0}, "Invalid position.x"},
                   {{4, 0}, "Invalid position.x"},
                   {{0, -1}, "Invalid position.y"},
                   {{0, 2}, "Invalid position.y"}};
    // Columns run 0 to 3 and rows 0 to 1, so one step past either end of each axis is refused with
    // that axis's message.
    for (const auto& o : outside) {
        EXPECT_ASSERTION(map->tileAt(o.cell), o.message);
        EXPECT_ASSERTION(map->setTile({1, 0, 0}, o.cell), o.message);
    }
    // Red 0 marks an empty cell and cannot be set; the refused call leaves tile 1 in place.
    EXPECT_ASSERTION(map->setTile({0, 1, 1}, ccg(0, 0)), "R component must be non 0");
    EXPECT_EQ(1, map->tileAt(ccg(0, 0)).r);
    // An empty map file name triggers an assertion rather than a null return.
    EXPECT_ASSERTION(CCTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "", 8, 8), "file must be non-nil");
}

TEST_F(CCTileMapAtlasTest, MapsThatCannotBeReadAreRefused) {
    const std::string tiles = folder_.path() / "tiles.png";
    const Bytes fourGrey{1, 0, 0, 2}, fourRGBA(16, 1);
    const struct {
        const char* why;
        std::string map;
        const char* reason;
    } refusals[] = {
        {"a missing file", (folder_.path() / "none.tga").string(), "TileMapAtas cannot load TGA file"},
        {"a file cut short", writeMap(4, 2, mapPixels({{1, 0, 0, 2}})), "TileMapAtas cannot load TGA file"},
        {"an 8-bit grey map", writeMap(2, 2, fourGrey, 8, 3), "is not a 24-bit TGA file"},
        {"a 32-bit map", writeMap(2, 2, fourRGBA, 32), "is not a 24-bit TGA file"},
    };
    // Each unreadable map gives null and logs exactly one line containing its reason. The
    // cut-short file declares 4 x 2 cells but holds only one row. The 8-bit grey and 32-bit maps
    // fail the 24-bit check.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.why);
        CCTileMapAtlas* map = nullptr;
        const std::vector<std::string> lines = testsupport::linesLoggedBy(
            [&] { map = CCTileMapAtlas::tileMapAtlasWithTileFile(tiles, r.map, 8, 8); });
        EXPECT_EQ(nullptr, map);
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find(r.reason)) << lines[0];
    }
    // A tile image that cannot be loaded.
    EXPECT_EQ(nullptr, CCTileMapAtlas::tileMapAtlasWithTileFile(folder_.path() / "none.png",
                                                                writeMap(1, 1, mapPixels({{1}})), 8, 8));
}

}  // namespace
}  // namespace nimbrel2d::test
