/*
 * Tests CCSessionInterfaceEntry, which opens, re-targets and closes the interface host on behalf
 * of a session. It runs against RecordingSession and RecordingFactory, so each test reads back
 * what the entry did from the session's call log and counters and from the hosts and dialogs the
 * factory made. Closing can take two steps. The first deactivate starts it, and on a host with a
 * bar it completes only when the test runs the bar's stored completion, which close() does. The
 * cases cover device kind, refused openings, pending links, the fetch cache, settings, social
 * delegates and dialog answers.
 */
#include <gtest/gtest.h>

#include "Quillet/core/session/CCSessionInterfaceEntry.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Quillet/core/session/InterfaceFakes.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using HostKind = CCInterfaceFactory::HostKind;
using platform::Value;
using Calls = std::vector<std::string>;

constexpr const char* kBase = "https://social.test/quillet/";

// entry is declared last because it is built from session and factory. Members are destroyed in
// reverse order, so the entry goes first and the autorelease pool goes last.
class CCSessionInterfaceEntryTest : public ::testing::Test {
protected:
    platform::AutoreleasePool pool;
    RecordingSession session;
    RecordingFactory factory;
    CCSessionInterfaceEntry entry{session, factory};

    // host() is the most recently made host. It must only be called after at least one opening has
    // created one.
    FakeHost& host() { return *factory.hosts.back(); }
    /// Closes a shown interface, sliding the tablet's bar out when there is one.
    void close() {
        // If the entry is still active after deactivating, the host is waiting on its bar
        // animation. barSlidOut then runs the completion that FakeHost::animatePadBarOutOfView
        // stored.
        entry.deactivateQuilletUI();
        if (entry.isQuilletUIActive()) host().barSlidOut();
        ASSERT_FALSE(entry.isQuilletUIActive());
    }
};

TEST_F(CCSessionInterfaceEntryTest, OpeningMakesTheDevicesHost) {
    struct Case {
        std::optional<std::string> tab;
        std::optional<std::string> url;
        bool login;
        bool pad;
    };
    // Pad chooses between a Tablet and a Phone host. The tab, page and login flag reach the new
    // host unchanged, including an absent tab or page.
    const Case cases[] = {
        {"profiletab", std::nullopt, true, false},
        {std::nullopt, std::nullopt, true, true},
        {"challengestab", std::string(kBase) + "challenges.cuid", true, true},
        {"profiletab", std::string(kBase) + "facebook_invite.cuid", false, false},
    };
    // Each case ends with close(), so the next opening makes a new host rather than pushing onto a
    // shown one.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tab.value_or("(default tab)") << " pad " << c.pad);
        session.pad = c.pad;
        session.calls.clear();
        entry.activateQuilletUIOnTabId(c.tab, c.url, c.login);
        ASSERT_TRUE(entry.isQuilletUIActive());
        EXPECT_EQ(entry.rootViewController(), &host());
        EXPECT_EQ(host().kind, c.pad ? HostKind::Tablet : HostKind::Phone);
        EXPECT_EQ(host().tabId, c.tab);
        EXPECT_EQ(host().urlString, c.url);
        EXPECT_EQ(host().loginRequired, c.login);
        EXPECT_TRUE(host().pushes.empty()) << "a new host opens on its page by itself";
        // A successful opening records exactly these two calls, in this order, and makes the theme
        // current once. The counter is reset so the next case counts on its own.
        EXPECT_EQ(session.calls, (Calls{"uiHasBeenActivated", "startPosting"}));
        EXPECT_EQ(session.themeMadeCurrent, 1);
        session.themeMadeCurrent = 0;
        close();
    }
}

// A refused opening logs the refusal text, tells the game the interface is closed, does not touch
// the theme and leaves the pending link in place.
TEST_F(CCSessionInterfaceEntryTest, ARefusedOpeningTellsTheGameItIsClosed) {
    session.refusal = "The theme is not setup";
    session.pendingLink = "quillet://specific_challenge.cuid?challengeID=7";
    auto lines = testsupport::linesLoggedBy([&] { entry.activateQuilletUIOnTabId("profiletab"); });
    EXPECT_EQ(lines, Calls{"Quillet Error: Unable to show Quillet UI - The theme is not setup"});
    EXPECT_FALSE(entry.isQuilletUIActive());
    EXPECT_EQ(session.calls, Calls{"uiDeactivated"});
    EXPECT_EQ(session.themeMadeCurrent, 0);
    EXPECT_TRUE(session.pendingLink) << "a refused opening changes nothing";

    // While the interface is shown a refusal leaves it, and the game, as they are.
    session.refusal.reset();
    session.pendingLink.reset();
    entry.activateQuilletUIOnTabId("profiletab");
    // This refusal is set after the interface is already shown, so the second opening meets it
    // while the host is up.
    session.refusal = "empty";
    session.calls.clear();
    entry.activateQuilletUIOnTabId("giftingtab", std::string(kBase) + "promotional_gifts.cuid");
    EXPECT_TRUE(entry.isQuilletUIActive());
    EXPECT_TRUE(host().pushes.empty());
    EXPECT_TRUE(session.calls.empty());
}

