// The built-in dialogs' screens, the back bar and the rotation answer.
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "tests/support/ThemeFixture.h"

namespace {

/// The session the answers depend on, keeping its files in the test's documents folder.
class CCThemingSessionTest : public themetest::ThemeTest {
protected:
    // The session and data store shared instances are released after each test, so an orientation
    // lock set in one test cannot reach the next one's rotation answers.
    ~CCThemingSessionTest() override {
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCDataStore::releaseSharedInstance();
    }
};

using platform::Ref;
using platform::Value;
using quillet::CCTheming;
using quillet::CCUIDescription;

// Every built-in screen is checked the same way. Its main data names the element's type under
// "uitype" and holds the whole element under "uidata". Its fetch priority is 10000, and it has no
// URL.
TEST_F(CCThemingSessionTest, BuiltInScreensCarryTheirSkinAndElement) {
    const struct {
        Ref<CCUIDescription> description;
        Value::Dictionary element;
    } cases[] = {
        {CCTheming::uiDescriptionForTwoButtonDialogWithTitle("T", "B", "Yes", "No"),
         {{"type", "dialog_twobutton"},
          {"title", "T"},
          {"body", "B"},
          {"buttontext1", "Yes"},
          {"buttontext2", "No"}}},
        {CCTheming::uiDescriptionForOneButtonDialogWithTitle("T", "B", "OK"),
         {{"type", "dialog_onebutton"}, {"title", "T"}, {"body", "B"}, {"buttontext1", "OK"}}},
        {CCTheming::uiDescriptionForSplashDialog(), {{"type", "dialog_splash"}}},
        {CCTheming::uiDescriptionForPopupWithTitle("T", "B"),
         {{"type", "popup"}, {"title", "T"}, {"body", "B"}}},
        {CCTheming::sharedInstance()->uiDescriptionForFullScreenSplashAsLandscape(true),
         {{"type", "ipad_splash_landscape"}}},
        {CCTheming::sharedInstance()->uiDescriptionForFullScreenSplashAsLandscape(false),
         {{"type", "ipad_splash_portrait"}}},
        {CCTheming::uiDescriptionForNoConnection(),
         {{"type", "dialog_onebutton"},
          {"title", "Internet Unavailable"},
          {"body", "\nYou are not currently connected to the Internet.\n\nPlease try again later."},
          {"buttontext1", "OK"}}},
    };
    for (const auto& c : cases) {
        // ASSERT ends this test on a null description or a missing dictionary, before the
        // dereference on the next line.
        ASSERT_TRUE(c.description && c.description->_mainDataDictionary);
        const auto& data = *c.description->_mainDataDictionary;
        EXPECT_EQ(data["uitype"], c.element["type"]);
        EXPECT_EQ(data["uidata"], Value(c.element));
        // All seven built-in cases are expected to share the same fetch priority of 10000.
        EXPECT_EQ(c.description->_fetchPriority, 10000);
        EXPECT_FALSE(c.description->_url);
    }
}

// The back bar goes in front of a group's items. If it is already first, it is not added again. An
// empty group list stays empty, and a null description must be accepted without a crash.
TEST(CCThemingDescriptions, BackBarIsPutFirstOnce) {
    const Value backBar = Value::Dictionary{{"type", "back_bar"}, {"backtext", "Back"}};
    const Value row = Value::Dictionary{{"type", "text_row"}};
    const struct {
        const char* what;
        Value groups;
        Value expected;
    } cases[] = {
        {"rows", Value::Array{Value::Dictionary{{"items", Value::Array{row}}}},
         Value::Array{Value::Dictionary{{"items", Value::Array{backBar, row}}}}},
        {"already there", Value::Array{Value::Dictionary{{"items", Value::Array{backBar, row}}}},
         Value::Array{Value::Dictionary{{"items", Value::Array{backBar, row}}}}},
        {"no groups", Value::Array{}, Value::Array{}},
    };
    for (const auto& c : cases) {
        auto description = Ref<CCUIDescription>::adopt(new CCUIDescription);
        // The description starts without a URL, and its dictionary is then replaced by hand with
        // the case's groups.
        description->initWithURL(std::nullopt, 10, 0);
        description->_mainDataDictionary = Value::Dictionary{{"groups", c.groups}};
        CCTheming::addBackButttonBarToUiDescription(description.get());
        // The streamed case name shows which of the three cases failed.
        EXPECT_EQ((*description->_mainDataDictionary)["groups"], c.expected) << c.what;
    }
    // There is nothing to compare for a null description; reaching the end of the test without a
    // crash is the check.
    CCTheming::addBackButttonBarToUiDescription(nullptr);
}

// A badge for "button1" with the value "5" is expected to leave a screen's dictionary exactly as
// it was, and a null description must also be tolerated.
TEST(CCThemingDescriptions, BadgeDescriptionLeavesTheScreenAsItIs) {
    const Value screen = Value::Dictionary{
        {"groups",
         Value::Array{Value::Dictionary{
             {"items", Value::Array{Value::Dictionary{{"type", "button_row"}, {"button1", "3"}}}}}}}};
    auto description = Ref<CCUIDescription>::adopt(new CCUIDescription);
    description->initWithURL(std::nullopt, 10, 0);
    description->_mainDataDictionary = screen.asDictionary();
    CCTheming::addBadgeDescriptionWithValue("5", "button1", description.get());
    // The whole dictionary is compared, not just the button row, so any added key would fail the
    // check.
    EXPECT_EQ(Value(*description->_mainDataDictionary), screen);
    CCTheming::addBadgeDescriptionWithValue("5", "button1", nullptr);
}

// With no lock, all four orientations 1 to 4 are allowed. After the session is locked to {3, 4},
// only those two are allowed, so the answer follows the session's list and not a fixed set.
TEST_F(CCThemingSessionTest, RotationFollowsTheSessionsLockList) {
    CCTheming* theming = CCTheming::sharedInstance();
    for (int orientation = 1; orientation <= 4; ++orientation)
        EXPECT_TRUE(theming->shouldAutorotateToInterfaceOrientationStockAnswer(orientation)) << "unlocked";
    quillet::CCPrivateSession::sharedInstance()->lockToOrientationList({3, 4});
    for (int orientation = 1; orientation <= 4; ++orientation)
        EXPECT_EQ(theming->shouldAutorotateToInterfaceOrientationStockAnswer(orientation), orientation >= 3);
}

}  // namespace
