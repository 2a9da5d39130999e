/*
 * Checks that CCTMXMapInfo::formatWithTMXFile reads TMX maps into map, layer, tileset, property
 * and object data, and that files it refuses give nullptr with exactly one logged line. Each test
 * builds XML with the TMXFiles helpers and writes it into a temporary folder as map.tmx, so
 * relative tileset and image paths resolve inside that folder. The fixture's autorelease pool
 * holds the returned objects until the test ends. The tests cover tile encodings, attribute
 * parsing, tile rectangles, where properties attach, object coordinates, per-layer decoding,
 * external tilesets, and path and size refusals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCTMXMapInfo.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/libs/nimbrel2d/TMXFiles.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d::test {
namespace {

using platform::Value;
using testing_support::TileEncoding;
using testing_support::tmxLayer;
using testing_support::tmxMap;
using testing_support::tmxProperty;
using testing_support::tmxTileset;
using GIDs = std::vector<std::uint32_t>;

// Six GIDs, one for each cell of the 3 x 2 layers used below.
const GIDs kTiles{1, 0, 2, 0, 3, 0};
// An inline tileset starting at GID 1 with 32 x 32 tiles.
const std::string kTileset = tmxTileset("ground", 1, 32, 32, "tiles.png");

class CCTMXMapInfoTest : public testing::Test {
protected:
    /// Writes the map as "map.tmx" and reads it.
    CCTMXMapInfo* read(const std::string& map) {
        return CCTMXMapInfo::formatWithTMXFile(folder_.writeText("map.tmx", map));
    }
    /// A 3 x 2 orthogonal map of 32-pixel tiles around `body`.
    CCTMXMapInfo* readBody(const std::string& body) { return read(tmxMap("orthogonal", 3, 2, 32, 32, body)); }
    /// Expects the map refused with exactly this line logged.
    void expectRefused(const std::string& map, const std::string& reason) {
        // Starts as a non-null pointer that is never dereferenced, so the nullptr check fails
        // unless read ran and returned nullptr.
        CCTMXMapInfo* info = reinterpret_cast<CCTMXMapInfo*>(1);
        const std::vector<std::string> lines = testsupport::linesLoggedBy([&] { info = read(map); });
        EXPECT_EQ(nullptr, info);
        // The refusal must log exactly one line, with the library prefix.
        EXPECT_EQ(std::vector<std::string>{"nimbrel2d: " + reason}, lines);
    }

    testsupport::TempFolder folder_;
    // Members are destroyed in reverse order, so the pool releases the map objects before the
    // temporary folder is removed.
    platform::AutoreleasePool pool_;
};

TEST_F(CCTMXMapInfoTest, Base64AndGzipGiveTheSameTilesAndOtherEncodingsAreRefused) {
    // Plain base64 and base64 with gzip must decode to the same GIDs.
    for (TileEncoding encoding : {TileEncoding::Base64, TileEncoding::Base64Gzip}) {
        CCTMXMapInfo* info = readBody(kTileset + tmxLayer("ground", 3, 2, kTiles, encoding));
        ASSERT_NE(nullptr, info);
        ASSERT_EQ(1u, info->layers().size());
        EXPECT_EQ(kTiles, info->layers()[0]->tiles());
    }
    const struct {
        TileEncoding encoding;
        const char* reason;
    } refused[] = {
        {TileEncoding::XmlTiles, "TMX tile map: Only base64 and/or gzip maps are supported"},
        {TileEncoding::Csv, "TMX tile map: Only base64 and/or gzip maps are supported"},
        {TileEncoding::Base64Zlib, "TMX: unsupported compression method"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.reason);
        expectRefused(
            tmxMap("orthogonal", 3, 2, 32, 32, kTileset + tmxLayer("ground", 3, 2, kTiles, r.encoding)),
            r.reason);
    }
}

TEST_F(CCTMXMapInfoTest, MapAndLayerAttributes) {
    const struct {
        const char* orientation;
        int expected;
    } orientations[] = {{"orthogonal", 0}, {"hexagonal", 1}, {"isometric", 2}, {"Isometric", 0}, {"", 0}};
    for (const auto& o : orientations) {
        CCTMXMapInfo* info = read(tmxMap(o.orientation, 3, 2, 32, 16, kTileset));
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(o.expected, info->orientation()) << o.orientation;
        EXPECT_EQ(CGSizeMake(3, 2), info->mapSize());
        EXPECT_EQ(CGSizeMake(32, 16), info->tileSize());
    }

    const struct {
        const char* attributes;
        bool visible;
        GLubyte opacity;
        CGPoint offset;
    } layers[] = {
        {"", true, 255, {0, 0}},
        {"visible=\"0\"", false, 255, {0, 0}},
        {"visible=\"1\" opacity=\"0.5\"", true, 127, {0, 0}},
        {"visible=\"no\" opacity=\"0\" x=\"2\" y=\"-1\"", true, 0, {2, -1}},
        {"opacity=\"7\"", true, 255, {0, 0}},
        {"opacity=\"-3\"", true, 0, {0, 0}},
    };
    for (const auto& l : layers) {
        CCTMXMapInfo* info =
            readBody(kTileset + tmxLayer("ground", 3, 2, kTiles, TileEncoding::Base64, l.attributes));
        ASSERT_NE(nullptr, info) << l.attributes;
        const CCTMXLayerInfo* layer = info->layers()[0];
        EXPECT_EQ("ground", layer->name());
        EXPECT_EQ(CGSizeMake(3, 2), layer->layerSize());
        EXPECT_EQ(l.visible, layer->visible()) << l.attributes;
        EXPECT_EQ(l.opacity, layer->opacity()) << l.attributes;
        EXPECT_EQ(l.offset, layer->offset()) << l.attributes;
    }
}

TEST_F(CCTMXMapInfoTest, TilesetsAndTheirTileRectangles) {
    CCTMXMapInfo* info = readBody(tmxTileset("a", 1, 32, 32, "tiles.png") +
                                  tmxTileset("b", 65, 16, 8, "sub/more.png", "spacing=\"2\" margin=\"3\""));
    ASSERT_NE(nullptr, info);
    ASSERT_EQ(2u, info->tilesets().size());
    const CCTMXTilesetInfo* b = info->tilesets()[1];
    EXPECT_EQ("b", b->name());
    EXPECT_EQ(65u, b->firstGid());
    EXPECT_EQ(CGSizeMake(16, 8), b->tileSize());
    EXPECT_EQ(2u, b->spacing());
    EXPECT_EQ(3u, b->margin());
    // The image path is joined to the map's folder. imageSize stays zero because reading the map
    // does not load the image.
    EXPECT_EQ((folder_.path() / "sub/more.png").string(), b->sourceImage());
    EXPECT_EQ(CGSizeZero, b->imageSize());

    // A 256-pixel-wide image of 32-pixel tiles: 8 a row, or 7 with margin and spacing 2.
    auto tileset = platform::makeRef<CCTMXTilesetInfo>();
    tileset->setFirstGid(1);
    tileset->setTileSize(CGSizeMake(32, 32));
    tileset->setImageSize(CGSizeMake(256, 256));
    // A 256-pixel-wide image holds 256 / 32 = 8 tiles a row. GID 9 is index 8, which is row 1,
    // column 0, at (0, 32). 8 x 8 tiles cover GIDs 1-64, and 0 is never in a tileset.
    EXPECT_EQ(CGRectMake(0, 0, 32, 32), tileset->rectForGID(1));
    EXPECT_EQ(CGRectMake(0, 32, 32, 32), tileset->rectForGID(9));
    EXPECT_TRUE(tileset->containsGID(64));
    EXPECT_FALSE(tileset->containsGID(65));
    EXPECT_FALSE(tileset->containsGID(0));
    tileset->setMargin(2);
    tileset->setSpacing(2);
    // With margin 2 and spacing 2, a row holds (256 - 2 * 2 + 2) / (32 + 2) = 254 / 34, which
    // rounds down to 7 tiles.
    EXPECT_EQ(7u, tileset->tilesPerRow());
    // GID 8 is index 7, which is row 1, column 0: x = margin 2, y = 2 + 1 * (32 + 2) = 36.
    EXPECT_EQ(CGRectMake(2, 36, 32, 32), tileset->rectForGID(8));
    // An image narrower than one tile holds none.
    tileset->setImageSize(CGSizeMake(31, 256));
    EXPECT_EQ(0u, tileset->tilesPerRow());
    EXPECT_FALSE(tileset->containsGID(1));
}

TEST_F(CCTMXMapInfoTest, PropertiesGoToTheElementTheyFollow) {
    // Tile properties are keyed by the tileset's first GID plus the tile id: 10 + 3 = 13. Tile 4
    // has no properties but still gets an empty entry, at 14.
    const std::string tileProperties =
        "<tile id=\"3\"><properties>" + tmxProperty("kind", "water") + "</properties></tile><tile id=\"4\"/>";
    CCTMXMapInfo* info =
        readBody("<properties>" + tmxProperty("title", "first") + "</properties>" +
                 // Directly inside a tileset that comes before the first layer: still the map's.
                 "<tileset name=\"t\" firstgid=\"40\" tilewidth=\"8\" tileheight=\"8\">" +
                 tmxProperty("author", "me") + "</tileset>" +
                 tmxTileset("late", 10, 32, 32, "tiles.png", "", tileProperties) +
                 tmxLayer("ground", 3, 2, kTiles, TileEncoding::Base64, "",
                          "<properties>" + tmxProperty("cc_vertexz", "-3") + tmxProperty("a", "1") +
                              tmxProperty("a", "2") + "</properties>") +
                 // After a layer has closed, before the next parent: nowhere.
                 tmxProperty("lost", "yes") + "<objectgroup name=\"things\">" + tmxProperty("group", "g") +
                 "<object name=\"door\">" + tmxProperty("locked", "1") + tmxProperty("locked", "") +
                 tmxProperty("gone", "x") + "<property name=\"gone\"/></object></objectgroup>");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ((platform::ValueDictionary{{"title", "first"}, {"author", "me"}}), info->properties());
    EXPECT_EQ((platform::ValueDictionary{{"cc_vertexz", "-3"}, {"a", "2"}}), info->layers()[0]->properties());
    ASSERT_EQ(2u, info->tileProperties().size());
    EXPECT_EQ((platform::ValueDictionary{{"kind", "water"}}), info->tileProperties().at(13));
    EXPECT_TRUE(info->tileProperties().at(14).empty());
    const CCTMXObjectGroup* group = info->objectGroups()[0];
    EXPECT_EQ("g", group->propertyNamed("group")->asString());
    EXPECT_EQ(nullptr, group->propertyNamed("lost"));
    // The object has no y, so its y is counted up from the bottom of the 2-tile, 64-pixel map: 64
    // - 0 = 64.
    EXPECT_EQ((platform::ValueDictionary{{"name", "door"}, {"x", 0}, {"y", 64}, {"locked", ""}}),
              *group->objectNamed("door"));
}

TEST_F(CCTMXMapInfoTest, ObjectsCountTheirHeightUpFromTheMapsBottomEdge) {
    // 10 tiles of 32 pixels high; the second group is offset by (1, 2) tiles.
    CCTMXMapInfo* info = read(tmxMap(
        "orthogonal", 4, 10, 32, 32,
        kTileset + "<objectgroup name=\"plain\"><object name=\"box\" type=\"crate\" x=\"5\" y=\"32\" "
                   "width=\"20\" height=\"16\"/><object x=\"1\"/><object name=\"box\" x=\"9\"/></objectgroup>"
                   "<objectgroup name=\"moved\" x=\"1\" y=\"2\"><object name=\"coin\" x=\"3\" y=\"4\"/>"
                   "</objectgroup>"));
    ASSERT_NE(nullptr, info);
    ASSERT_EQ(2u, info->objectGroups().size());
    const CCTMXObjectGroup* plain = info->objectGroups()[0];
    EXPECT_EQ("plain", plain->groupName());
    ASSERT_EQ(3u, plain->objects().size());
    EXPECT_EQ(
        (platform::ValueDictionary{
            {"name", "box"}, {"type", "crate"}, {"x", 5}, {"y", 272}, {"width", "20"}, {"height", "16"}}),
        plain->objects()[0]);
    // An object without y or height sits at 320, the map's top edge.
    EXPECT_EQ((platform::ValueDictionary{{"x", 1}, {"y", 320}}), plain->objects()[1]);
    // objectNamed returns the first of the two objects named "box"; it matches names only, never
    // types.
    EXPECT_EQ(&plain->objects()[0], plain->objectNamed("box"));
    EXPECT_EQ(nullptr, plain->objectNamed("crate"));

    const CCTMXObjectGroup* moved = info->objectGroups()[1];
    EXPECT_EQ(CGPointMake(32, 64), moved->positionOffset());
    // The (1, 2) tile offset is (32, 64) pixels. The coin's x becomes 3 + 32 = 35, and its y
    // becomes 320 - 4 - 64 = 252.
    EXPECT_EQ((platform::ValueDictionary{{"name", "coin"}, {"x", 35}, {"y", 252}}), moved->objects()[0]);
}

TEST_F(CCTMXMapInfoTest, EachLayerDecodesItsOwnData) {
    const GIDs second{7, 7, 7, 8, 8, 8};
    CCTMXMapInfo* info = readBody(kTileset + tmxLayer("zipped", 3, 2, kTiles, TileEncoding::Base64Gzip) +
                                  tmxLayer("plain", 3, 2, second));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(kTiles, info->layers()[0]->tiles());
    EXPECT_EQ(second, info->layers()[1]->tiles());

    // A first layer whose data does not decode is left without tiles; its text does not spoil the
    // next layer's.
    const struct {
        const char* why;
        std::string data;
    } failures[] = {
        {"bad base64", "<data encoding=\"base64\">AQAAAA=A</data>"},
        {"bad gzip", "<data encoding=\"base64\" compression=\"gzip\">" +
                         testing_support::base64Encode({1, 2, 3, 4, 5, 6, 7, 8}) + "</data>"},
        {"too short", "<data encoding=\"base64\">" + testing_support::base64Encode({1, 0, 0, 0}) + "</data>"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.why);
        CCTMXMapInfo* twoLayers = readBody(kTileset + "<layer name=\"bad\" width=\"3\" height=\"2\">" +
                                           f.data + "</layer>" + tmxLayer("good", 3, 2, second));
        ASSERT_NE(nullptr, twoLayers);
        EXPECT_TRUE(twoLayers->layers()[0]->tiles().empty());
        EXPECT_EQ(second, twoLayers->layers()[1]->tiles());
    }

    // Data longer than the layer gives the layer's cells only.
    CCTMXMapInfo* longer = readBody(kTileset + tmxLayer("long", 2, 1, {4, 5, 6}));
    ASSERT_NE(nullptr, longer);
    EXPECT_EQ((GIDs{4, 5}), longer->layers()[0]->tiles());
}

TEST_F(CCTMXMapInfoTest, AnExternalTilesetReadsAsTheSameTilesetInline) {
    const std::string properties = "<tile id=\"3\">" + tmxProperty("kind", "water") + "</tile>";
    folder_.writeText("sets/ground.tsx",
                      "<?xml version=\"1.0\"?>\n" + tmxTileset("ground", 0, 16, 8, "tiles.png",
                                                               "spacing=\"1\" margin=\"2\"", properties));
    // The map's firstgid of 5 replaces the tsx file's 0, which the check below confirms.
    CCTMXMapInfo* external = readBody("<tileset firstgid=\"5\" source=\"sets/ground.tsx\"/>");
    ASSERT_NE(nullptr, external);
    Ref<CCTMXMapInfo> keep(external);
    CCTMXMapInfo* inline_ =
        readBody(tmxTileset("ground", 5, 16, 8, "tiles.png", "spacing=\"1\" margin=\"2\"", properties));
    ASSERT_NE(nullptr, inline_);
    ASSERT_EQ(1u, external->tilesets().size());
    const CCTMXTilesetInfo* a = external->tilesets()[0];
    const CCTMXTilesetInfo* b = inline_->tilesets()[0];
    EXPECT_EQ(b->name(), a->name());
    EXPECT_EQ(5u, a->firstGid());
    EXPECT_EQ(b->firstGid(), a->firstGid());
    EXPECT_EQ(b->tileSize(), a->tileSize());
    EXPECT_EQ(b->spacing(), a->spacing());
    EXPECT_EQ(b->margin(), a->margin());
    // An image is found from the folder of the file that names it.
    EXPECT_EQ((folder_.path() / "sets/tiles.png").string(), a->sourceImage());
    EXPECT_EQ((folder_.path() / "tiles.png").string(), b->sourceImage());
    EXPECT_EQ(inline_->tileProperties(), external->tileProperties());
    // The tile with id 3 is keyed 5 + 3 = 8.
    EXPECT_EQ(1u, external->tileProperties().count(8));
}

TEST_F(CCTMXMapInfoTest, RefusedFiles) {
    folder_.writeText("nested.tsx", "<tileset firstgid=\"1\" source=\"other.tsx\"/>");
    folder_.writeText("broken.tsx", "<tileset name=\"x\"");
    // Still inside the map's folder from the map, but not from the tileset file naming it.
    folder_.writeText("sets/up.tsx", tmxTileset("up", 0, 32, 32, "../../x.png"));
    const std::string path = (folder_.path() / "map.tmx").string();
    const struct {
        std::string why;
        std::string body;
        std::string reason;
    } refusals[] = {
        {"not XML", "<layer>", "Error parsing file: " + path + "."},
        {"an external tileset naming another", "<tileset firstgid=\"1\" source=\"nested.tsx\"/>",
         "TMX: a tileset file cannot name another tileset file"},
        {"a broken external tileset", "<tileset firstgid=\"1\" source=\"broken.tsx\"/>",
         "Error parsing file: " + (folder_.path() / "broken.tsx").string() + "."},
        {"a missing external tileset", "<tileset firstgid=\"1\" source=\"none.tsx\"/>",
         "Error parsing file: " + (folder_.path() / "none.tsx").string() + "."},
        {"a tileset file above the map's folder", "<tileset firstgid=\"1\" source=\"../x.tsx\"/>",
         "TMX: tileset file '../x.tsx' is outside the map's folder"},
        {"a tileset file leaving through a sub-folder", "<tileset firstgid=\"1\" source=\"a/../../x.tsx\"/>",
         "TMX: tileset file 'a/../../x.tsx' is outside the map's folder"},
        {"an absolute tileset file", "<tileset firstgid=\"1\" source=\"/etc/x.tsx\"/>",
         "TMX: tileset file '/etc/x.tsx' is outside the map's folder"},
        {"a tileset image above the map's folder", tmxTileset("up", 1, 32, 32, "../secret.png"),
         "TMX: tileset image '../secret.png' is outside the folder of " + path},
        {"an absolute tileset image", tmxTileset("abs", 1, 32, 32, "/etc/passwd"),
         "TMX: tileset image '/etc/passwd' is outside the folder of " + path},
        {"a tileset file's image above its folder", "<tileset firstgid=\"1\" source=\"sets/up.tsx\"/>",
         "TMX: tileset image '../../x.png' is outside the folder of " +
             (folder_.path() / "sets/up.tsx").string()},
        {"tiles without a width", tmxTileset("flat", 1, 0, 32, "tiles.png"),
         "TMX: tileset 'flat' has no tile size"},
        {"tiles of a negative height", tmxTileset("flat", 1, 32, -2, "tiles.png"),
         "TMX: tileset 'flat' has no tile size"},
        {"a layer of negative size", kTileset + tmxLayer("odd", -3, 2, kTiles),
         "TMX: layer 'odd' has a negative size"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.why);
        expectRefused(tmxMap("orthogonal", 3, 2, 32, 32, r.body), r.reason);
    }

    // A map that cannot be opened logs the same parse message with its own path.
    const std::vector<std::string> lines = testsupport::linesLoggedBy(
        [] { EXPECT_EQ(nullptr, CCTMXMapInfo::formatWithTMXFile("/no/such/map.tmx")); });
    EXPECT_EQ(std::vector<std::string>{"nimbrel2d: Error parsing file: /no/such/map.tmx."}, lines);
}

TEST_F(CCTMXMapInfoTest, ElementsBeforeTheirParentsAreIgnored) {
    // The image, tile, object and data elements all come before any tileset, layer or object group
    // that could hold them, so none of them is recorded. The tileset after them is still read.
    CCTMXMapInfo* info =
        readBody("<image source=\"x.png\"/><tile id=\"1\">" + tmxProperty("a", "b") +
                 "</tile><object name=\"o\"/>" + "<data encoding=\"base64\">AQAAAA==</data>" + kTileset);
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->tileProperties().empty());
    EXPECT_TRUE(info->objectGroups().empty());
    EXPECT_TRUE(info->layers().empty());
    EXPECT_TRUE(info->properties().empty());
    ASSERT_EQ(1u, info->tilesets().size());
}

}  // namespace
}  // namespace nimbrel2d::test
