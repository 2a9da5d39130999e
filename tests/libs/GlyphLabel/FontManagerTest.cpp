/*
 * Tests FontManager's shared instance against copies of DejaVu Sans placed in a temporary bundle
 * folder. It checks lookup by file name with or without the extension and by path, that a loaded
 * font is kept so later requests need no file, that each file is loaded only once, and that
 * missing or unreadable files give null without being remembered. The fixture swaps the bundle
 * path in SetUp and restores it in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "libs/GlyphLabel/FontManager.h"
#include "libs/GlyphLabel/ZFont.h"
#include "platform/foundation/FileLocations.h"
#include "tests/libs/GlyphLabel/TestFonts.h"

namespace glyphlabel {
namespace {

using namespace testing;

/// A bundle folder of its own for each test; the shared manager keeps what earlier tests loaded,
/// so each test uses names of its own.
class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Restored in TearDown, so later tests see the bundle they had before.
        previousBundle_ = platform::FileLocations::bundlePath();
        platform::FileLocations::setBundlePath(bundle_.path().string());
    }
    void TearDown() override { platform::FileLocations::setBundlePath(previousBundle_); }

    // Gives the copy's path, or an empty string when copy_file reports that nothing was copied.
    std::string addFont(const std::string& fileName) {
        return std::filesystem::copy_file(kDejaVuSansPath, bundle_.path() / fileName)
                   ? (bundle_.path() / fileName).string()
                   : "";
    }

    FontManager& manager() { return *FontManager::sharedManager(); }

    testsupport::TempFolder bundle_;
    std::string previousBundle_;
};

TEST_F(FontManagerTest, FindsAFileByItsFullNameAndKeepsWhereItIs) {
    const std::string path = addFont("Newland1.ttf");
    ZFont* font = manager().zFontWithName("Newland1.ttf", 14);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(14, font->pointSize());
    EXPECT_EQ("DejaVu Sans", font->familyName());

    // The second request needs neither the bundle nor the file.
    std::filesystem::remove(path);
    ZFont* again = manager().zFontWithName("Newland1.ttf", 14);
    ASSERT_NE(nullptr, again);
    // Each request gives a distinct ZFont, but the two are equal and share one loaded font.
    EXPECT_NE(font, again);
    EXPECT_TRUE(font->isEqual(again));
    EXPECT_EQ(font->cgFont(), manager().fontWithName("Newland1.ttf"));
}

TEST_F(FontManagerTest, FindsAFileByItsNameWithoutTheExtension) {
    addFont("Newland2.ttf");
    EXPECT_NE(nullptr, manager().zFontWithName("Newland2", 10));
}

TEST_F(FontManagerTest, LoadsEachFileOnceWhateverNameOrPathReachesIt) {
    const std::string path = addFont("Newland3.ttf");
    ZFont* byName = manager().zFontWithName("Newland3", 10);
    ZFont* byPath = manager().zFontWithURL(path, 10);
    ASSERT_NE(nullptr, byPath);
    EXPECT_EQ(byName->cgFont(), byPath->cgFont());
    std::size_t copies = 0;
    // Counts how many of the loaded fonts are this very object; a second load would make it 2.
    for (const auto& font : manager().copyAllFonts()) copies += font.get() == byPath->cgFont();
    EXPECT_EQ(1u, copies);
}

TEST_F(FontManagerTest, AnswersNothingForAMissingOrBrokenFileAndTriesAgainLater) {
    EXPECT_EQ(nullptr, manager().zFontWithName("NoSuchFont.ttf", 10));
    EXPECT_EQ(nullptr, manager().fontWithName("NoSuchFont.ttf"));
    EXPECT_EQ(nullptr, manager().zFontWithURL((bundle_.path() / "none.ttf").string(), 10));

    // Text that is not a font must fail to load.
    bundle_.writeText("Broken.ttf", "not a font");
    EXPECT_EQ(nullptr, manager().zFontWithName("Broken.ttf", 10));
    std::filesystem::remove(bundle_.path() / "Broken.ttf");
    // The same name now reaches a real font and loads, so the earlier failure was not cached.
    addFont("Broken.ttf");
    EXPECT_NE(nullptr, manager().zFontWithName("Broken.ttf", 10));
}

}  // namespace
}  // namespace glyphlabel