// A refused opening asks for no location updates. Each successful opening asks once, even while
// the interface is already shown.
TEST_F(CCSessionInterfaceEntryTest, TheLocationIsFollowedWhileTheInterfaceIsShown) {
    session.refusal = "The theme is not setup";
    entry.activateQuilletUIOnTabId("profiletab");
    EXPECT_EQ(session.locationStarts, 0) << "nothing shown, nothing followed";
    session.refusal.reset();

    entry.activateQuilletUIOnTabId("profiletab");
    EXPECT_EQ(session.locationStarts, 1);
    entry.activateQuilletUIOnTabId("giftingtab", std::string(kBase) + "promotional_gifts.cuid");
    EXPECT_EQ(session.locationStarts, 2) << "each opening asks; the manager starts once";
    EXPECT_EQ(session.locationStops, 0);

    // The tablet's bar slides out first: the location is followed until the interface is gone.
    host().hasBar = true;
    entry.deactivateQuilletUI();
    EXPECT_EQ(session.locationStops, 0);
    host().barSlidOut();
    EXPECT_EQ(session.locationStops, 1);
    // The location stop comes only after the bar completes, and uiDeactivated is recorded last.
    EXPECT_EQ(session.calls.back(), "uiDeactivated");
}

TEST_F(CCSessionInterfaceEntryTest, APendingLinkChoosesThePageOnceAndBadLinksAreIgnored) {
    struct Case {
        const char* link;
        const char* tab;
        std::optional<std::string> askedPage;
        std::optional<std::string> openedPage;
        bool login;
        bool logged;
    };
    const Case cases[] = {
        {"quillet://specific_challenge.cuid?challengeID=7", "challengestab",
         std::string(kBase) + "challenges.cuid", std::string(kBase) + "specific_challenge.cuid?challengeID=7",
         false, false},
        // Not one "//": the whole link is the page's path.
        {"specific_challenge.cuid?challengeID=7", "challengestab", std::nullopt,
         std::string(kBase) + "specific_challenge.cuid?challengeID=7", false, false},
        {"quillet://leaderboard_global.cuid?gameConfigID=LB_Rome%202", "leaderboardtab", std::nullopt,
         std::string(kBase) + "leaderboard_global.cuid?gameConfigID=LB_Rome%202", true, false},
        // A leaderboard id that would add parameters, or none at all: the tab opens as asked.
        {"quillet://leaderboard_global.cuid?gameConfigID=LB&admin=1", "leaderboardtab", std::nullopt,
         std::nullopt, true, true},
        {"quillet://leaderboard_global.cuid", "leaderboardtab", std::nullopt, std::nullopt, true, true},
        {"quillet://a//b", "leaderboardtab", std::nullopt, std::nullopt, true, true},
        {"quillet://specific_challenge.cuid? bad", "challengestab", std::nullopt, std::nullopt, true, true},
        // A link for another tab is dropped; the tab opens as asked.
        {"quillet://specific_challenge.cuid?challengeID=7", "profiletab", std::nullopt, std::nullopt, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        session.pendingLink = c.link;
        auto lines = testsupport::linesLoggedBy([&] { entry.activateQuilletUIOnTabId(c.tab, c.askedPage); });
        ASSERT_TRUE(entry.isQuilletUIActive());
        EXPECT_EQ(host().tabId, c.tab);
        // When the link is not used, the host gets the page that was asked for, which may be
        // absent.
        EXPECT_EQ(host().urlString, c.openedPage ? c.openedPage : c.askedPage);
        EXPECT_EQ(host().loginRequired, c.login);
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u);
        EXPECT_FALSE(session.pendingLink);
        close();
    }
}

