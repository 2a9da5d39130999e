// Colours, the master skin's table settings, skin items, theme images and capability words.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Quillet/core/session/CCPrivateSession.h"
#include "platform/app/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageFile.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ThemeFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;
using quillet::CCTheming;
using themetest::Entries;
using themetest::ThemeTest;

/// The bytes of a PNG of one colour.
std::string pngBytes(const testsupport::TempFolder& scratch, unsigned width, unsigned height) {
    // All bytes 0xFF give an opaque white image in premultiplied RGBA, with four bytes per pixel.
    // The size_t cast keeps width * height * 4 from overflowing unsigned arithmetic.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4, 0xFF);
    platform::Image* image = platform::Image::imageWithBitmap(pixels.data(), width, height,
                                                              platform::BitmapLayout::PremultipliedRGBA);
    // Every call overwrites the same picture.png, so its bytes are read back before the next call.
    const auto path = scratch.path() / "picture.png";
    EXPECT_TRUE(image && platform::writePngFile(*image, path));
    return scratch.read(path);
}

// 255/256 is 0.99609375 and 0x80/256 is 0.5. A missing or invalid string gives opaque black, and
// absent pairs are 0, except alpha, which is 1.
TEST(CCThemingColours, HexPairsAreDividedBy256) {
    const struct {
        std::optional<std::string> text;
        platform::Color colour;
    } cases[] = {
        {"FF0000", {0.99609375f, 0, 0, 1}},
        {"00000080", {0, 0, 0, 0.5f}},
        {"1020304", {16 / 256.0f, 32 / 256.0f, 48 / 256.0f, 1}},  // the seventh digit is ignored
        {"ff8000", {0.99609375f, 0.5f, 0, 1}},
        {std::nullopt, {0, 0, 0, 1}},
        {"12", {18 / 256.0f, 0, 0, 1}},  // too short: the missing pairs are 0
        {"zz0000", {0, 0, 0, 1}},
    };
    // Exact equality works because dividing a byte by 256 is exact in float.
    for (const auto& c : cases) {
        const auto colour = CCTheming::uiColorFromString(c.text);
        EXPECT_EQ(colour.red, c.colour.red) << c.text.value_or("nil");
        EXPECT_EQ(colour.green, c.colour.green) << c.text.value_or("nil");
        EXPECT_EQ(colour.blue, c.colour.blue) << c.text.value_or("nil");
        EXPECT_EQ(colour.alpha, c.colour.alpha) << c.text.value_or("nil");
    }
}

TEST(CCThemingItems, ItemsAreFoundByIdAndFramedByTheirNumbers) {
    const Value skin = Value::Dictionary{
        {"items", Value::Array{Value::Dictionary{{"id", "title"}, {"type", "text"}, {"x", 5}, {"w", 100.5}},
                               Value::Dictionary{{"id", "title"}, {"type", "stretchytext"}}}}};
    const Value* title = CCTheming::itemForId("title", &skin);
    ASSERT_TRUE(title);
    // The pointer points into the skin's own array, and the first of two items with the same id is
    // the one returned.
    EXPECT_EQ(title, &skin["items"].asArray()[0]) << "the first item of the id";
    EXPECT_FALSE(CCTheming::itemForId("body", &skin));
    EXPECT_FALSE(CCTheming::itemForId("title", nullptr));
    // True because the second item's type is stretchytext. plain holds only the text-typed item,
    // so it is false.
    EXPECT_TRUE(CCTheming::itemIsStretchy(&skin));
    const Value plain = Value::Dictionary{{"items", Value::Array{*title}}};
    EXPECT_FALSE(CCTheming::itemIsStretchy(&plain));

    // x and w are read as numbers. Absent y takes the null rectangle's infinity, while absent h is
    // 0.
    const auto frame = CCTheming::dimensionsFromItem(*title);
    EXPECT_EQ(frame.origin.x, 5);
    EXPECT_EQ(frame.origin.y, std::numeric_limits<float>::infinity()) << "absent: the null rectangle's";
    EXPECT_EQ(frame.size.width, 100.5f);
    EXPECT_EQ(frame.size.height, 0);
}

using CCThemingAppearanceTest = ThemeTest;

