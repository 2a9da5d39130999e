/*
 * Checks that bitmap-font labels lay out and draw each character from a font file. The font has
 * three 8 by 10 glyphs and one kerning pair. SetUp writes the glyph image and the font file into
 * the fixture's folder. Each test loads the font, builds a label and compares sprite positions in
 * pixels, content sizes or drawn colours. The loader caches font configurations by file, so
 * TearDown and the broken-file loop purge that cache to keep each load fresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelBMFont.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"

namespace nimbrel2d::test {
namespace {

using testing_support::Colour;
using testsupport::RGBA;

constexpr Colour kRedGlyph{255, 0, 0, 255}, kGreenGlyph{0, 255, 0, 255}, kBlueGlyph{0, 0, 255, 255},
    kClearGlyph{0, 0, 0, 0};

/// "A" (red), "V" (green) and "B" (blue), 8 x 10 each, side by side in a 32 x 16 image; lines 12
/// high; V is kerned 2 pixels closer after A.
const char* const kFont =
    "info face=\"Test\" size=10 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"glyphs.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0 chnl=0\n"
    "char id=86 x=8 y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0 chnl=0\n"
    "char id=66 x=16 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=0\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";

class CCLabelBMFontTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        folder_.write(
            "glyphs.png",
            testing_support::pngFile(
                32, 16,
                [](unsigned x, unsigned y) {
                    static constexpr Colour glyphs[] = {kRedGlyph, kGreenGlyph, kBlueGlyph, kClearGlyph};
                    // Columns 0-7 are red, 8-15 green, 16-23 blue and 24-31 clear. Only rows below
                    // 10 are coloured, so each glyph fills exactly its 8 by 10 box.
                    return y < 10 ? glyphs[x / 8] : kClearGlyph;
                },
                true));
        font_ = folder_.writeText("test.fnt", kFont);
    }
    void TearDown() override {
        // Purges the cached font configurations so one test's files are never served to the next.
        CCLabelBMFont::purgeCachedData();
        SpriteTest::TearDown();
    }
    /// The font file with one line replaced.
    std::string fontWith(const std::string& from, const std::string& to) {
        std::string text = kFont;
        // from must occur in kFont. Otherwise find gives npos and replace throws
        // std::out_of_range.
        text.replace(text.find(from), from.size(), to);
        // Every change writes the same file name, so the cache must be purged before another
        // changed font is loaded.
        return folder_.writeText("changed.fnt", text);
    }
    /// Where each visible character's sprite stands, in pixels.
    static std::vector<CGPoint> positions(CCLabelBMFont* label) {
        std::vector<CGPoint> shown;
        for (unsigned i = 0; i < label->children()->count(); ++i) {
            auto* sprite = static_cast<CCSprite*>(label->children()->objectAtIndex(i));
            // Hidden sprites are skipped, because a label given a shorter text keeps the sprites
            // it no longer shows.
            if (sprite->visible()) shown.push_back(sprite->positionInPixels());
        }
        return shown;
    }

    std::string font_;
};

TEST_F(CCLabelBMFontTest, LaysCharactersOutFromTheFontWithKerning) {
    struct Case {
        const char* text;
        std::vector<CGPoint> positions;
        CGSize size;
    };
    // A sprite stands at its centre. For A, x = xoffset 0 + half its width 4 = 4, and y =
    // lineHeight 12 - yoffset 1 - half its height 5 = 6. V advances A's 9 less the kerning of 2,
    // reaching 7 + 4 = 11. B starts at 7 + 9 = 16, and 16 + xoffset 1 + 4 = 21 with y = 12 - 2 - 5
    // = 5. The width of 26 is 16 plus B's advance of 10.
    const Case cases[] = {
        // V 2 pixels closer after A; B keeps its own offsets.
        {"AVB", {{4, 6}, {11, 6}, {21, 5}}, {26, 12}},
        {"VA", {{4, 6}, {13, 6}}, {18, 12}},
        // Lines from the top; the first character of a line is kerned against the last one before.
        {"A\nV", {{4, 18}, {2, 6}}, {9, 24}},
        // A final line feed starts no line.
        {"AV\n", {{4, 6}, {11, 6}}, {16, 12}},
        // A character the font does not define shows an empty sprite and does not advance.
        {"AxA", {{4, 6}, {9, 12}, {13, 6}}, {18, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCLabelBMFont* label = CCLabelBMFont::labelWithString(c.text, font_);
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(c.positions, positions(label));
        EXPECT_EQ(c.size, label->contentSizeInPixels());
    }
}

TEST_F(CCLabelBMFontTest, DrawsEachGlyphFromTheFontImage) {
    CCLabelBMFont* label = CCLabelBMFont::labelWithString("AVB", font_);
    ASSERT_NE(nullptr, label);
    label->setAnchorPoint(CGPointZero);
    const testsupport::Pixels pixels = drawn(label);
    struct Expected {
        int x;
        RGBA colour;
    };
    // A over 0-7, V over 7-14 (kerned onto A's last column), B over 17-24.
    for (const Expected e :
         {Expected{0, kRedGlyph}, Expected{6, kRedGlyph}, Expected{7, kGreenGlyph}, Expected{14, kGreenGlyph},
          Expected{15, {0, 0, 0, 255}}, Expected{17, kBlueGlyph}, Expected{24, kBlueGlyph},
          Expected{25, {0, 0, 0, 255}}}) {
        EXPECT_EQ(e.colour, pixels.atGL(e.x, 4)) << e.x;
    }
}

TEST_F(CCLabelBMFontTest, NewTextsReuseTheSpritesAndHideTheRest) {
    CCLabelBMFont* label = CCLabelBMFont::labelWithString("AVB", font_);
    ASSERT_NE(nullptr, label);
    label->setColor({10, 20, 30});
    label->setString("B");
    // The three sprites made for "AVB" stay as children, two of them hidden.
    EXPECT_EQ(3u, label->children()->count());
    // B alone stands at x = 1 + 4 = 5 and y = 12 - 2 - 5 = 5. The width is B's advance, 10.
    EXPECT_EQ((std::vector<CGPoint>{{5, 5}}), positions(label));
    EXPECT_EQ(CGSizeMake(10, 12), label->contentSizeInPixels());
    // The reused sprite keeps the colour set on the label.
    EXPECT_EQ((ccColor3B{10, 20, 30}), static_cast<CCSprite*>(label->getChildByTag(0))->color());
    label->setString("");
    EXPECT_EQ(std::vector<CGPoint>{}, positions(label));
    // An empty text gives a zero size.
    EXPECT_EQ(CGSizeZero, label->contentSize());
    label->setString("AVBA");
    // A fourth character adds a fourth sprite.
    EXPECT_EQ(4u, label->children()->count());
    EXPECT_EQ("AVBA", label->string());
}

TEST_F(CCLabelBMFontTest, TheOlderNameAndCTextMakeTheSameLabel) {
    CCLabelBMFont* label = CCLabelBMFont::bitmapFontAtlasWithString("AV", font_);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ((std::vector<CGPoint>{{4, 6}, {11, 6}}), positions(label));
    label->setCString("B");
    EXPECT_EQ("B", label->string());
    EXPECT_EQ((std::vector<CGPoint>{{5, 5}}), positions(label));
    // A font whose image file is missing makes no label.
    EXPECT_EQ(nullptr, CCLabelBMFont::bitmapFontAtlasWithString("A", fontWith("glyphs.png", "none.png")));
}

TEST_F(CCLabelBMFontTest, TheSameAnchorPointLaysNothingOutAgain) {
    CCLabelBMFont* label = CCLabelBMFont::labelWithString("A", font_);
    CCNode* a = label->getChildByTag(0);
    a->setPositionInPixels(CGPointMake(50, 50));
    // Setting the anchor the label already has lays nothing out, so the moved sprite stays where
    // it was put. A new anchor lays the characters out again.
    label->setAnchorPoint(label->anchorPoint());
    EXPECT_EQ(CGPointMake(50, 50), a->positionInPixels());
    label->setAnchorPoint(CGPointZero);
    EXPECT_EQ(CGPointMake(4, 6), a->positionInPixels());
}

TEST_F(CCLabelBMFontTest, LabelsOfOneFileShareItsConfigurationUntilPurged) {
    CCBMFontConfiguration* first = FNTConfigLoadFile(font_);
    ASSERT_NE(nullptr, first);
    // Loading the same file a second time returns the cached configuration.
    EXPECT_EQ(first, FNTConfigLoadFile(font_));
    EXPECT_EQ(12u, first->commonHeight());
    EXPECT_EQ(-2, first->kerningAmount('A', 'V'));
    EXPECT_EQ(0, first->kerningAmount('V', 'A'));
    EXPECT_EQ((folder_.path() / "glyphs.png").string(), first->atlasName());
    EXPECT_NE(std::string::npos, first->description().find("| Kernings:1 | Image = "));

    // Holding a reference keeps the old configuration alive, so the comparison cannot be fooled by
    // a new object at a reused address.
    const platform::Ref<CCBMFontConfiguration> kept = first;
    CCDirector::sharedDirector()->purgeCachedData();
    // The director's purge empties the font cache, so the next load builds a new configuration.
    EXPECT_NE(kept.get(), FNTConfigLoadFile(font_));
}

// The file's padding is not read (the parser passes its "info face" line by) and its count of
// kerning pairs bounds nothing; the info line's own parser reads the padding's four sides.
TEST_F(CCLabelBMFontTest, TheInfoLinesPaddingIsReadOnlyWhenAskedAndThePairCountBoundsNothing) {
    const std::string info =
        "info face=\"Test\" size=10 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
        "smooth=1 aa=1 padding=1,2,3,-4 spacing=1,1";
    std::string text = kFont;
    // Replaces the first line with an info line that carries a nonzero padding.
    text.replace(0, text.find('\n'), info);
    // 16 is the length of "kernings count=1". Even with a count of 0, the A-V pair is still read.
    text.replace(text.find("kernings count=1"), 16, "kernings count=0");
    CCBMFontConfiguration* configuration = FNTConfigLoadFile(folder_.writeText("padded.fnt", text));
    ASSERT_NE(nullptr, configuration);
    EXPECT_EQ(-2, configuration->kerningAmount('A', 'V'));
    const auto sides = [](const ccBMFontPadding& p) {
        return std::vector<int>{p.top, p.right, p.bottom, p.left};
    };
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), sides(configuration->padding()));

    std::vector<std::string> pieces;
    // Splits the info line at each '=', so every piece runs from one equals sign to the next, such
    // as "info face" and "\"Test\" size". The padding's piece starts with "1,2,3,-4".
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1)
        pieces.push_back(info.substr(start, (end = info.find('=', start)) - start));
    configuration->parseInfoArguments(pieces);
    EXPECT_EQ((std::vector<int>{1, 2, 3, -4}), sides(configuration->padding()));
    // A line cut short leaves what it lacks at zero.
    configuration->parseInfoArguments({"info face", "\"Test\" size"});
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), sides(configuration->padding()));
}

TEST_F(CCLabelBMFontTest, FilesThatBreakTheFormatMakeNoLabel) {
    struct Case {
        const char* name;
        std::string from, to;
    };
    // Each case changes one piece of the font, so the file breaks one rule and no label is made.
    const Case cases[] = {
        {"two pages", "pages=1", "pages=2"},
        {"a page larger than the GL takes", "scaleW=32", "scaleW=100000"},
        {"a second page", "page id=0", "page id=1"},
        {"no image name", "file=\"glyphs.png\"", "file=glyphs.png"},
        {"no page line", "page id=0 file=\"glyphs.png\"\n", ""},
        {"a character id beyond the table", "char id=66", "char id=2048"},
        {"a negative character id", "char id=66", "char id=-66"},
        {"a missing image", "glyphs.png", "none.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = fontWith(c.from, c.to);
        EXPECT_EQ(nullptr, CCLabelBMFont::labelWithString("A", file));
        // Purges because every case writes the same changed.fnt.
        CCLabelBMFont::purgeCachedData();
    }
    // A font file that does not exist makes no label.
    EXPECT_EQ(nullptr, CCLabelBMFont::labelWithString("A", (folder_.path() / "none.fnt").string()));
}

}  // namespace
}  // namespace nimbrel2d::test