TEST_F(CCSessionInterfaceEntryTest, OpeningFromThePendingLink) {
    struct Case {
        const char* link;
        std::optional<std::string> usage;
        std::optional<std::string> tab;
        std::optional<std::string> page;
    };
    // The link alone picks the tab, and the first recorded call names its usage. A link naming no
    // known page opens nothing, makes no calls and stays pending.
    const Case cases[] = {
        {"quillet://specific_challenge.cuid?challengeID=7", "usage CHALLENGES_PENDINGURL", "challengestab",
         std::string(kBase) + "specific_challenge.cuid?challengeID=7"},
        {"quillet://leaderboard_global.cuid?gameConfigID=LB_Rome", "usage LEADERBOARDS_PENDINGURL",
         "leaderboardtab", std::string(kBase) + "leaderboard_global.cuid?gameConfigID=LB_Rome"},
        {"quillet://news", std::nullopt, std::nullopt, std::nullopt},
        {"q", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        session.calls.clear();
        session.pendingLink = c.link;
        entry.activateQuilletUIFromPendingUrl();
        EXPECT_EQ(entry.isQuilletUIActive(), c.tab.has_value());
        if (!c.tab) {
            EXPECT_TRUE(session.calls.empty());
            EXPECT_EQ(session.pendingLink, c.link) << "a link that opens nothing is kept";
            continue;
        }
        EXPECT_EQ(session.calls.front(), c.usage);
        EXPECT_EQ(host().tabId, c.tab);
        EXPECT_EQ(host().urlString, c.page);
        close();
    }
}

TEST_F(CCSessionInterfaceEntryTest, ASecondOpeningPushesItsPageOnTheShownHost) {
    entry.activateQuilletUIOnTabId("profiletab");
    auto cached = platform::makeRef<CCAbstractServerData>();
    session.fetched[std::string(kBase) + "friends.cuid"] = cached;

    entry.activateQuilletUIOnTabId("profiletab", std::string(kBase) + "friends.cuid");
    entry.activateQuilletUIOnTabId("achievementstab");
    entry.activateQuilletUIOnTabId(std::nullopt);
    auto lines = testsupport::linesLoggedBy(
        [&] { entry.activateQuilletUIOnTabId("profiletab", std::string("no url")); });

    ASSERT_EQ(factory.hosts.size(), 1u);
    ASSERT_EQ(host().pushes.size(), 2u);
    EXPECT_EQ(host().pushes[0].page.get(), cached.get()) << "the fetch manager's page is shown";
    EXPECT_EQ(host().pushes[0].tabId, "profiletab");
    const auto* fresh = host().pushes[1].page.get();
    EXPECT_EQ(fresh->_url->absoluteString(), "https://social.test/tabs/achievementstab");
    EXPECT_NE(dynamic_cast<const CCUIDescription*>(fresh), nullptr);
    EXPECT_EQ(host().pushes[1].tabId, "achievementstab");
    EXPECT_EQ(lines, Calls{"Quillet Error: the page \"no url\" is not a URL"});
}

// The cache is cleared only once the session has flagged it and reachability is non-zero. Across
// three reachable openings clearFetchCache is called once.
TEST_F(CCSessionInterfaceEntryTest, TheFetchCacheIsClearedAtTheFirstOpeningWithANetwork) {
    entry.activateQuilletUIOnTabId("profiletab");
    close();
    EXPECT_EQ(session.count("clearFetchCache"), 0) << "not armed by an activation";

    session.clearFetchCache = true;
    session.reachability = 0;
    entry.activateQuilletUIOnTabId("profiletab");
    close();
    EXPECT_EQ(session.count("clearFetchCache"), 0);
    session.reachability = 1;
    for (int opening = 0; opening < 3; ++opening) {
        entry.activateQuilletUIOnTabId("profiletab");
        close();
    }
    EXPECT_EQ(session.count("clearFetchCache"), 1);
}

TEST_F(CCSessionInterfaceEntryTest, OpeningResumesSuspendedPosting) {
    // Setting 2 as the string "YES" is written back as "NO" through activateQuilletSetting, which
    // records "setting 2=NO". The string "NO" and the integer 1 are left alone.
    const std::pair<Value, Calls> cases[] = {
        {Value("YES"), Calls{"setting 2=NO"}},
        {Value("NO"), Calls{}},
        {Value(1), Calls{}},
    };
    for (const auto& [setting, expected] : cases) {
        session.settings[2] = setting;
        session.calls.clear();
        entry.activateMainUIOnTabId("profiletab", std::nullopt, false);
        Calls settingCalls;
        for (const auto& call : session.calls) {
            if (call.starts_with("setting")) settingCalls.push_back(call);
        }
        EXPECT_EQ(settingCalls, expected) << setting.stringValue();
    }
}

TEST_F(CCSessionInterfaceEntryTest, ClosingAlwaysCompletes) {
    struct Case {
        bool pad;
        bool bar;
        /// The close waits for the bar.
        bool waits;
    };
    // The close waits only when a tablet host reports a bar animation. While it waits, a second
    // deactivate records nothing.
    const Case cases[] = {
        {false, false, false},
        {true, true, true},
        // A tablet host with no bar to slide never animates: the close goes on at once.
        {true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pad " << c.pad << " bar " << c.bar);
        session.pad = c.pad;
        factory.tabletHostsHaveBars = c.bar;
        entry.activateQuilletUIOnTabId("profiletab");
        FakeHost& shown = host();
        // A null description gives a FakeDialog with no title or buttons, because showDialog skips
        // the description when it is null.
        entry.presentDialog(nullptr);
        session.pendingLink = "quillet://late";
        session.calls.clear();

        entry.deactivateQuilletUI();
        EXPECT_EQ(entry.isQuilletUIActive(), c.waits);
        if (c.waits) {
            entry.deactivateQuilletUI();
            EXPECT_TRUE(session.calls.empty());
            shown.barSlidOut();
        }
        EXPECT_FALSE(entry.isQuilletUIActive());
        EXPECT_TRUE(shown.removed);
        EXPECT_TRUE(factory.dialogs.back()->removed);
        EXPECT_FALSE(session.pendingLink);
        // However the close completes, the host and any shown dialog are removed, the pending link
        // is cleared, and the session hears closeSocialDialogs before uiDeactivated.
        EXPECT_EQ(session.calls, (Calls{"closeSocialDialogs", "uiDeactivated"})) << "the web dialogs go too";
    }
}

// Opening a host puts its Facebook and Twitter delegates on the session. Closing clears them only
// while they are still the host's, so delegates installed by something else in the meantime
// survive the close.
TEST_F(CCSessionInterfaceEntryTest, TheOpenedHostCarriesOutTheSocialNetworksPageChangesUntilItCloses) {
    IdleFacebookDelegate hostSide, otherSide;
    IdleTwitterDelegate hostTwitterSide, otherTwitterSide;
    factory.hostFacebookDelegate = &hostSide;
    factory.hostTwitterDelegate = &hostTwitterSide;
    entry.activateQuilletUIOnTabId("profiletab");
    EXPECT_EQ(session.facebook, &hostSide);
    EXPECT_EQ(session.twitter, &hostTwitterSide);
    close();
    EXPECT_EQ(session.facebook, nullptr);
    EXPECT_EQ(session.twitter, nullptr);

    entry.activateQuilletUIOnTabId("profiletab");
    session.facebook = &otherSide;  // the pull tab took over
    session.twitter = &otherTwitterSide;
    close();
    EXPECT_EQ(session.facebook, &otherSide);
    EXPECT_EQ(session.twitter, &otherTwitterSide);
}

// Setting 3 as "YES" makes the close release the top window delegate once, while "NO" releases
// nothing.
TEST_F(CCSessionInterfaceEntryTest, TheTopWindowDelegateIsReleasedOnlyWithSetting3) {
    for (const auto& [setting, releases] : {std::pair{Value("YES"), 1}, std::pair{Value("NO"), 0}}) {
        factory.topWindowDelegateReleases = 0;
        session.settings[3] = setting;
        entry.activateQuilletUIOnTabId("profiletab");
        close();
        EXPECT_EQ(factory.topWindowDelegateReleases, releases);
    }
}

TEST_F(CCSessionInterfaceEntryTest, DialogAnswers) {
    struct Case {
        int state;
        const char* button;
        Calls expected;
    };
    // The dialog state and the pressed button decide the outcome. State 3 with button1 posts the
    // result and opens its page. State 3 with button2, and state 4, post without a page and then
    // report the interface closed. State 0 does nothing.
    const Case cases[] = {
        {3, "button1", {"challengeResult with page"}},
        {3, "button2", {"challengeResult", "uiDeactivated"}},
        {4, "button1", {"challengeResult", "uiDeactivated"}},
        {0, "button1", {}},
    };
    session.settings[3] = Value("YES");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " " << c.button);
        session.dialog = c.state;
        entry.presentDialog(nullptr);
        session.calls.clear();
        factory.topWindowDelegateReleases = 0;
        FakeDialog& dialog = *factory.dialogs.back();
        // Each press removes the dialog, resets the state to 0 and, with no host shown and setting
        // 3 as "YES", releases the top window delegate once. A second press changes nothing.
        dialog.press(c.button);
        EXPECT_TRUE(dialog.removed);
        EXPECT_EQ(session.dialog, 0);
        EXPECT_EQ(session.calls, c.expected);
        EXPECT_EQ(factory.topWindowDelegateReleases, 1) << "no host shown";
        dialog.press(c.button);
        EXPECT_EQ(session.calls, c.expected) << "a dialog answers once";
    }
}

}  // namespace
}  // namespace quillet::testing
