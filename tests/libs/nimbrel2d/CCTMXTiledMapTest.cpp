/*
 * Tests for loading TMX tile maps. Each test writes a map as text into the fixture's folder, loads
 * it, and checks the resulting layers in several ways: their quads, cell positions, vertex z
 * values, drawn pixels, tile sprites and lookups. SetUp writes the two tileset images that the
 * maps reference, so the base fixture's SetUp must run first. The helpers load maps one at a time
 * from the same file name. smallLayer gives back the layer named "ground", and expectRefused
 * checks both the null map and the single log line of a refused map. expectLayerMatches compares a
 * layer's atlas, GIDs and sprites against a plain table of cell index to GID after each edit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCTMXTiledMap.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"
#include "tests/libs/nimbrel2d/TMXFiles.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d::test {
namespace {

using testing_support::Colour;
using testing_support::kBottomLeft;
using testing_support::kTopLeft;
using testing_support::kTopRight;
using testing_support::TileEncoding;
using testing_support::tmxLayer;
using testing_support::tmxMap;
using testing_support::tmxProperty;
using testing_support::tmxTileset;
using testsupport::RGBA;
using GIDs = std::vector<std::uint32_t>;

// Colour of the cleared background as at() reports it, which is why empty cells and pixels outside
// a layer compare equal to it.
constexpr RGBA kBlackPixel{0, 0, 0, 255};
/// Tile 4 of the small tileset: yellow at an alpha of 100.
constexpr Colour kFaintYellow{255, 255, 0, 100};

/// Tilesets written by the tests: "small.png", 16 x 16 pixels of four 8-pixel tiles (GID 1 red,
/// 2 green, 3 blue, 4 faint yellow, from first GID 1), and "large.png", the same picture at 64 x 64
/// for tiles of 32.
class CCTMXTiledMapTest : public SpriteTest {
protected:
    // Runs the base fixture's SetUp before writing any file, so both images exist before a test
    // loads a map that names them.
    void SetUp() override {
        SpriteTest::SetUp();
        // Keeps the quadrant picture except for the lower right 8 x 8 block, which becomes
        // kFaintYellow. That block is tile 4, the only tile with partial alpha, and the alpha-test
        // and blending checks rely on it.
        const auto small = [](unsigned x, unsigned y) {
            return x >= 8 && y >= 8 ? kFaintYellow : testing_support::quadrant(x, y, 16, 16);
        };
        folder_.write("small.png", testing_support::pngFile(16, 16, small, true));
        folder_.write(
            "large.png",
            testing_support::pngFile(
                64, 64, [](unsigned x, unsigned y) { return testing_support::quadrant(x, y, 64, 64); },
                true));
    }

    // The first GID can be moved, as in the refusals, where a first GID of 10 leaves GID 3 in
    // front of every tileset.
    static std::string smallTileset(unsigned firstGid = 1) {
        return tmxTileset("small", firstGid, 8, 8, "small.png");
    }
    static std::string largeTileset() { return tmxTileset("large", 1, 32, 32, "large.png"); }

    // Every map is written to "map.tmx", so each load replaces the text of the previous one. The
    // result is null when the loader refuses the map.
    CCTMXTiledMap* load(const std::string& map) {
        return CCTMXTiledMap::tiledMapWithTMXFile(folder_.writeText("map.tmx", map));
    }
    /// A map of one layer "ground" of small tiles.
    CCTMXLayer* smallLayer(const std::string& orientation, int width, int height, const GIDs& gids,
                           const std::string& inside = "") {
        // The map's tile size of 8 x 8 matches the small tileset, so each cell is drawn as exactly
        // one tile.
        CCTMXTiledMap* map = load(tmxMap(
            orientation, width, height, 8, 8,
            smallTileset() + tmxLayer("ground", width, height, gids, TileEncoding::Base64, "", inside)));
        // Null passes through, so callers must check for it before using the layer.
        return map ? map->layerNamed("ground") : nullptr;
    }
    // A refused load must log exactly one line, made of the library prefix followed by the reason;
    // a second logged line or a different wording also fails.
    void expectRefused(const std::string& map, const std::string& reason) {
        CCTMXTiledMap* made = nullptr;
        const std::vector<std::string> lines = testsupport::linesLoggedBy([&] { made = load(map); });
        EXPECT_EQ(nullptr, made);
        EXPECT_EQ(std::vector<std::string>{"nimbrel2d: " + reason}, lines);
    }
    /// The drawn colour at a pixel, alpha left out.
    static RGBA at(const testsupport::Pixels& pixels, int x, int y) {
        // atGL reads the pixel with y counted up from the bottom, which matches the quads' vertex
        // coordinates. Alpha is forced to 255, so only the colour channels are compared.
        const RGBA c = pixels.atGL(x, y);
        return {c.r, c.g, c.b, 255};
    }
};

TEST_F(CCTMXTiledMapTest, AnOrthogonalLayerDrawsOneQuadPerTile) {
    // 1 0 2
    // 0 3 0
    CCTMXTiledMap* map = load(
        tmxMap("orthogonal", 3, 2, 32, 32, largeTileset() + tmxLayer("ground", 3, 2, {1, 0, 2, 0, 3, 0})));
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(CGSizeMake(96, 64), map->contentSize());
    CCTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(CGSizeMake(96, 64), layer->contentSize());
    EXPECT_EQ(1u, layer->tileset()->firstGid());
    EXPECT_EQ(CGSizeMake(64, 64), layer->tileset()->imageSize());
    // Only non-zero GIDs make quads, in cell order: cells 0, 2 and 4 hold GIDs 1, 2 and 3, giving
    // three quads.
    ASSERT_EQ(3u, layer->textureAtlas()->totalQuads());
    const ccV3F_C4B_T2F_Quad* quads = layer->textureAtlas()->quads();
    // Row 0 is the top row, so y = (2 - 1 - row) * 32. For example, cell (2, 0) sits at (64, 32)
    // and cell (1, 1) at (32, 0).
    const CGPoint lowerLeft[] = {{0, 32}, {64, 32}, {32, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lowerLeft[i].x, quads[i].bl.vertices.x) << i;
        EXPECT_EQ(lowerLeft[i].y, quads[i].bl.vertices.y) << i;
        EXPECT_EQ(lowerLeft[i].x + 32, quads[i].tr.vertices.x) << i;
    }
    EXPECT_EQ(CGPointMake(64, 32), layer->positionAt(CGPointMake(2, 0)));
    EXPECT_EQ(CGPointMake(32, 0), layer->positionAt(CGPointMake(1, 1)));
    EXPECT_EQ(3u, layer->tileGIDAt(CGPointMake(1, 1)));
    EXPECT_EQ(0u, layer->tileGIDAt(CGPointMake(1, 0)));

    // The same map in small tiles, read back: red, nothing, green over nothing, blue, nothing.
    CCTMXLayer* small = smallLayer("orthogonal", 3, 2, {1, 0, 2, 0, 3, 0});
    ASSERT_NE(nullptr, small);
    const testsupport::Pixels pixels = drawn(small);
    // The small layer is 24 x 16 pixels. The sampled y of 12 falls in row 0 and the y of 4 in row
    // 1, and each x sits in the middle of a column.
    EXPECT_EQ(RGBA(kTopLeft), at(pixels, 4, 12));
    EXPECT_EQ(kBlackPixel, at(pixels, 12, 12));
    EXPECT_EQ(RGBA(kTopRight), at(pixels, 20, 12));
    EXPECT_EQ(kBlackPixel, at(pixels, 4, 4));
    EXPECT_EQ(RGBA(kBottomLeft), at(pixels, 12, 4));
    // x = 28 lies past the layer's 24-pixel width, so the pixel there is background.
    EXPECT_EQ(kBlackPixel, at(pixels, 28, 4));
    expectDrawStateRestored();
}

TEST_F(CCTMXTiledMapTest, IsometricAndHexagonalPlaces) {
    const std::string automatic = "<properties>" + tmxProperty("cc_vertexz", "automatic") + "</properties>";
    CCTMXTiledMap* iso = load(
        tmxMap("isometric", 4, 4, 64, 32,
               largeTileset() + tmxLayer("ground", 4, 4, GIDs(16, 1), TileEncoding::Base64, "", automatic)));
    ASSERT_NE(nullptr, iso);
    CCTMXLayer* layer = iso->layerNamed("ground");
    // Isometric placement with tiles 64 x 32 on a 4 x 4 map: x = 32 * (4 + col - row - 1) and y =
    // 16 * (8 - col - row - 2). Both (0, 0) and (3, 3) give x = 96, and their y values are 96 and
    // 0.
    EXPECT_EQ(CGPointMake(96, 96), layer->positionAt(CGPointMake(0, 0)));
    EXPECT_EQ(CGPointMake(96, 0), layer->positionAt(CGPointMake(3, 3)));
    // Automatic z is -(width + height - col - row): -(8 - 0) = -8 for (0, 0) and -(8 - 6) = -2 for
    // (3, 3).
    EXPECT_EQ(-8, layer->vertexZForPos(CGPointMake(0, 0)));
    EXPECT_EQ(-2, layer->vertexZForPos(CGPointMake(3, 3)));
    EXPECT_EQ(-8.f, layer->tileAt(CGPointMake(0, 0))->vertexZ());
    EXPECT_EQ(-8.f, layer->textureAtlas()->quads()[0].bl.vertices.z);
    // An isometric offset of (3, 1) gives (32 * (3 - 1), 16 * (-3 - 1)) = (64, -64).
    EXPECT_EQ(CGPointMake(64, -64), layer->calculateLayerOffset(CGPointMake(3, 1)));

    // Drawn in cell order, later tiles over earlier ones: a 2 x 2 layer of 8-pixel tiles.
    const testsupport::Pixels pixels = drawn(smallLayer("isometric", 2, 2, {1, 2, 3, 4}));
    // The 2 x 2 tiles have lower-left corners at (4, 8), (8, 4), (0, 4) and (4, 0). Pixel (5, 14)
    // is covered only by GID 1, (15, 10) only by GID 2 and (1, 6) only by GID 3.
    EXPECT_EQ(RGBA(kTopLeft), at(pixels, 5, 14));
    EXPECT_EQ(RGBA(kTopRight), at(pixels, 15, 10));
    EXPECT_EQ(RGBA(kBottomLeft), at(pixels, 1, 6));
    // GID 4 alone covers (6, 1). Its alpha of 100 blended over black gives about 255 * 100 / 255 =
    // 100 in red and green.
    EXPECT_TRUE(testsupport::colourNear(at(pixels, 6, 1), {100, 100, 0, 255}, 2));

    // Hexagonal: three quarters of a tile apart, odd columns half a tile lower.
    CCTMXTiledMap* hex =
        load(tmxMap("hexagonal", 3, 2, 32, 32, largeTileset() + tmxLayer("ground", 3, 2, GIDs(6, 1))));
    ASSERT_NE(nullptr, hex);
    CCTMXLayer* hexLayer = hex->layerNamed("ground");
    // x = col * 24, and y = (2 - row - 1) * 32, minus 16 on odd columns: (1, 0) gives (24, 16) and
    // (1, 1) gives (24, -16).
    EXPECT_EQ(CGPointMake(0, 32), hexLayer->positionAt(CGPointMake(0, 0)));
    EXPECT_EQ(CGPointMake(24, 16), hexLayer->positionAt(CGPointMake(1, 0)));
    EXPECT_EQ(CGPointMake(48, 32), hexLayer->positionAt(CGPointMake(2, 0)));
    EXPECT_EQ(CGPointMake(24, -16), hexLayer->positionAt(CGPointMake(1, 1)));
    EXPECT_EQ(CGPointZero, hexLayer->calculateLayerOffset(CGPointMake(1, 1)));

    // Orthogonal offsets count y down; a fixed vertex z goes to every tile.
    const std::string fixed = "<properties>" + tmxProperty("cc_vertexz", "-3") + "</properties>";
    CCTMXTiledMap* ortho = load(tmxMap(
        "orthogonal", 2, 1, 32, 32,
        largeTileset() + tmxLayer("ground", 2, 1, {1, 2}, TileEncoding::Base64, "x=\"1\" y=\"2\"", fixed)));
    ASSERT_NE(nullptr, ortho);
    CCTMXLayer* orthoLayer = ortho->layerNamed("ground");
    // An orthogonal offset of (1, 2) in tiles of 32 gives (1 * 32, -2 * 32).
    EXPECT_EQ(CGPointMake(32, -64), orthoLayer->positionInPixels());
    EXPECT_EQ(-3, orthoLayer->vertexZForPos(CGPointMake(1, 0)));
    EXPECT_EQ(-3.f, orthoLayer->textureAtlas()->quads()[1].tl.vertices.z);
}

TEST_F(CCTMXTiledMapTest, AutomaticVertexZDrawsWithTheAlphaTest) {
    // Room in depth for the tiles' vertex z.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The tiles' vertex z values lie inside the -100..100 depth range set here, so no tile is
    // clipped away.
    glOrthof(0, GLfloat(width_), 0, GLfloat(height_), -100, 100);
    glMatrixMode(GL_MODELVIEW);
    const std::string alphaTest = "<properties>" + tmxProperty("cc_vertexz", "automatic") +
                                  tmxProperty("cc_alpha_func", "0.5") + "</properties>";
    CCTMXLayer* tested = smallLayer("orthogonal", 2, 1, {1, 4}, alphaTest);
    ASSERT_NE(nullptr, tested);
    testsupport::Pixels pixels = drawn(tested);
    EXPECT_EQ(RGBA(kTopLeft), at(pixels, 4, 4));
    // The faint tile fails the test and leaves the background.
    EXPECT_EQ(kBlackPixel, at(pixels, 12, 4));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    expectDrawStateRestored();

    // Without automatic vertex z there is no test: the faint tile blends in.
    clear(0, 0, 0);
    pixels = drawn(smallLayer("orthogonal", 2, 1, {1, 4}));
    // Without the alpha test, the tile's alpha of 100 blends over the black background to about
    // 100 in red and green.
    EXPECT_TRUE(testsupport::colourNear(at(pixels, 12, 4), {100, 100, 0, 255}, 2));
}

/// The layer's quads and sprites, as drawn, against a plain table of the cells' GIDs.
void expectLayerMatches(CCTMXLayer* layer, const std::map<unsigned, std::uint32_t>& cells, unsigned width) {
    // Sprites write their changed quads when the layer draws.
    layer->visit();
    // The std::map walks cells in ascending index, which is the order the atlas must hold its
    // quads in, so the table's n-th entry is compared with quad n.
    ASSERT_EQ(cells.size(), layer->textureAtlas()->totalQuads());
    const CCTexture2D* texture = layer->texture();
    unsigned index = 0;
    for (const auto& [z, gid] : cells) {
        // The cell index is x + y * width, in row-major order: with a width of 3, index 4 is cell
        // (1, 1).
        const CGPoint cell = CGPointMake(float(z % width), float(z / width));
        EXPECT_EQ(gid, layer->tileGIDAt(cell)) << z;
        const ccV3F_C4B_T2F_Quad& quad = layer->textureAtlas()->quads()[index];
        const CGPoint place = layer->positionAt(cell);
        EXPECT_EQ(place.x, quad.bl.vertices.x) << z;
        EXPECT_EQ(place.y, quad.bl.vertices.y) << z;
        const CGRect rect = layer->tileset()->rectForGID(gid);
        // The quad's top-left texture coordinate is the tile rect's origin divided by the texture
        // size. For example, GID 3 at (0, 8) on the 16 x 16 image gives (0, 0.5).
        EXPECT_EQ(rect.origin.x / float(texture->pixelsWide()), quad.tl.texCoords.u) << z;
        EXPECT_EQ(rect.origin.y / float(texture->pixelsHigh()), quad.tl.texCoords.v) << z;
        // A sprite is tagged with its cell index, and its atlas index must follow its quad when
        // earlier cells are filled or emptied.
        if (auto* sprite = static_cast<CCSprite*>(layer->getChildByTag(int(z)))) {
            EXPECT_EQ(index, sprite->atlasIndex()) << z;
        }
        ++index;
    }
    // Every child must sit on a filled cell, so emptying a cell must also remove its sprite.
    for (platform::Object* child : *layer->children())
        EXPECT_EQ(1u, cells.count(unsigned(static_cast<CCNode*>(child)->tag())));
}

TEST_F(CCTMXTiledMapTest, CellEditsKeepQuadsInCellOrder) {
    CCTMXLayer* layer = smallLayer("orthogonal", 3, 2, {1, 0, 2, 0, 3, 0});
    ASSERT_NE(nullptr, layer);
    // A sprite on the quad of cell 2 (index 1) moves to index 2 when cell 1 is filled.
    CCSprite* sprite = layer->tileAt(CGPointMake(2, 0));
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(1u, sprite->atlasIndex());
    // Filling cell 1 inserts a quad between cell 0's quad and cell 2's quad, which pushes the
    // sprite from index 1 to index 2.
    layer->setTileGID(4, CGPointMake(1, 0));
    EXPECT_EQ(2u, sprite->atlasIndex());
    expectLayerMatches(layer, {{0, 1}, {1, 4}, {2, 2}, {4, 3}}, 3);
    layer->setTileGID(3, CGPointMake(2, 0));
    // The sprite's texture rect follows its cell's new GID: GID 3 is the tile at (0, 8) on the
    // small image.
    EXPECT_EQ(CGRectMake(0, 8, 8, 8), sprite->textureRect());

    // Random edits, with and without sprites on the cells, against a plain table.
    std::mt19937 random(7);
    std::map<unsigned, std::uint32_t> cells{{0, 1}, {1, 4}, {2, 3}, {4, 3}};
    for (int step = 0; step < 300; ++step) {
        // The cell index runs from 0 to 5 and covers every cell of the 3 x 2 layer, including ones
        // that start empty.
        const unsigned z = random() % 6;
        const CGPoint cell = CGPointMake(float(z % 3), float(z / 3));
        // Case 1 only makes a sprite for the cell and leaves the GID table unchanged. Cases 2 and
        // 3 set a GID, so edits happen twice as often as removals.
        switch (random() % 4) {
            case 0:
                layer->removeTileAt(cell);
                cells.erase(z);
                break;
            case 1:
                layer->tileAt(cell);
                break;
            default: {
                // GIDs run from 0 to 4: 0 clears the cell and 1 to 4 are the tileset's four tiles,
                // so no invalid GID is ever set.
                const std::uint32_t gid = random() % 5;
                layer->setTileGID(gid, cell);
                if (gid)
                    cells[z] = gid;
                else
                    cells.erase(z);
            }
        }
        expectLayerMatches(layer, cells, 3);
        // Stops at the first step that fails and reports which step it was, so the later steps do
        // not repeat the same failure.
        if (HasFailure()) FAIL() << "after step " << step;
    }
}

TEST_F(CCTMXTiledMapTest, TileQuadsAreThoseTheirSpritesDraw) {
    // Quads written straight from the GIDs, at load and by edits, against the quads the cells'
    // sprites write when made to: places, depths, texture corners and opacity alike.
    const std::string automatic = "<properties>" + tmxProperty("cc_vertexz", "automatic") + "</properties>";
    const std::string fixed = "<properties>" + tmxProperty("cc_vertexz", "-3") + "</properties>";
    // Three of the twelve cells are empty (indices 1, 5 and 8), so a fresh layer has nine quads.
    // The edits fill cells 1 and 8, which gives eleven.
    const GIDs gids{1, 0, 2, 4, 3, 0, 2, 1, 0, 4, 4, 3};
    const struct {
        const char* orientation;
        std::string attributes, inside;
    } layers[] = {
        {"orthogonal", "opacity=\"0.5\"", fixed},
        {"isometric", "", automatic},
        {"hexagonal", "opacity=\"0.25\"", ""},
    };
    // The three orientations cover a fixed vertex z, an automatic vertex z and no vertex z, along
    // with two opacities.
    for (const auto& made : layers) {
        for (const bool edited : {false, true}) {
            SCOPED_TRACE(std::string(made.orientation) + (edited ? ", edited" : ""));
            CCTMXTiledMap* map =
                load(tmxMap(made.orientation, 4, 3, 8, 8,
                            smallTileset() + tmxLayer("ground", 4, 3, gids, TileEncoding::Base64,
                                                      made.attributes, made.inside)));
            ASSERT_NE(nullptr, map);
            CCTMXLayer* layer = map->layerNamed("ground");
            if (edited) {
                layer->setTileGID(3, CGPointMake(0, 0));  // a tile changed
                layer->setTileGID(1, CGPointMake(1, 0));  // an empty cell filled
                layer->setTileGID(4, CGPointMake(0, 2));  // an empty cell before the last tiles filled
            }
            CCTextureAtlas* atlas = layer->textureAtlas();
            // A copy is taken before any sprite exists, so these are the quads the layer wrote by
            // itself, at load time or during setTileGID.
            const std::vector<ccV3F_C4B_T2F_Quad> written(atlas->quads(),
                                                          atlas->quads() + atlas->totalQuads());
            ASSERT_EQ(edited ? 11u : 9u, written.size());
            for (unsigned z = 0; z < 12; ++z) {
                // tileAt gives null for an empty cell, so only filled cells get a sprite that
                // rewrites its own quad.
                if (CCSprite* tile = layer->tileAt(CGPointMake(float(z % 4), float(z / 4)))) {
                    tile->setDirty(true);
                    tile->updateTransform();
                }
            }
            ASSERT_EQ(written.size(), atlas->totalQuads());
            // The comparison is byte for byte, so positions, z values, colours and texture
            // coordinates must all match exactly.
            for (std::size_t i = 0; i < written.size(); ++i)
                EXPECT_EQ(0, std::memcmp(&written[i], &atlas->quads()[i], sizeof written[i])) << "quad " << i;
        }
    }
}

TEST_F(CCTMXTiledMapTest, ATileSpriteSharesItsCellsQuad) {
    CCTMXLayer* layer = smallLayer("orthogonal", 3, 2, {1, 0, 2, 0, 3, 0});
    ASSERT_NE(nullptr, layer);
    // An empty cell has no sprite, and asking for one creates no child.
    EXPECT_EQ(nullptr, layer->tileAt(CGPointMake(1, 0)));
    EXPECT_EQ(0u, layer->children()->count());
    CCSprite* tile = layer->tileAt(CGPointMake(0, 0));
    ASSERT_NE(nullptr, tile);
    // A second tileAt call on the same cell returns the sprite made by the first call rather than
    // making another.
    EXPECT_EQ(tile, layer->tileAt(CGPointMake(0, 0)));
    EXPECT_EQ(1u, layer->children()->count());
    EXPECT_TRUE(layer->descendants()->containsObject(tile));
    // The tag is the cell index: cell (0, 0) of a 3-wide layer has tag 0.
    EXPECT_EQ(0, tile->tag());
    // Cell (0, 0) in a 3 x 2 layer of 8-pixel tiles sits at y = (2 - 1 - 0) * 8 = 8.
    EXPECT_EQ(CGPointMake(0, 8), tile->positionInPixels());

    // Moving the sprite moves the tile; hiding it hides the tile.
    tile->setPositionInPixels(CGPointMake(8, 8));
    // The sprite was moved to (8, 8), which is where cell 1 sits, so its tile is drawn there and
    // its own cell shows the background.
    testsupport::Pixels pixels = drawn(layer);
    EXPECT_EQ(kBlackPixel, at(pixels, 4, 12));
    EXPECT_EQ(RGBA(kTopLeft), at(pixels, 12, 12));
    clear(0, 0, 0);
    tile->setVisible(false);
    pixels = drawn(layer);
    EXPECT_EQ(kBlackPixel, at(pixels, 12, 12));
    // Hiding the sprite stops it from being drawn, but its quad stays in the atlas.
    EXPECT_EQ(3u, layer->textureAtlas()->totalQuads());

    // Removing the cell removes its sprite; a plain quad goes too.
    layer->removeTileAt(CGPointMake(0, 0));
    EXPECT_EQ(0u, layer->children()->count());
    EXPECT_EQ(0u, layer->tileGIDAt(CGPointMake(0, 0)));
    CCSprite* blue = layer->tileAt(CGPointMake(1, 1));
    layer->removeTileAt(CGPointMake(2, 0));
    // Removing cell 2's quad, which had no sprite, leaves blue's quad as the only one, at index 0.
    EXPECT_EQ(0u, blue->atlasIndex());
    expectLayerMatches(layer, {{4, 3}}, 3);
    // Removing the sprite itself empties its cell.
    layer->removeChild(blue, true);
    expectLayerMatches(layer, {}, 3);
}

TEST_F(CCTMXTiledMapTest, InvisibleLayersMakeNoChild) {
    CCTMXTiledMap* map =
        load(tmxMap("orthogonal", 2, 1, 8, 8,
                    smallTileset() + tmxLayer("a", 2, 1, {1, 1}) +
                        tmxLayer("hidden", 2, 1, {2, 2}, TileEncoding::Base64, "visible=\"0\"") +
                        // An invisible layer's data is never needed.
                        "<layer name=\"empty\" width=\"2\" height=\"1\" visible=\"0\"/>" +
                        tmxLayer("b", 2, 1, {3, 0}, TileEncoding::Base64, "opacity=\"0.5\"")));
    ASSERT_NE(nullptr, map);
    // Only the visible layers "a" and "b" become children. The invisible layer "empty" has no data
    // and is still not refused.
    ASSERT_EQ(2u, map->children()->count());
    EXPECT_EQ(nullptr, map->layerNamed("hidden"));
    CCTMXLayer* b = map->layerNamed("b");
    ASSERT_NE(nullptr, b);
    // Tag and z order count only the layers that were made, so "b", the fourth layer in the file,
    // gets 1.
    EXPECT_EQ(1, b->tag());
    EXPECT_EQ(1, b->zOrder());
    // An opacity of 0.5 becomes 0.5 * 255 = 127.5, which the sprite reports as 127.
    EXPECT_EQ(127, b->tileAt(CGPointMake(0, 0))->opacity());
}

TEST_F(CCTMXTiledMapTest, AReleasedMapStillDraws) {
    CCTMXLayer* layer = smallLayer("orthogonal", 2, 1, {1, 0});
    ASSERT_NE(nullptr, layer);
    // After releaseMap the GID table is gone, so every accessor that reads or writes a cell
    // asserts, while the atlas quads remain.
    layer->releaseMap();
    EXPECT_TRUE(layer->tiles().empty());
    const CGPoint cell = CGPointMake(0, 0);
    const char* released = "TMXLayer: the tiles map has been released";
    EXPECT_ASSERTION(layer->tileGIDAt(cell), released);
    EXPECT_ASSERTION(layer->tileAt(cell), released);
    EXPECT_ASSERTION(layer->setTileGID(2, cell), released);
    EXPECT_ASSERTION(layer->removeTileAt(cell), released);
    // Drawing relies only on the quads, so cell 0's tile still appears.
    EXPECT_EQ(RGBA(kTopLeft), at(drawn(layer), 4, 4));
}

TEST_F(CCTMXTiledMapTest, CallersMistakes) {
    CCTMXLayer* layer = smallLayer("orthogonal", 3, 2, {1, 0, 2, 0, 3, 0});
    ASSERT_NE(nullptr, layer);
    // Each point breaks a different bound: a negative x, x equal to the width of 3, y equal to the
    // height of 2, and a fractional negative y.
    for (CGPoint outside :
         {CGPointMake(-1, 0), CGPointMake(3, 0), CGPointMake(0, 2), CGPointMake(0, -0.5f)}) {
        EXPECT_ASSERTION(layer->tileGIDAt(outside), "TMXLayer: invalid position");
        EXPECT_ASSERTION(layer->setTileGID(1, outside), "TMXLayer: invalid position");
    }
    // GIDs outside the tileset (four tiles from GID 1).
    EXPECT_ASSERTION(layer->setTileGID(5, CGPointMake(1, 0)), "TMXLayer: invalid gid");
    // The refused GID leaves the atlas unchanged, with the original three quads.
    EXPECT_EQ(3u, layer->textureAtlas()->totalQuads());
    EXPECT_ASSERTION(layer->addChild(CCSprite::node(), 0, 0),
                     "addChild: is not supported on CCTMXLayer. Instead use setTileGID:at:/tileAt:");
    EXPECT_ASSERTION(layer->removeChild(CCSprite::node(), true), "Tile does not belong to TMXLayer");

    // A layer without tiles has no tileset: no GID fits it.
    CCTMXLayer* empty = smallLayer("orthogonal", 2, 1, {0, 0});
    ASSERT_NE(nullptr, empty);
    // With every GID 0, no tileset was chosen for the layer.
    EXPECT_EQ(nullptr, empty->tileset());
    EXPECT_ASSERTION(empty->setTileGID(1, CGPointMake(0, 0)), "TMXLayer: invalid gid");
    // GID 0 only clears a cell, so it needs no tileset and raises no assertion.
    empty->setTileGID(0, CGPointMake(0, 0));
    EXPECT_ASSERTION(CCTMXTiledMap::tiledMapWithTMXFile(""), "TMXTiledMap: tmx file should not bi nil");
}

TEST_F(CCTMXTiledMapTest, ALayerTakesTheTilesetOfItsGIDs) {
    // The second tileset starts at GID 65 on the same image, so GID 65 is its first tile and 66
    // its second.
    const std::string two = smallTileset() + tmxTileset("second", 65, 8, 8, "small.png");
    CCTMXTiledMap* map = load(tmxMap("orthogonal", 2, 1, 8, 8, two + tmxLayer("ground", 2, 1, {66, 65})));
    ASSERT_NE(nullptr, map);
    CCTMXLayer* layer = map->layerNamed("ground");
    EXPECT_EQ("second", layer->tileset()->name());
    const testsupport::Pixels pixels = drawn(layer);
    // Cell 0 holds GID 66, the second tile, and cell 1 holds GID 65, the first tile.
    EXPECT_EQ(RGBA(kTopRight), at(pixels, 4, 4));
    EXPECT_EQ(RGBA(kTopLeft), at(pixels, 12, 4));
}

TEST_F(CCTMXTiledMapTest, MapsThatCannotBeShownAreRefused) {
    const auto map = [](const std::string& body, const std::string& orientation = "orthogonal") {
        return tmxMap(orientation, 2, 1, 8, 8, body);
    };
    const std::string small = smallTileset();
    const std::string automatic = "<properties>" + tmxProperty("cc_vertexz", "automatic") + "</properties>";
    // In the two-tileset case, GID 5 falls in the tileset starting at 1 and GID 70 in the one
    // starting at 65. A tile 32 pixels wide does not fit the 16-pixel image, so no GID has a tile.
    // 129 * 128 = 16512 cells exceeds the limit of 128 * 128 = 16384. The missing image is
    // reported by its full path inside the folder.
    const struct {
        std::string why, map, reason;
    } refusals[] = {
        {"no tileset", map(tmxLayer("a", 2, 1, {1, 1})),
         "TMXTiledMap: Map not found. Please check the filename."},
        {"two tilesets in a layer",
         map(small + tmxTileset("second", 65, 8, 8, "small.png") + tmxLayer("a", 2, 1, {5, 70})),
         "TMX: Only 1 tilset per layer is supported"},
        {"a GID beyond the tileset", map(small + tmxLayer("a", 2, 1, {1, 5})),
         "TMX: GID 5 of layer 'a' is not a tile of its tileset"},
        {"GIDs before every tileset", map(smallTileset(10) + tmxLayer("a", 2, 1, {3, 0})),
         "TMX: GID 3 of layer 'a' is not a tile of its tileset"},
        {"an image narrower than a tile",
         map(tmxTileset("wide", 1, 32, 8, "small.png") + tmxLayer("a", 2, 1, {1, 0})),
         "TMX: GID 1 of layer 'a' is not a tile of its tileset"},
        {"a layer without data", map(small + "<layer name=\"a\" width=\"2\" height=\"1\"/>"),
         "TMX: layer 'a' has no tiles for its cells"},
        {"data shorter than the layer", map(small + tmxLayer("a", 2, 1, {1})),
         "TMX: layer 'a' has no tiles for its cells"},
        {"more cells than the atlas holds", map(small + tmxLayer("a", 129, 128, GIDs(129 * 128, 0))),
         "TMX: layer 'a' has more than 16384 cells"},
        {"a missing tileset image",
         map(tmxTileset("gone", 1, 8, 8, "gone.png") + tmxLayer("a", 2, 1, {1, 0})),
         "TMX: cannot load the tileset image '" + (folder_.path() / "gone.png").string() + "'"},
        {"a tileset without an image",
         map("<tileset name=\"t\" firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image/></tileset>" +
             tmxLayer("a", 2, 1, {1, 0})),
         "TMX: cannot load the tileset image ''"},
        {"automatic vertex z on a hexagonal map",
         map(small + tmxLayer("a", 2, 1, {1, 1}, TileEncoding::Base64, "", automatic), "hexagonal"),
         "TMX Hexa zOrder not supported"},
        {"an offset on a hexagonal map",
         map(small + tmxLayer("a", 2, 1, {1, 1}, TileEncoding::Base64, "x=\"1\""), "hexagonal"),
         "offset for hexagonal map not implemented yet"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.why);
        // Each case must give a null map and log exactly its own reason as the single line.
        expectRefused(r.map, r.reason);
    }
}

TEST_F(CCTMXTiledMapTest, PropertiesAndObjectGroupsForLookup) {
    // Tile id 1 in a tileset whose first GID is 1 is GID 2, which is why GID 2 has properties and
    // GID 1 has none.
    const std::string tile = "<tile id=\"1\">" + tmxProperty("kind", "grass") + "</tile>";
    CCTMXTiledMap* map = load(
        tmxMap("orthogonal", 2, 1, 8, 8,
               "<properties>" + tmxProperty("title", "meadow") + "</properties>" +
                   tmxTileset("small", 1, 8, 8, "small.png", "", tile) +
                   tmxLayer("ground", 2, 1, {1, 2}, TileEncoding::Base64, "",
                            "<properties>" + tmxProperty("kind", "floor") + "</properties>") +
                   "<objectgroup name=\"spawns\"><object name=\"hero\" x=\"8\" y=\"0\"/></objectgroup>"));
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(CGSizeMake(2, 1), map->mapSize());
    EXPECT_EQ(CGSizeMake(8, 8), map->tileSize());
    EXPECT_EQ(CCTMXOrientationOrtho, map->mapOrientation());
    EXPECT_EQ("meadow", map->propertyNamed("title")->asString());
    EXPECT_EQ(nullptr, map->propertyNamed("nothing"));
    EXPECT_EQ("grass", (*map->propertiesForGID(2))["kind"].asString());
    EXPECT_EQ(nullptr, map->propertiesForGID(1));
    CCTMXObjectGroup* spawns = map->objectGroupNamed("spawns");
    ASSERT_NE(nullptr, spawns);
    // objectGroupNamed and groupNamed find the same group. An object's name is not a group name,
    // so looking up "hero" as a group gives null.
    EXPECT_EQ(spawns, map->groupNamed("spawns"));
    EXPECT_EQ(nullptr, map->objectGroupNamed("hero"));
    // The object's x attribute reads back as the integer 8.
    EXPECT_EQ(8, (*spawns->objectNamed("hero"))["x"].asInteger());
    EXPECT_EQ("floor", map->layerNamed("ground")->propertyNamed("kind")->asString());
}

}  // namespace
}  // namespace nimbrel2d::test
