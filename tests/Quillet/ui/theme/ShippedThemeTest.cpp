// The game's own theme, as the asset generator ships it in the bundle.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ThemeFixture.h"

namespace {

using platform::Value;

// The fixture points the bundle at the build's real bundle folder, so the shipped theme archive is
// the one tested.
class ShippedThemeTest : public themetest::ThemeTest {
protected:
    testsupport::ScopedBundlePath shippedBundle_{testsupport::bundleFolder()};
};

// The theme name comes from the game's configuration plist. It is then set, validated by name with
// a string error, and its caps string must list all four capabilities in this order.
TEST_F(ShippedThemeTest, GamesThemeValidatesAndItsSkinsFindTheirImages) {
    const auto configuration = platform::PropertyList::readFile(std::string(testsupport::bundleFolder()) +
                                                                "/VantoralsConfiguration.plist");
    ASSERT_TRUE(configuration);
    const std::string theme = (*configuration)["Theme"].asString();
    EXPECT_EQ(theming().setCurrentTheme(theme), theme);
    std::string error;
    ASSERT_TRUE(theming().validateTheme(theme, error)) << error;
    // The shipped theme carries the two-line switch form, the phone bars' gifting and challenges
    // tabs and the find-friends pictures, so each capability is announced.
    EXPECT_EQ(theming().themeCapsString(),
              "form_switchpicturetwoline,giftingtab,challengestab,findfriendsimages");

    // Every skin the library asks for by name is there.
    for (const char* skin : {"master",
                             "form_switchpicturetwoline",
                             "find_friends_images",
                             "globalnav_portrait",
                             "globalnav_landscape",
                             "basicnav_portrait",
                             "basicnav_landscape",
                             "padnav_left",
                             "padnav_bottom",
                             "padnav_basic_left",
                             "padnav_basic_bottom",
                             "progress_indicator",
                             "progress_indicator_big",
                             "progress_indicator_big_noback",
                             "back_bar",
                             "dialog_onebutton",
                             "dialog_twobutton",
                             "dialog_splash",
                             "popup",
                             "splash_portrait",
                             "splash_landscape",
                             "ipad_splash_portrait",
                             "ipad_splash_landscape",
                             "pulltab/bottom/overlay_position",
                             "pulltab/bottom/quillet_1tab_portrait",
                             "pulltab/bottom/quillet_4tab_landscape",
                             "pulltab/bottom/news_portrait",
                             "pulltab/bottom/profile_landscape"})
        EXPECT_TRUE(theming().getSkinDescription(skin)) << skin;

    // Every skin of the theme finds its pictures, at both sizes, and its text colours name the
    // master skin's colours. Bars, rows, dialogs and popups are sized by their background.
    const std::filesystem::path folder = theming().currentThemePath().value_or("");
    // The skins are counted so that a walk which finds almost nothing fails below, for example
    // when currentThemePath is empty and the folder is "".
    int skins = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".ctd") continue;
        ++skins;
        // A skin's name is its path relative to the theme folder without ".ctd", so nested skins
        // get names such as "pulltab/bottom/news_portrait".
        std::string name = entry.path().lexically_relative(folder).replace_extension().string();
        const Value* description = theming().getSkinDescription(name);
        ASSERT_TRUE(description) << name;
        // The overlay position, master and find-friends skins are the exceptions that carry no
        // "background" item.
        if (!name.ends_with("overlay_position") && name != "master" && name != "find_friends_images") {
            EXPECT_TRUE(theming().itemForId("background", description)) << name;
        }
        for (const Value& item : (*description)["items"].asArray()) {
            for (const char* key : {"themesrc", "image", "depressedimage", "onlineimage", "offlineimage"}) {
                if (!item[key].isString()) continue;
                std::string path = item[key].asString();
                if (path.starts_with("theme://")) path.erase(0, 8);
                EXPECT_TRUE(std::filesystem::exists(folder / path)) << name << ": " << path;
                // Each picture must also exist under the name that at2xStringFromPath gives, for
                // the larger size.
                EXPECT_TRUE(std::filesystem::exists(folder / theming().at2xStringFromPath(path)))
                    << name << ": " << path;
            }
            if (item["color"].isString()) {
                // A text colour passes only when the master skin's colour table resolves its id.
                EXPECT_TRUE(theming().getMasterConfigShortcutColorFromId(item["color"].asString())) << name;
            }
        }
    }
    // The more than 40 skins expected here must all have passed the checks above.
    EXPECT_GT(skins, 40);
    // Loading one known picture checks reading through the image path, not just that the file
    // exists.
    EXPECT_TRUE(theming().getImageFromPath("images/global_components/badge.png"));
}

/// The boxes of a skin's one-line texts that overlap another text box of the skin.
std::vector<std::string> overlappingTexts(const Value& description) {
    // Only items of type "onelinetext" are compared; other item types may overlap them freely.
    std::vector<const Value*> texts;
    for (const Value& item : description["items"].asArray())
        if (item["type"].stringValue() == "onelinetext") texts.push_back(&item);
    std::vector<std::string> overlapping;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Value &a = *texts[i], &b = *texts[j];
            const auto apart = [](const Value& first, const Value& second, const char* at, const char* size) {
                // Two boxes are apart on an axis when one ends at or before the other starts, so
                // touching edges do not overlap. For example, x=0,w=10 and x=10 give 0+10 <= 10,
                // so the boxes are apart.
                return first[at].floatValue() + first[size].floatValue() <= second[at].floatValue() ||
                       second[at].floatValue() + second[size].floatValue() <= first[at].floatValue();
            };
            // Boxes overlap only when they are apart on neither axis. Each pair is reported once,
            // by its two ids.
            if (!apart(a, b, "x", "w") && !apart(a, b, "y", "h"))
                overlapping.push_back(a["id"].stringValue() + " and " + b["id"].stringValue());
        }
    return overlapping;
}

TEST_F(ShippedThemeTest, ARowsTextBoxesLeaveEachOtherRoomAndTheTabsNameThePagesTheLibraryPrefetches) {
    const auto configuration = platform::PropertyList::readFile(std::string(testsupport::bundleFolder()) +
                                                                "/VantoralsConfiguration.plist");
    ASSERT_TRUE(configuration);
    ASSERT_EQ(theming().setCurrentTheme((*configuration)["Theme"].asString()),
              (*configuration)["Theme"].asString());
    // A long text is cut where its box ends: a box that reaches into another's draws over it.
    for (const char* row :
         {"leaderboard_row", "achievement_row", "twoline", "picturetwoline", "profile_header"}) {
        const Value* description = theming().getSkinDescription(row);
        ASSERT_TRUE(description) << row;
        // Comparing with an empty vector makes a failure print the names of the overlapping pairs.
        EXPECT_EQ(overlappingTexts(*description), std::vector<std::string>{}) << row;
    }
    // The bars' Gifts tab opens the page the library fetches ahead for it.
    for (const char* bar : {"padnav_left", "padnav_bottom", "globalnav_portrait", "globalnav_landscape"}) {
        const Value* description = theming().getSkinDescription(bar);
        ASSERT_TRUE(description) << bar;
        // Each of the four bars must have a "giftingtab" item whose href is
        // "gifts_and_market.cuid".
        const Value* gifts = theming().itemForId("giftingtab", description);
        ASSERT_TRUE(gifts) << bar;
        EXPECT_EQ((*gifts)["href"].stringValue(), "gifts_and_market.cuid") << bar;
    }
}

}  // namespace
