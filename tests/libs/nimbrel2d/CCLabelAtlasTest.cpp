/*
 * Checks that an atlas label draws each character of its text from a character map cut into 16 by
 * 24 tiles. It also checks that the label's colour, opacity and blend function follow whether the
 * map has alpha, and that tiles that do not fit give no label. The fixture writes the map as a
 * PNG, draws the node over black and samples the middle of each 16-pixel cell, so each test reads
 * back one tile colour per character. The plain CCAtlasNode factory is checked at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCLabelAtlas.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using testing_support::Colour;
using testsupport::RGBA;

constexpr Colour kRedTile{255, 0, 0, 255}, kGreenTile{0, 255, 0, 255}, kBlueTile{0, 0, 255, 255};

/// A character map of 16 x 24 tiles in one row of three, as the frame-rate readout's image is cut:
/// '.' red, '/' green, '0' blue.
class CCLabelAtlasTest : public SpriteTest {
protected:
    // The map is 48 by 24 and x / 16 picks the tile. The map without alpha goes to its own file
    // name, so both maps can exist at once.
    std::string charMap(bool withAlpha = true) {
        const std::string name = withAlpha ? "digits.png" : "opaque.png";
        static constexpr Colour tiles[] = {kRedTile, kGreenTile, kBlueTile};
        return folder_.write(name,
                             testing_support::pngFile(
                                 48, 24, [](unsigned x, unsigned) { return tiles[x / 16]; }, withAlpha));
    }
    CCLabelAtlas* label(const std::string& text) {
        // '.' is the first character, and '.', '/' and '0' are consecutive in ASCII, so they map
        // to tiles 0, 1 and 2.
        return CCLabelAtlas::labelWithString(text, charMap(), 16, 24, '.');
    }
    /// The colours (alpha left out) drawn over black in the middle of the first 16-pixel cells.
    std::vector<RGBA> cells(CCNode* node, int count) {
        // Clearing to black first makes a cell with no quad read as black.
        clear(0, 0, 0);
        const testsupport::Pixels pixels = drawn(node);
        std::vector<RGBA> colours;
        for (int i = 0; i < count; ++i) {
            const RGBA drawnColour = pixels.atGL(16 * i + 8, 12);
            // Alpha is forced to 255 so the comparisons look only at colour.
            colours.push_back({drawnColour.r, drawnColour.g, drawnColour.b, 255});
        }
        return colours;
    }
};

TEST_F(CCLabelAtlasTest, TheFrameRateReadoutShowsEachCharactersTile) {
    CCLabelAtlas* readout = label("00.0");
    ASSERT_NE(nullptr, readout);
    // Four characters of 16 pixels each give a width of 64.
    EXPECT_EQ(CGSizeMake(64, 24), readout->contentSize());
    EXPECT_EQ("00.0", readout->string());
    EXPECT_EQ((std::vector<RGBA>{kBlueTile, kBlueTile, kRedTile, kBlueTile}), cells(readout, 4));

    // Longer: the atlas grows; shorter: only the text's quads are drawn.
    readout->setString("0/0.0");
    EXPECT_EQ(CGSizeMake(80, 24), readout->contentSize());
    // Five characters need room for at least five quads.
    EXPECT_LE(5u, readout->textureAtlas()->capacity());
    EXPECT_EQ((std::vector<RGBA>{kBlueTile, kGreenTile, kBlueTile, kRedTile}), cells(readout, 4));
    readout->setString("/");
    // Only one quad is drawn now, so the second cell shows the black behind it.
    EXPECT_EQ((std::vector<RGBA>{kGreenTile, {0, 0, 0, 255}}), cells(readout, 2));
}

TEST_F(CCLabelAtlasTest, TheOlderNameAndCTextMakeTheSameLabel) {
    CCLabelAtlas* readout = CCLabelAtlas::labelAtlasWithString("0.", charMap(), 16, 24, '.');
    ASSERT_NE(nullptr, readout);
    EXPECT_EQ((std::vector<RGBA>{kBlueTile, kRedTile}), cells(readout, 2));
    readout->setCString("/0/");
    EXPECT_EQ("/0/", readout->string());
    EXPECT_EQ((std::vector<RGBA>{kGreenTile, kBlueTile, kGreenTile}), cells(readout, 3));
    // A 64-pixel tile is wider than the 48-pixel map, so no label is made.
    EXPECT_EQ(nullptr, CCLabelAtlas::labelAtlasWithString("0", charMap(), 64, 24, '.'));
}

TEST_F(CCLabelAtlasTest, ColourAndOpacityComeFromOneConstantColour) {
    CCLabelAtlas* readout = label("0");
    EXPECT_EQ((ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}), readout->blendFunc());
    EXPECT_TRUE(readout->doesOpacityModifyRGB());
    readout->setOpacity(128);
    readout->setColor(ccWHITE);
    EXPECT_EQ(ccWHITE, readout->color());
    // Blue at half strength, over black.
    EXPECT_EQ((RGBA{0, 0, 128, 255}), cells(readout, 1)[0]);
    readout->setOpacityModifyRGB(false);
    EXPECT_EQ(ccWHITE, readout->color());
    expectDrawStateRestored();

    // A texture without premultiplied alpha blends by its alpha and keeps the colour as set.
    CCLabelAtlas* opaque = CCLabelAtlas::labelWithString(".", charMap(false), 16, 24, '.');
    ASSERT_NE(nullptr, opaque);
    EXPECT_EQ((ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}), opaque->blendFunc());
    EXPECT_FALSE(opaque->doesOpacityModifyRGB());
    opaque->setColor({255, 0, 255});
    opaque->setOpacity(128);
    EXPECT_EQ((ccColor3B{255, 0, 255}), opaque->color());
    // The magenta colour keeps the red tile's red, and its blue is already zero. At alpha 128 over
    // black, the red draws as 128.
    EXPECT_EQ((RGBA{128, 0, 0, 255}), cells(opaque, 1)[0]);  // the red tile, half covering black
    // After drawing, the default blend function is in place again.
    EXPECT_EQ(blendFunction(), (std::pair<GLint, GLint>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(CCLabelAtlasTest, MapsWithoutAWholeTileMakeNoLabel) {
    EXPECT_EQ(nullptr,
              CCLabelAtlas::labelWithString("0", (folder_.path() / "none.png").string(), 16, 24, '.'));
    EXPECT_EQ(nullptr, CCLabelAtlas::labelWithString("0", charMap(), 64, 24, '.'));
    // A tile height of zero also makes no label.
    EXPECT_EQ(nullptr, CCLabelAtlas::labelWithString("0", charMap(), 16, 0, '.'));
}

TEST_F(CCLabelAtlasTest, ThePlainAtlasNodeHasNoTiles) {
    CCAtlasNode* node = CCAtlasNode::atlasWithTileFile(charMap(), 16, 24, 5);
    ASSERT_NE(nullptr, node);
    // The atlas has room for exactly the 5 items asked for.
    EXPECT_EQ(5u, node->textureAtlas()->capacity());
    EXPECT_EQ((ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}), node->blendFunc());
    EXPECT_TRUE(node->doesOpacityModifyRGB());
    // The base node lays out no tiles, so asking it to update them raises.
    EXPECT_RAISES(node->updateAtlasValues(), "CCAtlasNode:Abstract", "updateAtlasValue not overriden");
    EXPECT_EQ(nullptr, CCAtlasNode::atlasWithTileFile((folder_.path() / "none.png").string(), 16, 24, 1));
    EXPECT_EQ(nullptr, CCAtlasNode::atlasWithTileFile(charMap(), 64, 24, 1));
}

}  // namespace
}  // namespace nimbrel2d::test
