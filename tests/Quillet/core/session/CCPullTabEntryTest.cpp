/*
 * Tests CCPullTabEntry, which picks theme skins for a pull tab by word or tab list, edge and start
 * state, then asks a factory to make the tab, using recording fakes for the session, the theme and
 * the factory. The fixture fills the fake theme with every skin, so tests erase only the ones they
 * need missing. The entry counts as shown until the fake tab calls gone(), and it makes one tab at
 * a time. Custom tab lists fill copies of a skin's tab items with pages and images from the
 * pulltab table functions, which are tested at the end.
 */
#include <gtest/gtest.h>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/session/CCPullTabEntry.h"
#include "Quillet/core/session/CCPullTabTable.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Quillet/core/session/InterfaceFakes.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;

// Parses literal JSON text that is known to be valid and returns the value inside the result.
Value json(const char* text) { return JSONValue(text).value(); }

/// A theme with every word's skins on every edge, and custom skins of one to four tabs.
class CCPullTabEntryTest : public ::testing::Test {
protected:
    // Keys take the form "pulltab/<edge>/<skin>_<orientation>", for example
    // "pulltab/right/quillet_4tab_landscape". Each skin has three tab items around one banner, and
    // only the first tab has an id.
    CCPullTabEntryTest() {
        for (const char* edge : {"bottom", "right", "top", "left"}) {
            for (const char* skin :
                 {"news", "achievements", "leaderboard", "gifting", "quillet_4tab", "quillet_1tab"}) {
                for (const char* orientation : {"portrait", "landscape"}) {
                    theme.skins[std::string("pulltab/") + edge + "/" + skin + "_" + orientation] = json(
                        R"({"items":[{"type":"tab","id":"themetab"},{"type":"banner"},{"type":"tab"},{"type":"tab"}]})");
                }
            }
            theme.skins[std::string("pulltab/") + edge + "/overlay_position"] = json(R"({"x":1})");
        }
    }

    // Members are destroyed in reverse order, so the pool, declared first, outlives the entry and
    // the fakes.
    platform::AutoreleasePool pool;
    RecordingSession session;
    FakeInterfaceTheme theme;
    RecordingFactory factory;
    // Declared last, so the fakes it refers to are already built when it is constructed.
    CCPullTabEntry entry{session, theme, factory};
};

TEST_F(CCPullTabEntryTest, SkinsAndStartStateByWordAndEdge) {
    struct Case {
        const char* word;
        int edge;
        bool closed;
        const char* landscape;
        const char* portrait;
        int state;
        bool twoStage;
    };
    // Edges 0 to 3 are bottom, right, top and left. The start state is 1 when closed and 3 when
    // open, except for the bottom news tab, which is always 2 and the only one that is not
    // two-stage. "leaderboards" uses the leaderboard skin, and an unknown word uses the news skin.
    const Case cases[] = {
        // The bottom news tab shows its banner, even when asked to start closed.
        {"news", 0, true, "pulltab/bottom/news_landscape", "pulltab/bottom/news_portrait", 2, false},
        {"news", 0, false, "pulltab/bottom/news_landscape", "pulltab/bottom/news_portrait", 2, false},
        {"news", 2, true, "pulltab/top/news_landscape", "pulltab/top/news_portrait", 1, true},
        {"leaderboards", 1, false, "pulltab/right/leaderboard_landscape",
         "pulltab/right/leaderboard_portrait", 3, true},
        {"achievements", 3, true, "pulltab/left/achievements_landscape", "pulltab/left/achievements_portrait",
         1, true},
        {"whatever", 3, false, "pulltab/left/news_landscape", "pulltab/left/news_portrait", 3, true},
        // An edge that names none is the bottom one, for the skins and for the tab.
        {"gifting", 9, false, "pulltab/bottom/gifting_landscape", "pulltab/bottom/gifting_portrait", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.word << " on edge " << c.edge);
        entry.activateOn(c.word, c.edge, c.closed);
        ASSERT_TRUE(entry.isShown());
        const FakePullTab& tab = *factory.pullTabs.back();
        EXPECT_EQ(tab.layout.landscape.path, c.landscape);
        EXPECT_EQ(tab.layout.portrait.path, c.portrait);
        EXPECT_EQ(tab.layout.edge, c.edge == 9 ? 0 : c.edge);
        EXPECT_EQ(tab.layout.startState, c.state);
        EXPECT_EQ(tab.twoStage, c.twoStage);
        EXPECT_EQ(tab.layout.overlayPosition, json(R"({"x":1})"));
        // gone() lets the entry forget the tab, so the next case can show a new one.
        factory.pullTabs.back()->gone();
        EXPECT_FALSE(entry.isShown());
    }
}

