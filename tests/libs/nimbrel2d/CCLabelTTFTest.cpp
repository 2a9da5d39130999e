/*
 * Tests that text is turned into alpha-only textures and shown by labels.
 * CCTexture2D::initWithString resolves a font name with ccZFontWithName, draws the glyphs into a
 * buffer sized up to powers of two and uploads it, keeping the requested box, or the measured text
 * size, as content size. CCLabelTTF builds a fresh texture of that kind for each string it is
 * given and takes the texture's content size as its own. Drawn labels are checked by reading
 * pixels back from the LabelTest surface and bounding the lit ones. Failing input, such as empty
 * text, unknown fonts, unusable boxes or a null font, must leave no texture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"
#include "libs/GlyphLabel/ZFont.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/Support/ccFontNames.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/LabelFixture.h"
#include "tests/libs/nimbrel2d/PixelKeepingTexture.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::makeRef;
using platform::Ref;

using TextTextureTest = LabelTest;

TEST_F(TextTextureTest, PassesTheCoverageThroughTheKeepAndReleaseHooksOnce) {
    // PixelKeepingTexture records each buffer it is handed to keep, each one it releases and each
    // one it uploads, so the test can follow the coverage buffer through one draw.
    const auto texture = Ref<PixelKeepingTexture>::adopt(new PixelKeepingTexture);
    ASSERT_TRUE(texture->initWithString("Box", CGSizeMake(30, 20), CCTextAlignment::Left, "Newland.ttf", 16));
    ASSERT_EQ(1u, texture->kept.size());
    ASSERT_EQ(1u, texture->released.size());
    // The 30 x 20 box rounds up to 32 x 32 pixels, so the buffer holds 1024 bytes.
    EXPECT_EQ(32u * 32u, texture->kept[0].size());  // one alpha byte a pixel
    // The released buffer must be the same one that was uploaded, so exactly one buffer made the
    // whole trip.
    EXPECT_EQ(texture->uploaded[0], texture->released[0].get());
    // Glyphs were drawn into what was kept.
    EXPECT_NE(std::string(32 * 32, '\0'), std::string(texture->kept[0].begin(), texture->kept[0].end()));
}

TEST_F(TextTextureTest, BoxesRoundUpToPowersOfTwoAndKeepTheirContentSize) {
    const auto texture = makeRef<CCTexture2D>();
    ASSERT_TRUE(
        texture->initWithString("Box", CGSizeMake(100.7f, 30.2f), CCTextAlignment::Left, "Newland.ttf", 20));
    // Each side rounds up on its own: 100.7 becomes 128 and 30.2 becomes 32, while the content
    // size keeps the fractions.
    EXPECT_EQ(128u, texture->pixelsWide());
    EXPECT_EQ(32u, texture->pixelsHigh());
    EXPECT_EQ(CGSizeMake(100.7f, 30.2f), texture->contentSizeInPixels());
    EXPECT_EQ(kCCTexture2DPixelFormat_A8, texture->pixelFormat());
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
}

TEST_F(TextTextureTest, AnUnboxedTextGetsItsMeasuredSize) {
    glyphlabel::ZFont* font = ccZFontWithName("Newland.ttf", 20);
    ASSERT_NE(nullptr, font);
    // The multi-line text checks that the measurement with unbounded size also covers line breaks.
    for (const std::string text : {"Score 120", "two\nlines"}) {
        SCOPED_TRACE(text);
        const auto texture = makeRef<CCTexture2D>();
        ASSERT_TRUE(texture->initWithString(text, "Newland.ttf", 20));
        EXPECT_EQ(glyphlabel::sizeWithZFont(text, font, glyphlabel::kUnboundedSize),
                  texture->contentSizeInPixels());
    }
}

TEST_F(TextTextureTest, FontNamesResolveToPlatformFontsThenBundleFiles) {
    struct Case {
        const char* name;
        const char* postScriptName;  // empty: not found
    };
    // A name with or without ".ttf" reaches the same bundled face, and a name that climbs into a
    // parent directory must not resolve.
    const Case cases[] = {
        {"Marker Felt", "DejaVuSans-Bold"},  // the font items' default
        {"DejaVuSerif", "DejaVuSerif"},     {"Newland.ttf", "DejaVuSans-Bold"},
        {"Newland", "DejaVuSans-Bold"},     {"Nowhere Sans", ""},
        {"../dejavu/DejaVuSans", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glyphlabel::ZFont* font = ccZFontWithName(c.name, 12);
        // Where a name does not resolve, making a texture from it must fail as well, not fall back
        // to another face.
        if (std::string(c.postScriptName).empty()) {
            EXPECT_EQ(nullptr, font);
            EXPECT_FALSE(makeRef<CCTexture2D>()->initWithString("x", c.name, 12));
            continue;
        }
        ASSERT_NE(nullptr, font);
        // The point size asked for is kept on the resolved font.
        EXPECT_EQ(12, font->pointSize());
        EXPECT_EQ(c.postScriptName, font->postScriptName().value_or(""));
    }
}

TEST_F(TextTextureTest, NothingToDrawMakesNoTexture) {
    // Empty text has nothing to draw, a box half a pixel wide leaves no room, and a box 1e9 high
    // is refused.
    EXPECT_FALSE(makeRef<CCTexture2D>()->initWithString("", "Newland.ttf", 20));
    EXPECT_FALSE(makeRef<CCTexture2D>()->initWithString("x", CGSizeMake(0.5f, 20), CCTextAlignment::Left,
                                                        "Newland.ttf", 20));
    EXPECT_FALSE(makeRef<CCTexture2D>()->initWithString("x", CGSizeMake(20, 1e9f), CCTextAlignment::Left,
                                                        "Newland.ttf", 20));
    // A null font is a precondition failure that asserts, not a false return.
    EXPECT_ASSERTION(
        (void)makeRef<CCTexture2D>()->initWithString("x", CGSizeMake(8, 8), CCTextAlignment::Left,
                                                     static_cast<glyphlabel::ZFont*>(nullptr)),
        "Invalid font");
}

class CCLabelTTFTest : public LabelTest {
protected:
    /// Draws the label at the centre of the surface in red.
    testsupport::Pixels drawnInRed(CCLabelTTF* label) {
        // With the label's anchor in its middle, this position puts its centre at (32, 32).
        label->setPosition(CGPointMake(32, 32));
        label->setColor({255, 0, 0});
        return drawn(label);
    }
};

TEST_F(CCLabelTTFTest, ShowsItsTextCentredOnItsPositionInItsColour) {
    CCLabelTTF* label = CCLabelTTF::labelWithString("HH", "Newland.ttf", 24);
    ASSERT_NE(nullptr, label);
    ASSERT_NE(nullptr, label->texture());
    const CGSize size = label->contentSize();
    EXPECT_EQ(label->texture()->contentSize(), size);
    const testsupport::Pixels pixels = drawnInRed(label);
    const LitBox lit = litBox(pixels);
    ASSERT_FALSE(lit.empty());
    // The lit pixels must lie within the content rectangle centred on (32, 32); for example, a
    // width of 30 allows columns 17 to 47.
    EXPECT_GE(lit.left, 32 - size.width / 2);
    EXPECT_LE(lit.right, 32 + size.width / 2);
    EXPECT_GE(lit.bottom, 32 - size.height / 2);
    EXPECT_LE(lit.top, 32 + size.height / 2);
    // A lit box spread evenly about x = 32, such as columns 20 to 43, has a centre of 31.5.
    EXPECT_NEAR(31.5f, lit.centreX(), 1.5f);
    // Inside the stems the glyphs cover their pixels fully: pure red there, and nothing else.
    int fullyCovered = 0;
    for (int y = lit.bottom; y <= lit.top; ++y) {
        for (int x = lit.left; x <= lit.right; ++x) {
            const testsupport::RGBA p = pixels.atGL(x, y);
            // The colour only tints the glyphs, so no pixel gets green or blue.
            EXPECT_EQ(0, p.g + p.b);
            fullyCovered += p.r == 255;
        }
    }
    // More than 30 pure red pixels show that the glyph stems get full coverage and are not left
    // faint.
    EXPECT_GT(fullyCovered, 30);
    // The description prints the address as eight upper-case hex digits and the size with one
    // decimal place.
    EXPECT_EQ("<CCLabelTTF = " + platform::format("%08X", unsigned(reinterpret_cast<std::uintptr_t>(label))) +
                  " | FontName = Newland.ttf, FontSize = 24.0>",
              label->description());
}

// C text is read as UTF-8; what is not UTF-8 shows as the replacement character, null as nothing.
TEST_F(CCLabelTTFTest, CTextIsDecodedFromUtf8) {
    // One label is reused for every case, so each setCString must replace the text the previous
    // case left.
    CCLabelTTF* label = CCLabelTTF::labelWithString("1", "Newland.ttf", 20);
    ASSERT_NE(nullptr, label);
    const struct {
        const char* text;
        std::string shown;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\u00E9 \u20AC"},
        {"x\xFFz", "x\uFFFDz"},
        {"\xC3", "\uFFFD"},  // cut short
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        label->setCString(c.text);
        EXPECT_EQ(c.shown, label->string());
    }
    // Text decoded from a C string and the same text given as std::string must measure the same
    // width.
    label->setCString("caf\xC3\xA9");
    const float decoded = label->contentSize().width;
    label->setString("caf\u00E9");
    EXPECT_EQ(decoded, label->contentSize().width);
}

TEST_F(CCLabelTTFTest, EveryNewStringGetsANewTextureOfItsSize) {
    CCLabelTTF* label = CCLabelTTF::labelWithString("1", "Newland.ttf", 20);
    ASSERT_NE(nullptr, label);
    const Ref<CCTexture2D> first = label->texture();
    const float oneDigit = label->contentSize().width;
    // Even the same text builds a new texture, but its width must stay the same.
    label->setString("1");
    EXPECT_NE(first.get(), label->texture());
    EXPECT_EQ(oneDigit, label->contentSize().width);
    label->setString("1000");
    EXPECT_EQ("1000", label->string());
    // "1000" is four digits, so it must be wider than three times one digit.
    EXPECT_GT(label->contentSize().width, 3 * oneDigit);
    // The texture rectangle must cover the whole new texture, not keep the old one's size.
    EXPECT_EQ(label->texture()->contentSize(), label->textureRect().size);
}

TEST_F(CCLabelTTFTest, ABoxedLabelWrapsAtWordsWithItsAlignment) {
    struct Case {
        CCTextAlignment alignment;
        int expectedEdge;  // the box's left (0) or right (1) edge the text keeps to, or -1 centred
    };
    for (const Case c : {Case{CCTextAlignment::Left, 0}, Case{CCTextAlignment::Center, -1},
                         Case{CCTextAlignment::Right, 1}}) {
        SCOPED_TRACE(int(c.alignment));
        // All cases draw on the same surface, so it is cleared first to stop pixels left by the
        // previous case from counting.
        clear(0, 0, 0);
        CCLabelTTF* label =
            CCLabelTTF::labelWithString("mm mm mm", CGSizeMake(40, 60), c.alignment, "Newland.ttf", 14);
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(CGSizeMake(40, 60), label->contentSize());
        const LitBox lit = litBox(drawnInRed(label));
        ASSERT_FALSE(lit.empty());
        // Three words of which no two fit a line: three lines, each narrower than the box.
        EXPECT_GT(lit.height(), 14 * 2.5);
        EXPECT_LT(lit.width(), 36);
        EXPECT_LE(lit.top, 32 + 30);  // the first line at the box's top
        EXPECT_GE(lit.top, 32 + 30 - 8);
        if (c.expectedEdge == 0) {
            EXPECT_LE(lit.left, 12 + 3);
        } else if (c.expectedEdge == 1) {
            EXPECT_GE(lit.right, 52 - 4);
        } else {
            EXPECT_NEAR(31.5f, lit.centreX(), 2);
        }
    }
}

TEST_F(CCLabelTTFTest, TextThatCannotBeRenderedDrawsNothing) {
    // Neither text makes a texture, yet a label is still made: empty text, and a font name that
    // does not resolve.
    for (const auto& [text, font] : {std::pair{"", "Newland.ttf"}, std::pair{"lost", "Nowhere Sans"}}) {
        SCOPED_TRACE(font);
        CCLabelTTF* label = CCLabelTTF::labelWithString(text, font, 20);
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(nullptr, label->texture());
        EXPECT_EQ(CGSizeZero, label->contentSize());
        EXPECT_TRUE(litBox(drawnInRed(label)).empty());
    }
    // Emptied, a label loses what it showed.
    CCLabelTTF* label = CCLabelTTF::labelWithString("shown", "Newland.ttf", 20);
    // Setting empty text must drop the old texture, so the earlier "shown" is no longer drawn.
    label->setString("");
    EXPECT_EQ(nullptr, label->texture());
    EXPECT_TRUE(litBox(drawnInRed(label)).empty());
}

TEST_F(CCLabelTTFTest, ALabelNeedsItsTextAndFont) {
    auto* label = new CCLabelTTF;
    // Plain init asserts because a label needs text and a font. release then balances the new.
    EXPECT_ASSERTION((void)label->init(), "CCLabelTTF: Init not supported. Use initWithString");
    label->release();
}

TEST_F(CCLabelTTFTest, SizesAreInPointsAndTexturesInPixels) {
    // At a scale factor of 2 the font size becomes 16, and the 30 x 10 box becomes 60 x 20 pixels
    // in the texture. The label's content size stays in points.
    __ccContentScaleFactor = 2;
    CCLabelTTF* label =
        CCLabelTTF::labelWithString("x", CGSizeMake(30, 10), CCTextAlignment::Left, "Newland.ttf", 8);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(16, label->fontSize());
    EXPECT_EQ(CGSizeMake(60, 20), label->texture()->contentSizeInPixels());
    EXPECT_EQ(CGSizeMake(30, 10), label->contentSize());
}

}  // namespace
}  // namespace nimbrel2d::test