TEST_F(CCThemingAppearanceTest, MasterSkinGivesTheTableSettings) {
    const struct {
        const char* master;
        int separator, headerHeight, indicator;
        float background;
    } cases[] = {
        {R"({"tableitemshaveseparator":1,"tablegroupheaderheight":31,"tablescrollindicatorcolor":"white",
             "tablebackgroundcolor":"800000"})",
         1, 31, 2, 0.5f},
        {R"({"tableitemshaveseparator":2,"tablescrollindicatorcolor":"black"})", 0, 0, 1, 0},
        {R"({"tablescrollindicatorcolor":"White"})", 0, 0, 1, 0},
        {R"({"x":1})", 0, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master);
        // Dropping the shared instance and the unpacked themes makes each case read its own
        // master.ctd.
        CCTheming::releaseSharedInstance();
        fs::remove_all(documents_.path() / "quillet_themes");
        writeArchive("t", {{"t/master.ctd", c.master}});
        theming().setCurrentTheme("t");
        EXPECT_EQ(theming().getMasterConfigTableSeparatorStyle(), c.separator);
        EXPECT_EQ(theming().getMasterConfigTableHeaderHeight(), c.headerHeight);
        EXPECT_EQ(theming().getMasterConfigScrollIndicatorStyle(), c.indicator);
        EXPECT_EQ(theming().getMasterConfigTableBackgroundColour().red, c.background);
    }
    writeArchive("u", {{"u/master.ctd", R"({"gold":"FFD70080","tablegroupheadercolor":"00FF00"})"}});
    theming().setCurrentTheme("u");
    ASSERT_TRUE(theming().getMasterConfigShortcutColorFromId("gold"));
    // The fourth pair, 0x80, becomes alpha 0.5.
    EXPECT_EQ(theming().getMasterConfigShortcutColorFromId("gold")->alpha, 0.5f);
    EXPECT_FALSE(theming().getMasterConfigShortcutColorFromId("silver"));
    EXPECT_EQ(theming().getMasterConfigTableHeaderColour().green, 0.99609375f);
    EXPECT_EQ(theming().getMasterConfigTableItemSeparatorColor().alpha, 1.0f) << "absent: opaque black";
}

TEST_F(CCThemingAppearanceTest, At2xNameGoesBeforeTheFileNamesExtension) {
    const struct {
        const char* path;
        const char* at2x;
    } cases[] = {
        {"images/badge.png", "images/badge@2x.png"},
        {"images/badge", "images/badge@2x"},
        {"images.v2/badge.tar.png", "images.v2/badge.tar@2x.png"},
        {"images.v2/badge", "images.v2/badge@2x"},
    };
    // @2x goes before the last dot of the file name only; dots in folder names do not count.
    for (const auto& c : cases) EXPECT_EQ(theming().at2xStringFromPath(c.path), c.at2x) << c.path;
}

TEST_F(CCThemingAppearanceTest, LargeOnlyPngIsHalvedOnceOnASingleResolutionScreen) {
    testsupport::TempFolder scratch;
    writeTheme("t", {{"images/big@2x.png", pngBytes(scratch, 8, 6)},
                     {"images/both.png", pngBytes(scratch, 3, 3)},
                     {"images/both@2x.png", pngBytes(scratch, 6, 6)}});
    theming().setCurrentTheme("t");
    const std::string folder = *theming().currentThemePath();

    EXPECT_EQ(theming().getImageFromPath("theme://images/both.png")->width(), 3u);
    const auto first = theming().getImageFromPath("theme://images/big.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 8u) << "the large image is returned as it is";
    // Waits up to 5 seconds for the background halving to create big.png.
    platform::RunLoop::main().runUntil([&] { return fs::exists(folder + "/images/big.png"); }, 5);

    EXPECT_FALSE(fs::exists(folder + "/images/big@2x.png"));
    const auto second = theming().getImageFromPath("images/big.png");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->width(), 4u);
    EXPECT_EQ(second->height(), 3u);
    EXPECT_FALSE(theming().getImageFromPath(""));
    EXPECT_FALSE(theming().getImageFromPath("images/none.png"));
}

TEST_F(CCThemingAppearanceTest, NamesReachingOutsideTheThemeFindNothingThereAndChangeNothing) {
    testsupport::TempFolder scratch;
    writeTheme("t");
    theming().setCurrentTheme("t");
    const fs::path folder = *theming().currentThemePath();
    // Beside the theme: a skin, and a large-only picture that a lookup would halve and remove.
    const fs::path outside = folder.parent_path();
    std::ofstream(outside / "secret.ctd") << R"({"items":[]})";
    std::ofstream(outside / "secret@2x.png") << pngBytes(scratch, 8, 6);
    // Each name climbs one level above the theme folder to the planted secret.ctd.
    for (const char* skin : {"../secret", "./../secret", "images/../../secret"}) {
        EXPECT_FALSE(theming().getSkinDescription(skin, false)) << skin;
    }
    for (const char* image : {"theme://../secret.png", "../secret.png", "/etc/hostname"}) {
        EXPECT_FALSE(theming().getImageFromPath(image)) << image;
    }
    // Gives any background halving time to run, so the checks below catch a lookup that reached
    // outside.
    platform::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(fs::exists(outside / "secret@2x.png"));
    EXPECT_FALSE(fs::exists(outside / "secret.png"));
}