TEST_F(CCPullTabEntryTest, RefusalsShowNothing) {
    {
        // With a refusal set, the entry logs the reason and shows nothing.
        session.refusal = "The application ID is unset";
        auto lines = testsupport::linesLoggedBy([&] { entry.activateOn("news", 0, false); });
        EXPECT_EQ(lines,
                  std::vector<std::string>{
                      "Quillet Error: Unable to show Quillet tab overlay - The application ID is unset"});
        session.refusal.reset();
    }
    {
        // Removing only the portrait skin is enough to refuse, so both orientations must exist.
        theme.skins.erase("pulltab/top/achievements_portrait");
        auto lines = testsupport::linesLoggedBy([&] { entry.activateOn("achievements", 2, false); });
        EXPECT_EQ(lines,
                  std::vector<std::string>{
                      "Quillet Error: Quillet tab overlay theme data is not available for 'achievements' "
                      "from the top edge.  Please ensure the theme data is up to date."});
        // A one-id list uses the 1tab skin, and edge 5 falls back to the bottom skins.
        theme.skins.erase("pulltab/bottom/quillet_1tab_landscape");
        lines = testsupport::linesLoggedBy([&] { entry.activateOnTabs({"news"}, std::nullopt, 5, false); });
        EXPECT_EQ(lines, std::vector<std::string>{
                             "Quillet Error: Quillet tab overlay theme data is not available for custom tabs "
                             "from the bottom edge.  Please ensure the theme data is up to date."});
    }
    EXPECT_TRUE(factory.pullTabs.empty());
    EXPECT_FALSE(entry.isShown());
    // A refused session is no activation; missing skins are found only after it counted.
    EXPECT_EQ(session.count("uiHasBeenActivated"), 2);
}

TEST_F(CCPullTabEntryTest, OneTabAtATime) {
    // Each later call finds a tab already shown and makes no new one.
    entry.activateOn("news", 1, false);
    entry.activateOn("gifting", 1, false);
    entry.activateOnTabs({"news"}, std::nullopt, 1, false);
    entry.activateOnLeaderboard("LB_Rome", 1, false);
    EXPECT_EQ(factory.pullTabs.size(), 1u);
    // The leaderboard tab still counts as an activation while another is shown; the others do not.
    EXPECT_EQ(session.count("uiHasBeenActivated"), 2);

    // These three calls are passed on to the shown tab, in the order they are made.
    entry.resetState();
    entry.userSignedInChange();
    entry.deactivate(true);
    FakePullTab& tab = *factory.pullTabs[0];
    EXPECT_EQ(tab.calls, (std::vector<std::string>{"reset", "userSignedInChange", "deactivate animated"}));
    EXPECT_TRUE(entry.isShown()) << "shown until the tab says it has gone";
    tab.gone();
    EXPECT_FALSE(entry.isShown());

    // A leaderboard tab opened closed on the top edge starts in state 1 with the leaderboard skin.
    entry.activateOnLeaderboard("LB_Rome", 2, true);
    const FakePullTab& leaderboard = *factory.pullTabs.back();
    EXPECT_EQ(leaderboard.layout.landscape.path, "pulltab/top/leaderboard_landscape");
    EXPECT_EQ(leaderboard.layout.startState, 1);
    EXPECT_EQ(leaderboard.twoStage, true);
    EXPECT_EQ(leaderboard.leaderboardId, "LB_Rome");
}

TEST_F(CCPullTabEntryTest, AClosedTabNoLongerCarriesOutTheSocialNetworksPageChanges) {
    IdleFacebookDelegate tabSide, hostSide;
    IdleTwitterDelegate tabTwitterSide, hostTwitterSide;
    for (const bool tabHasThem : {true, false}) {
        SCOPED_TRACE(tabHasThem ? "the tab's own" : "the host's");
        entry.activateOn("news", 1, false);
        FakePullTab& tab = *factory.pullTabs.back();
        tab.facebook = &tabSide;
        tab.twitter = &tabTwitterSide;
        // In the first round the session holds the tab's own delegates, and in the second round
        // the host's.
        session.facebook = tabHasThem ? &tabSide : &hostSide;
        session.twitter = tabHasThem ? &tabTwitterSide : &hostTwitterSide;
        entry.deactivate(true);
        tab.gone();
        // When the tab goes, the session's delegates are cleared only if they are the tab's own,
        // and the host's are left in place.
        EXPECT_EQ(session.facebook, tabHasThem ? nullptr : &hostSide);
        EXPECT_EQ(session.twitter, tabHasThem ? nullptr : &hostTwitterSide);
    }
}

