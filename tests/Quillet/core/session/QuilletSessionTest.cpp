/*
 * Tests QuilletSession's static entry points against a SessionFixture whose session has a
 * RecordingInterface and a RecordingScores plugged in. Each test drives public calls and compares
 * up to four records: the interface's request lines, the usage word stored in the data store, the
 * log lines, and the score reports. Posts run on the main loop, so tests use runUntil or runFor
 * before reading scores. runOn swaps the shared session and device idiom, and the fixture restores
 * the device afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "Quillet/core/session/QuilletSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/app/Device.h"
#include "tests/Quillet/core/session/SessionFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;
using testsupport::linesLoggedBy;
using testsupport::LogCapture;

// Plugs the fakes in on construction. The destructor puts back the device profile captured before
// any runOn, because Device::setCurrent changes a global that later tests would otherwise inherit.
class QuilletSessionTest : public SessionFixture {
protected:
    QuilletSessionTest() { plugIn(); }
    ~QuilletSessionTest() override { platform::Device::setCurrent(previousDevice_); }

    // Called again by runOn after the shared session is released, so the fakes are attached to
    // whatever session session() returns next.
    void plugIn() {
        session().setInterface(&interface_);
        session().setScoreReporting(&scores_);
    }
    /// A new session on a device of that idiom.
    void runOn(platform::UserInterfaceIdiom idiom) {
        // Released before the profile changes, so the session reached through plugIn is a new one
        // made under the new idiom.
        CCPrivateSession::releaseSharedInstance();
        platform::DeviceProfile profile = previousDevice_;
        profile.idiom = idiom;
        platform::Device::setCurrent(profile);
        plugIn();
        // Clears any requests made while setting up, so each device's checks start from an empty
        // list.
        interface_.calls.clear();
    }
    /// The usage word of the last usage record, "" when none was recorded since the last call.
    static std::string takeUsageWord() {
        CCDataStore* store = CCDataStore::sharedInstance();
        const Value usage = store->valueForKey(datastore_keys::kCurrentUsageData);
        store->removeValueForKey(datastore_keys::kCurrentUsageData);
        // Requires the last record to be an array of at least seven entries; a missing or empty
        // usage value yields "".
        return usage.isArray() && !usage.asArray().empty() ? usage.asArray().back().asArray()[6].stringValue()
                                                           : "";
    }

    RecordingInterface interface_;
    RecordingScores scores_;
    // Members are initialised before the constructor body runs, so this captures the device as it
    // was before plugIn and before any runOn.
    const platform::DeviceProfile previousDevice_ = platform::Device::current();
};

// Only the plain activateQuilletUI differs by idiom. On a phone it opens the profile tab with
// "PROFILE"; on a pad it opens the default tab and stores no usage word. Every other opening is
// checked identically on both.
TEST_F(QuilletSessionTest, EveryOpeningGoesToItsTabAndPageWithItsUsageWord) {
    const std::string base = service_.baseURL();
    struct Case {
        void (*call)();
        const char* usage;
        std::string opened;
    };
    // Request lines read "tab T", "tab T URL login|no login" or "leaderboard ID". The page URLs
    // are the service base plus the page name, and only the two social invites are "no login".
    const Case shared[] = {
        {QuilletSession::activateQuilletUIAtProfile, "PROFILE", "tab profiletab"},
        {QuilletSession::activateQuilletUIAtChallenges, "CHALLENGES",
         "tab challengestab " + base + "challenges.cuid login"},
        {QuilletSession::activateQuilletUIAtLeaderboards, "LEADERBOARDS", "tab leaderboardtab"},
        {[] { QuilletSession::activateQuilletUIAtLeaderboardWithId("LB_Rome"); }, "LEADERBOARDS",
         "leaderboard LB_Rome"},
        {QuilletSession::activateQuilletUIAtAchievements, "ACHIEVEMENTS", "tab achievementstab"},
        {QuilletSession::activateQuilletUIAtAddFriends, "ADDFRIENDS",
         "tab profiletab " + base + "friends.cuid login"},
        {QuilletSession::activateQuilletUIAtSettings, "SETTINGS",
         "tab profiletab " + base + "account_settings.cuid login"},
        {QuilletSession::activateQuilletUIAtGifting, "GIFTING",
         "tab giftingtab " + base + "promotional_gifts.cuid login"},
        {QuilletSession::activateQuilletUIAtGiftsAndMarket, "GIFTING_AND_MARKET",
         "tab giftingtab " + base + "gifts_and_market.cuid login"},
        {QuilletSession::activateQuilletUIAtVirtualGoods, "VIRTUALGOODS",
         "tab giftingtab " + base + "virtual_goods_store.cuid login"},
        {QuilletSession::activateQuilletUIAtVirtualCurrencies, "VIRTUALCURRENCIES",
         "tab giftingtab " + base + "virtual_currencies.cuid login"},
        {QuilletSession::inviteFriendsViaFacebook, "INV_FACEBOOK",
         "tab profiletab " + base + "facebook_invite.cuid no login"},
        {QuilletSession::inviteFriendsViaTwitter, "INV_TWITTER",
         "tab profiletab " + base + "twitter_invite.cuid no login"},
        {QuilletSession::activateQuilletUIAtFindFriends, "INV_QUILLET",
         "tab profiletab " + base + "find_friends.cuid login"},
        {QuilletSession::activateQuilletUIAtInviteFriends, "INV_FRIENDS",
         "tab profiletab " + base + "suggest_via_external_friend.cuid login"},
    };
    struct Device {
        platform::UserInterfaceIdiom idiom;
        const char* plainUsage;
        const char* plainOpened;
    };
    for (const Device& device : {Device{platform::UserInterfaceIdiom::Phone, "PROFILE", "tab profiletab"},
                                 Device{platform::UserInterfaceIdiom::Pad, "", "tab (default)"}}) {
        runOn(device.idiom);
        // Drops any usage record left from setup, so the next check sees only the plain opening's
        // word.
        takeUsageWord();
        QuilletSession::activateQuilletUI();
        EXPECT_EQ(takeUsageWord(), device.plainUsage);
        EXPECT_EQ(interface_.calls, Lines{device.plainOpened});
        for (const Case& c : shared) {
            interface_.calls.clear();
            c.call();
            // The expected request line labels a failure, since the usage words alone repeat
            // across cases.
            EXPECT_EQ(takeUsageWord(), c.usage) << c.opened;
            EXPECT_EQ(interface_.calls, Lines{c.opened});
        }
    }
}

// Each pull tab call must log one line, store one usage word and send one request. Named edges map
// as bottom 0, right 1, top 2, left 3. When the closed flag is omitted it is true ("closed 1");
// passing false gives "closed 0" and an "open" request.
TEST_F(QuilletSessionTest, EveryPullTabCallReachesTheSessionWithItsEdgeClosedFlagAndUsageWord) {
    using Q = QuilletSession;
    struct Case {
        std::function<void()> call;
        std::string request;
        std::string usage;
        std::string logged;
    };
    const Case cases[] = {
        {[] { Q::activateQuilletPullTabUIFromScreenEdge(1); }, "pull tab quillet edge 1 closed",
         "PROFILE_PULLTAB", "--> activateQuilletPullTabUI [screenEdge 1][closed 1]"},
        {[] { Q::activateQuilletPullTabUIOnNewsFromScreenEdge(0, false); }, "pull tab news edge 0 open",
         "INBOX_PULLTAB", "--> activateQuilletPullTabUIOnNews [screenEdge 0][closed 0]"},
        {[] { Q::activateQuilletPullTabUIOnProfileFromScreenEdge(2); }, "pull tab profile edge 2 closed",
         "PROFILE_PULLTAB", "--> activateQuilletPullTabUIOnProfile [screenEdge 2][closed 1]"},
        {[] { Q::activateQuilletPullTabUIOnLeaderboardsFromScreenEdge(3); },
         "pull tab leaderboards edge 3 closed", "LEADERBOARDS_PULLTAB",
         "--> activateQuilletPullTabUIOnLeaderboards [screenEdge 3][closed 1]"},
        {[] { Q::activateQuilletPullTabUIOnLeaderboardWithId("LB_Rome", 1, false); },
         "pull tab leaderboard LB_Rome edge 1 open", "LEADERBOARDS_PULLTAB",
         "--> activateQuilletPullTabUIOnLeaderboardWithId LB_Rome [screenEdge 1][closed 0]"},
        {[] { Q::activateQuilletPullTabUIOnAchievementsFromScreenEdge(0); },
         "pull tab achievements edge 0 closed", "ACHIEVEMENTS_PULLTAB",
         "--> activateQuilletPullTabUIOnAchievements [screenEdge 0][closed 1]"},
        {[] { Q::activateQuilletPullTabUIOnChallengesFromScreenEdge(0); },
         "pull tab challenges edge 0 closed", "CHALLENGES_PULLTAB",
         "--> activateQuilletPullTabUIOnChallenges [screenEdge 0][closed 1]"},
        {[] { Q::activateQuilletPullTabUIOnGiftsFromScreenEdge(1); }, "pull tab gifting edge 1 closed",
         "GIFTING_PULLTAB", "--> activateQuilletPullTabUIOnGifts [screenEdge 1][closed 1]"},
        {[] { Q::activateQuilletPullTabUIOnFindFriendsFromScreenEdge(1); },
         "pull tab findfriends edge 1 closed", "FINDFRIENDS_PULLTAB",
         "--> activateQuilletPullTabUIOnFindFriends [screenEdge 1][closed 1]"},
        {[] { Q::activateQuilletPullTabUIOn({1}, 0); }, "pull tab tabs news board (none) edge 0 closed",
         "INBOX_PULLTAB", "--> activateQuilletPullTabUIOn:<custom list>  [screenEdge 0][closed 1]"},
        {[] {
             // Three numbers yield a request with two tabs and the word CUSTOM_2TABS_PULLTAB, so
             // the word's count follows the tabs that reach the request, not the list's length.
             Q::activateQuilletPullTabUIOn({8, 3, 7}, 2, false);
         },
         "pull tab tabs leaderboards,virtualcurrencies board (none) edge 2 open", "CUSTOM_2TABS_PULLTAB",
         "--> activateQuilletPullTabUIOn:<custom list>  [screenEdge 2][closed 0]"},
        // Named edges.
        {[] { Q::activateQuilletPullTabFromScreenEdge("left"); }, "pull tab quillet edge 3 closed",
         "PROFILE_PULLTAB", "--> activateQuilletPullTabUI [screenEdge 3][closed 1]"},
        {[] { Q::activateQuilletPullTabOnNewsFromScreenEdge("top", false); }, "pull tab news edge 2 open",
         "INBOX_PULLTAB", "--> activateQuilletPullTabUIOnNews [screenEdge 2][closed 0]"},
        {[] { Q::activateQuilletPullTabOnFindFriendsFromScreenEdge("right"); },
         "pull tab findfriends edge 1 closed", "FINDFRIENDS_PULLTAB",
         "--> activateQuilletPullTabUIOnFindFriends [screenEdge 1][closed 1]"},
        {[] { Q::activateQuilletPullTabOnLeaderboardWithId("LB_Inca", "bottom"); },
         "pull tab leaderboard LB_Inca edge 0 closed", "LEADERBOARDS_PULLTAB",
         "--> activateQuilletPullTabUIOnLeaderboardWithId LB_Inca [screenEdge 0][closed 1]"},
        // The named gifts call is a one-tab list of the game's own; the numbered one the theme's tab.
        {[] { Q::activateQuilletPullTabOnGiftsFromScreenEdge("bottom"); },
         "pull tab tabs gifting board (none) edge 0 closed", "GIFTING_PULLTAB",
         "--> activateQuilletPullTabUIOn:<custom list>  [leaderboardId (null)][screenEdge 0][closed 1]"},
        {[] { Q::activateQuilletPullTabOnGiftsAndMarketFromScreenEdge("right"); },
         "pull tab tabs giftsandmarket board (none) edge 1 closed", "GIFTING_AND_MARKET_PULLTAB",
         "--> activateQuilletPullTabUIOn:<custom list>  [leaderboardId (null)][screenEdge 1][closed 1]"},
        {[] { Q::activateQuilletPullTabOnSwitchUserFromScreenEdge("top", false); },
         "pull tab tabs switchuser board (none) edge 2 open", "SWITCHUSER_PULLTAB",
         "--> activateQuilletPullTabUIOn:<custom list>  [leaderboardId (null)][screenEdge 2][closed 0]"},
        {[] {
             Q::activateQuilletPullTabOn({"news", "profile"}, "left", false);
         },
         "pull tab tabs news,profile board (none) edge 3 open", "CUSTOM_2TABS_PULLTAB",
         "--> activateQuilletPullTabUIOn:<custom list>  [leaderboardId (null)][screenEdge 3][closed 0]"},
        {[] {
             // All five names reach the request, yet the expected usage word is
             // CUSTOM_4TABS_PULLTAB.
             Q::activateQuilletPullTabOnWithLeaderboardId({"a", "b", "c", "d", "e"}, "LB_1", "bottom");
         },
         "pull tab tabs a,b,c,d,e board LB_1 edge 0 closed", "CUSTOM_4TABS_PULLTAB",
         "--> activateQuilletPullTabUIOn:<custom list>  [leaderboardId LB_1][screenEdge 0][closed 1]"},
        {Q::deactivateQuilletPullTab, "close pull tab", "DEACTIVATED_PULLTAB",
         "--> deactivateQuilletPullTab"},
        {Q::resetQuilletPullTabState, "reset pull tab", "RESET_PULLTAB", "--> resetQuilletPullTabState"},
    };
    // SCOPED_TRACE tags any failure in this pass with its request line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        interface_.calls.clear();
        EXPECT_EQ(linesLoggedBy(c.call), Lines{c.logged});
        EXPECT_EQ(takeUsageWord(), c.usage);
        EXPECT_EQ(interface_.calls, Lines{c.request});
    }
}

// Edge names are case-sensitive: "Bottom" is refused while "bottom" works above, and "" or
// "middle" are refused too. An empty tab list, numbered or named, logs the named form's
// invalid-tabs line. Every case must leave no usage word and no request.
TEST_F(QuilletSessionTest, PullTabCallsWithABadEdgeOrNoTabsAreLoggedAndReachNothing) {
    using Q = QuilletSession;
    const std::string badEdge = "Quillet Error: Invalid screen edge requested for Quillet tab overlay";
    const std::string noTabs = "--> activateQuilletPullTabOn:<custom list> with invalid tabs array";
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { Q::activateQuilletPullTabFromScreenEdge("Bottom"); }, badEdge},
        {[] { Q::activateQuilletPullTabOnProfileFromScreenEdge(""); }, badEdge},
        {[] { Q::activateQuilletPullTabOnSettingsFromScreenEdge("middle"); }, badEdge},
        {[] { Q::activateQuilletPullTabOn({}, "bottom"); }, noTabs},
        {[] { Q::activateQuilletPullTabUIOn({}, 0); }, noTabs},
        {[] {
             // A numbered list that yields no tab is refused like an empty one.
             Q::activateQuilletPullTabUIOn({8, 9}, 0);
         },
         noTabs},
    };
    for (const auto& [call, line] : cases) {
        EXPECT_EQ(linesLoggedBy(call), Lines{line});
        EXPECT_EQ(takeUsageWord(), "");
    }
    EXPECT_TRUE(interface_.calls.empty());
}

// With no interface plugged in, each of the two openings tells the delegate quilletUiDeactivated,
// so `closed` reaches 2 and the UI never counts as active.
TEST_F(QuilletSessionTest, WithoutAnInterfaceEntryAnOpeningIsRefusedAndTheGameHearsItClosed) {
    struct Delegate : QuilletSessionDelegate {
        int closed = 0;
        void quilletUiDeactivated() override { ++closed; }
    } delegate;
    session().setInterface(nullptr);
    QuilletSession::initWithAppID("APP1", &delegate, 1.0, "theme", "KEY1");
    QuilletSession::activateQuilletUIAtGifting();
    QuilletSession::activateQuilletUIFromPendingUrl();
    EXPECT_EQ(delegate.closed, 2);
    EXPECT_FALSE(QuilletSession::isQuilletUIActive());
}

// With logging on, one leaderboard post logs three lines, the last with an empty game-center id.
// With kPublicLogOff set to YES, only activateQuilletUIFromPendingUrl still logs. Setting it back
// to NO restores logging for closeQuilletSession.
TEST_F(QuilletSessionTest, LogLinesFollowTheLogSettingButThePendingOpeningIsAlwaysLogged) {
    const Lines logged = linesLoggedBy([&] {
        QuilletSession::postLeaderboardResult(12.5, "LB_Rome", true);
        // The post's later lines appear only once the main loop runs it, so the capture waits for
        // the report.
        runUntil([&] { return !scores_.reports.empty(); });
    });
    EXPECT_EQ(logged, (Lines{"--> postLeaderboardResult: [res 12.500000][id LB_Rome][lvf 1]",
                             "--> postLeaderboardResult: [res 12.500000][id LB_Rome][lvf 1][timeBased 0]",
                             "--> doPostLeaderboardResultForGameCenter: [res 12.500000][id LB_Rome][lvf 1]"
                             "[gamecenter id ][timeBased 0]"}));
    EXPECT_EQ(linesLoggedBy([] {
                  QuilletSession::lockToOrientationList({3, 4});
                  QuilletSession::postOffer("offer7");
              }),
              (Lines{"--> lockToOrientationList: [(3, 4)]", "--> postOffer: [offerId offer7]"}));

    QuilletSession::activateQuilletSetting(workaround::kPublicLogOff, Value("YES"));
    const Lines quiet = linesLoggedBy([&] {
        QuilletSession::lockToOrientation(3);
        QuilletSession::activateQuilletSetting(workaround::kGameCenterSupport, Value("YES"));
        QuilletSession::activateQuilletUIAtProfile();
        QuilletSession::deactivateQuilletUI();
        QuilletSession::postAchievement("a1", true, "First", false, "gc.a1");
        QuilletSession::postLeaderboardResultForGameCenter(1, "LB_Rome", false, "gc.rome");
        QuilletSession::postOffer("offer8");
        QuilletSession::activateQuilletUIFromPendingUrl();
        // Waits for the posts to finish inside the capture, so any lines they log later would
        // still be caught and fail the quiet check.
        runUntil([&] { return scores_.reports.size() == 5; });
    });
    EXPECT_EQ(quiet, Lines{"--> activateQuilletUIFromPendingUrl"});
    QuilletSession::activateQuilletSetting(workaround::kPublicLogOff, Value("NO"));
    EXPECT_EQ(linesLoggedBy(QuilletSession::closeQuilletSession), Lines{"--> closeQuilletSession"});
}

// Forty posts from another thread alternate between the two leaderboard calls. Odd i gives "score
// i LB_Rome gc:gc.rome" and even i "score i LB_Total lowest timed gc:", with i formatted by
// to_string, so i = 3 reads "score 3.000000 LB_Rome gc:gc.rome".
TEST_F(QuilletSessionTest, LeaderboardPostsFromAWorkerThreadArriveInCallOrder) {
    std::thread worker([] {
        for (int i = 0; i < 40; ++i) {
            if (i % 2) {
                QuilletSession::postLeaderboardResultForGameCenter(i, "LB_Rome", false, "gc.rome");
            } else {
                QuilletSession::postLeaderboardResult(i, "LB_Total", true, true);
            }
        }
    });
    // Joining first means every post is queued before the main loop runs any of them, so the order
    // check covers queueing order alone.
    worker.join();
    EXPECT_TRUE(scores_.reports.empty());  // nothing runs off the main loop
    ASSERT_TRUE(runUntil([&] { return scores_.reports.size() == 40; }));
    for (int i = 0; i < 40; ++i) {
        const std::string expected = "score " + std::to_string(double(i)) +
                                     (i % 2 ? " LB_Rome gc:gc.rome" : " LB_Total lowest timed gc:");
        EXPECT_EQ(scores_.reports[i], expected);
    }
}

// The two direct calls and the progress post report first, before the two async posts, so the
// expected order is a1, a2, a5, a3, a4. Descriptions hold four entries because the progress post
// adds none; a1 returns true and a2 false.
TEST_F(QuilletSessionTest, AchievementsReachTheBuffersWithTheirRecordsAndEmptyIdsAreRefused) {
    EXPECT_TRUE(QuilletSession::postAchievement("a1", true, "First", true));
    EXPECT_FALSE(QuilletSession::postAchievement("a2", false, std::nullopt, false, "gc.a2"));
    QuilletSession::postAchievementAsync("a3", true, std::nullopt, false);
    QuilletSession::postAchievementAsync("a4", true, "Fourth", false, "gc.a4");
    QuilletSession::postAchievementProgressWithQuilletId("a5", "gc.a5", 50, "Half");
    ASSERT_TRUE(runUntil([&] { return scores_.reports.size() == 5; }));
    EXPECT_EQ(scores_.reports,
              (Lines{"achievement a1 obtained always gc:", "achievement a2 not obtained gc:gc.a2",
                     "progress a5 gc:gc.a5 50.000000",
                     "achievement a3 obtained gc:", "achievement a4 obtained gc:gc.a4"}));
    EXPECT_EQ(scores_.descriptions,
              (std::vector<std::optional<std::string>>{"First", std::nullopt, std::nullopt, "Fourth"}));

    // The second half sends an empty id through five calls. runFor(1) lets any queued work run,
    // and the check expects no report, no request and five "without an id" errors.
    scores_.reports.clear();
    LogCapture log;
    EXPECT_FALSE(QuilletSession::postAchievement("", true, "Nameless", false));
    QuilletSession::postAchievementAsync("", true, "Nameless", false, "gc.x");
    QuilletSession::postLeaderboardResult(5, "", false);
    QuilletSession::postLeaderboardResultForGameCenter(5, "", false, "gc.lb");
    QuilletSession::activateQuilletUIAtLeaderboardWithId("");
    runFor(1);
    EXPECT_TRUE(scores_.reports.empty());
    EXPECT_TRUE(interface_.calls.empty());
    const auto errors = std::ranges::count_if(log.lines(), [](const std::string& line) {
        return line.starts_with("Quillet Error:") && line.find("without an id") != std::string::npos;
    });
    EXPECT_EQ(errors, 5);
}

// Each query answers from state the test changes just before it: the fake's active flag, the login
// handler, the pending URL, the posting setting and the orientation list.
TEST_F(QuilletSessionTest, StateQueriesAndSettingsGoThroughTheSession) {
    EXPECT_FALSE(QuilletSession::isQuilletUIActive());
    interface_.active = true;
    EXPECT_TRUE(QuilletSession::isQuilletUIActive());
    EXPECT_FALSE(QuilletSession::userIsSignedIntoQuillet());
    session().loginHandler().uiHasBeenActivated();
    EXPECT_TRUE(QuilletSession::userIsSignedIntoQuillet());
    EXPECT_FALSE(QuilletSession::appWasStartedFromPendingChallenge());
    session().set_pendingIncomingUrlString("quillet://x");
    EXPECT_TRUE(QuilletSession::appWasStartedFromPendingChallenge());
    QuilletSession::activateQuilletSetting(workaround::kSuspendPosting, Value("YES"));
    EXPECT_TRUE(session().isPostingSuspended());
    QuilletSession::lockToOrientationList({3, 4});
    EXPECT_EQ(session().deviceOrientationLockList(), (std::vector<int>{3, 4}));
    // Afterwards the data store's dictionary must be empty.
    QuilletSession::TEST_deleteQuilletUserData();
    EXPECT_TRUE(CCDataStore::sharedInstance()->dictionary().empty());
}

// Both calls must log nothing, leave the stored dictionary equal to its snapshot and leave the UI
// inactive.
TEST_F(QuilletSessionTest, TheSplashAndLoginAnalyticsCallsChangeNothing) {
    const auto storedBefore = CCDataStore::sharedInstance()->dictionary();
    EXPECT_EQ(linesLoggedBy([] {
                  QuilletSession::displaySplashScreen();
                  QuilletSession::postLoginAnalytics();
              }),
              Lines{});
    EXPECT_EQ(storedBefore, CCDataStore::sharedInstance()->dictionary());
    EXPECT_FALSE(QuilletSession::isQuilletUIActive());
}

// With the shared session released, none of the calls may reach the interface or the scores.
// Between them they must log the no-session error exactly six times.
TEST_F(QuilletSessionTest, WithoutASessionCallsAreLoggedAndDoNothing) {
    CCPrivateSession::releaseSharedInstance();
    CCPrivateSession::setServiceBaseURL("no host");
    LogCapture log;
    QuilletSession::initWithAppID("APP1", nullptr, 1.0, "theme", "KEY1");
    QuilletSession::activateQuilletUIAtProfile();
    EXPECT_FALSE(QuilletSession::postAchievement("a1", true, "First", false));
    QuilletSession::postLeaderboardResult(3, "LB_Rome", false);
    QuilletSession::postOffer("offer1");
    runFor(1);
    EXPECT_FALSE(QuilletSession::isQuilletUIActive());
    EXPECT_TRUE(interface_.calls.empty());
    EXPECT_TRUE(scores_.reports.empty());
    EXPECT_EQ(std::ranges::count(log.lines(), "Quillet Error: there is no session; the call does nothing"),
              6);
}

// Only arrays and dictionaries convert to text; a string or empty Value gives nullopt. Parsing
// gives back an equal dictionary, with the large integer kept as an integer, while empty or
// malformed text gives nullopt.
TEST(QuilletSessionHelpersTest, OnlyArraysAndDictionariesTravelAsText) {
    const Value dictionary = Value::Dictionary{{"gifts", Value::Array{1234567890, "x"}}};
    EXPECT_EQ(QuilletSession::convertToNSString(dictionary), R"({"gifts":[1234567890,"x"]})");
    EXPECT_EQ(QuilletSession::convertToNSString(Value("text")), std::nullopt);
    EXPECT_EQ(QuilletSession::convertToNSString(Value()), std::nullopt);
    EXPECT_EQ(QuilletSession::convertDataStringToObject(R"({"gifts":[1234567890,"x"]})"), dictionary);
    EXPECT_EQ(QuilletSession::convertDataStringToObject(""), std::nullopt);
    EXPECT_EQ(QuilletSession::convertDataStringToObject("{broken"), std::nullopt);
}

}  // namespace
}  // namespace quillet::testing
