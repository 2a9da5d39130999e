// The game's own theme, as the asset generator ships it in the bundle.
#include "platform/foundation/PropertyList.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ThemeFixture.h"

namespace {

using platform::Value;

class ShippedThemeTest : public themetest::ThemeTest {
protected:
    testsupport::ScopedBundlePath shippedBundle_{testsupport::bundleFolder()};
};

TEST_F(ShippedThemeTest, GamesThemeValidatesAndItsSkinsFindTheirImages) {
    const auto configuration = platform::PropertyList::readFile(std::string(testsupport::bundleFolder()) +
                                                                "/VantoralsConfiguration.plist");
    ASSERT_TRUE(configuration);
    const std::string theme = (*configuration)["Theme"].asString();
    EXPECT_EQ(theming().setCurrentTheme(theme), theme);
    std::string error;
    ASSERT_TRUE(theming().validateTheme(theme, error)) << error;
    // The shipped theme carries the two-line switch form, so its capability is announced.
    EXPECT_EQ(theming().themeCapsString(), "form_switchpicturetwoline");

    for (const char* skin : {"master", "dialog_onebutton", "dialog_twobutton", "popup"}) {
        const Value* description = theming().getSkinDescription(skin);
        ASSERT_TRUE(description) << skin;
        for (const Value& item : (*description)["items"].asArray()) {
            for (const char* key : {"themesrc", "image", "depressedimage"}) {
                if (item[key].isString()) {
                    EXPECT_TRUE(theming().getImageFromPath(item[key].asString())) << skin;
                }
            }
            // Text colours name the master skin's colours.
            if (item["color"].isString()) {
                EXPECT_TRUE(theming().getMasterConfigShortcutColorFromId(item["color"].asString())) << skin;
            }
        }
    }
    EXPECT_TRUE(theming().getImageFromPath("images/global_components/badge.png"));
}

}  // namespace