TEST_F(CCPullTabEntryTest, CustomTabsFillCopiesOfTheSkins) {
    const Value themeSkin = theme.skins["pulltab/right/quillet_4tab_landscape"];
    // Five ids are more than four, so the 4tab skin is used.
    entry.activateOnTabs({"findfriends", "switchuser", "leaderboards", "mystery", "news"},
                         std::string("LB_Rome"), 1, false);
    const FakePullTab& five = *factory.pullTabs.back();
    EXPECT_EQ(five.layout.landscape.path, "pulltab/right/quillet_4tab_landscape");
    EXPECT_EQ(five.layout.portrait.path, "pulltab/right/quillet_4tab_portrait");
    EXPECT_EQ(five.layout.startState, 3);
    EXPECT_EQ(five.leaderboardId, "LB_Rome");
    // The skin has three tab items: the first three ids fill them, in order, around the banner.
    const Value filled = json(R"({"items":[
        {"type":"tab","id":"findfriendstab","href":"find_friends.cuid",
         "image":"images/pulltab_right/tab_find_friends.png",
         "contractimage":"images/pulltab_right/tab_find_friends_contract.png",
         "expandimage":"images/pulltab_right/tab_find_friends_expand.png"},
        {"type":"banner"},
        {"type":"tab","id":"switchusertab","href":"logout",
         "image":"images/pulltab_right/tab_switch_user.png",
         "contractimage":"images/pulltab_right/tab_switch_user_contract.png",
         "expandimage":"images/pulltab_right/tab_switch_user_expand.png"},
        {"type":"tab","id":"leaderboardstab","href":"leaderboard.cuid",
         "image":"images/pulltab_right/tab_leaderboards.png",
         "contractimage":"images/pulltab_right/tab_leaderboards_contract.png",
         "expandimage":"images/pulltab_right/tab_leaderboards_expand.png"}]})");
    // Each id fills the next tab item. The href is cuidForTabIdString(id), and the images are
    // "images/pulltab_<edge>/tab_<base>" with plain, _contract and _expand variants. The last two
    // ids find no slot.
    EXPECT_EQ(five.layout.landscape.description, filled);
    EXPECT_EQ(five.layout.portrait.description, filled);
    // The filling works on a copy, so the theme's skin stays as it was.
    EXPECT_EQ(theme.skins["pulltab/right/quillet_4tab_landscape"], themeSkin)
        << "the theme's own skin was changed";
    // Reporting deactivation through the delegate frees the entry for the next activation.
    five.delegate->onPullTabViewControllerDeactivated();

    // A shorter list later leaves the remaining items as the theme has them, not as the last list did.
    theme.skins["pulltab/right/quillet_1tab_landscape"] = themeSkin;
    // Opened closed, so the start state is 1, and with no leaderboard id given, none is set.
    entry.activateOnTabs({"mystery"}, std::nullopt, 1, true);
    const FakePullTab& one = *factory.pullTabs.back();
    EXPECT_EQ(one.layout.landscape.path, "pulltab/right/quillet_1tab_landscape");
    EXPECT_EQ(one.layout.startState, 1);
    EXPECT_FALSE(one.leaderboardId);
    const Value& items = one.layout.landscape.description["items"];
    EXPECT_EQ(items.asArray()[0]["href"], Value("mystery.cuid"));
    EXPECT_EQ(items.asArray()[0]["image"], Value("images/pulltab_right/tab_mystery.png"));
    // The second tab item, at index 2 after the banner, keeps the theme's bare form because the
    // list has only one id.
    EXPECT_EQ(items.asArray()[2], json(R"({"type":"tab"})"));
}

TEST(CCPullTabTableTest, PagesAndImagesOfCustomTabs) {
    struct Case {
        const char* id;
        const char* page;
        const char* image;
    };
    // Unknown ids such as "other" become "<id>.cuid" and keep their own image base.
    // "giftsandmarket" reuses the gifting image.
    const Case cases[] = {
        {"leaderboards", "leaderboard.cuid", "leaderboards"},
        {"news", "inbox.cuid", "news"},
        {"gifting", "promotional_gifts.cuid", "gifting"},
        {"virtualgoods", "virtual_goods_store.cuid", "virtualgoods"},
        {"virtualcurrencies", "virtual_currencies.cuid", "virtualcurrencies"},
        {"findfriends", "find_friends.cuid", "find_friends"},
        {"facebook", "facebook_settings.cuid", "facebook"},
        {"twitter", "twitter_settings.cuid", "twitter"},
        {"giftsandmarket", "gifts_and_market.cuid", "gifting"},
        {"settings", "account_settings.cuid", "settings"},
        {"switchuser", "logout", "switch_user"},
        {"other", "other.cuid", "other"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pulltab::cuidForTabIdString(c.id), c.page) << c.id;
        EXPECT_EQ(pulltab::baseImageForTabIdString(c.id), c.image) << c.id;
    }
    // Counts below 1 use the one-tab skin, and counts above 4 use the four-tab skin.
    const std::pair<std::size_t, const char*> counts[] = {
        {0, "quillet_1tab_portrait"}, {1, "quillet_1tab_portrait"}, {2, "quillet_2tab_portrait"},
        {3, "quillet_3tab_portrait"}, {4, "quillet_4tab_portrait"}, {9, "quillet_4tab_portrait"}};
    for (const auto& [count, portrait] : counts)
        EXPECT_EQ(pulltab::skinsForTabCount(count).portrait, portrait) << count;
}

}  // namespace
}  // namespace quillet::testing