TEST_F(CCThemingAppearanceTest, DoubleResolutionScreenPrefersTheLargeImage) {
    auto profile = platform::Device::current();
    // Scale 2 makes the device double resolution, so @2x files are preferred when present.
    profile.screenScale = 2;
    const auto previous = platform::Device::setCurrent(profile);
    testsupport::TempFolder scratch;
    writeTheme("t", {{"images/both.png", pngBytes(scratch, 3, 3)},
                     {"images/both@2x.png", pngBytes(scratch, 6, 6)},
                     {"images/small.png", pngBytes(scratch, 2, 2)}});
    theming().setCurrentTheme("t");
    EXPECT_TRUE(theming().deviceIsDoubleResolution());
    EXPECT_EQ(theming().getImageFromPath("images/both.png")->width(), 6u);
    // small.png has no @2x file, so its own 2x2 image is used.
    EXPECT_EQ(theming().getImageFromPath("images/small.png")->width(), 2u);
    platform::Device::setCurrent(previous);
}

TEST_F(CCThemingAppearanceTest, CapabilitiesComeFromTheSkinsTheThemeHas) {
    // Capability words come from which skin files exist and from tab ids in the two global
    // navigation bars. form_switchpicturetwoline counts by its file alone. The order is fixed
    // regardless of where the ids appear.
    const std::string withGifting = R"({"items":[{"id":"giftingtab"}]})";
    const std::string withChallenges = R"({"items":[{"id":"challengestab"}]})";
    const struct {
        const char* what;
        Entries skins;
        const char* caps;
    } cases[] = {
        {"nothing", {}, ""},
        {"every capability",
         {{"form_switchpicturetwoline.ctd", "{}"},
          {"globalnav_landscape.ctd", withGifting},
          {"globalnav_portrait.ctd", withChallenges},
          {"find_friends_images.ctd", R"({"items":[{"id":"contacts_find_friend"}]})"}},
         "form_switchpicturetwoline,giftingtab,challengestab,findfriendsimages"},
        {"one bar with both tabs",
         {{"globalnav_portrait.ctd", R"({"items":[{"id":"challengestab"},{"id":"giftingtab"}]})"}},
         "giftingtab,challengestab"},
        {"items of other names", {{"globalnav_landscape.ctd", R"({"items":[{"id":"hometab"}]})"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no shared instance and no unpacked themes, so capabilities from
        // the previous case cannot carry over.
        CCTheming::releaseSharedInstance();
        fs::remove_all(documents_.path() / "quillet_themes");
        writeTheme("t", c.skins);
        theming().setCurrentTheme("t");
        EXPECT_EQ(theming().themeCapsString(), c.caps);
    }
}

TEST_F(CCThemingAppearanceTest, RemoteThemeIsReadOverHttp) {
    testsupport::TempFolder scratch;
    testsupport::LoopbackServer server;
    server.reply("/themes/blue/master.ctd",
                 testsupport::HttpReply::withStatus(200, R"({"tablegroupheaderheight":24})"));
    server.reply("/themes/blue/images/badge.png",
                 testsupport::HttpReply::withStatus(200, pngBytes(scratch, 5, 5)));
    const std::string theme = server.url("/themes/blue");

    // A URL theme is accepted as given and read over HTTP rather than unpacked.
    EXPECT_EQ(theming().setCurrentTheme(theme), theme);
    std::string error;
    EXPECT_TRUE(theming().validateTheme(theme, error)) << error;
    EXPECT_EQ(theming().getMasterConfigTableHeaderHeight(), 24);
    const auto badge = theming().getImageFromPath("theme://images/badge.png");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->width(), 5u);
    // The server has no reply for popup, so that lookup gets a 404 and returns null.
    EXPECT_FALSE(theming().getSkinDescription("popup", false)) << "a missing file answers 404";
    EXPECT_FALSE(theming().themeCapsString()) << "a remote theme announces nothing";
    // Nothing is unpacked into the documents folder for a remote theme.
    EXPECT_FALSE(fs::exists(documents_.path() / "quillet_themes"));
}

}  // namespace
