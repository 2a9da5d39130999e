#include <gtest/gtest.h>

#include <algorithm>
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

class QuilletSessionTest : public SessionFixture {
protected:
    QuilletSessionTest() { plugIn(); }
    ~QuilletSessionTest() override { platform::Device::setCurrent(previousDevice_); }

    void plugIn() {
        session().setInterface(&interface_);
        session().setScoreReporting(&scores_);
    }
    /// A new session on a device of that idiom.
    void runOn(platform::UserInterfaceIdiom idiom) {
        CCPrivateSession::releaseSharedInstance();
        platform::DeviceProfile profile = previousDevice_;
        profile.idiom = idiom;
        platform::Device::setCurrent(profile);
        plugIn();
        interface_.calls.clear();
    }
    /// The usage word of the last usage record, "" when none was recorded since the last call.
    static std::string takeUsageWord() {
        CCDataStore* store = CCDataStore::sharedInstance();
        const Value usage = store->valueForKey(datastore_keys::kCurrentUsageData);
        store->removeValueForKey(datastore_keys::kCurrentUsageData);
        return usage.isArray() && !usage.asArray().empty() ? usage.asArray().back().asArray()[6].stringValue()
                                                           : "";
    }

    RecordingInterface interface_;
    RecordingScores scores_;
    const platform::DeviceProfile previousDevice_ = platform::Device::current();
};

TEST_F(QuilletSessionTest, EveryOpeningGoesToItsTabAndPageWithItsUsageWord) {
    const std::string base = service_.baseURL();
    struct Case {
        void (*call)();
        const char* usage;
        std::string opened;
    };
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
        takeUsageWord();
        QuilletSession::activateQuilletUI();
        EXPECT_EQ(takeUsageWord(), device.plainUsage);
        EXPECT_EQ(interface_.calls, Lines{device.plainOpened});
        for (const Case& c : shared) {
            interface_.calls.clear();
            c.call();
            EXPECT_EQ(takeUsageWord(), c.usage) << c.opened;
            EXPECT_EQ(interface_.calls, Lines{c.opened});
        }
    }
}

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

TEST_F(QuilletSessionTest, LogLinesFollowTheLogSettingButThePendingOpeningIsAlwaysLogged) {
    const Lines logged = linesLoggedBy([&] {
        QuilletSession::postLeaderboardResult(12.5, "LB_Rome", true);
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
        runUntil([&] { return scores_.reports.size() == 5; });
    });
    EXPECT_EQ(quiet, Lines{"--> activateQuilletUIFromPendingUrl"});
    QuilletSession::activateQuilletSetting(workaround::kPublicLogOff, Value("NO"));
    EXPECT_EQ(linesLoggedBy(QuilletSession::closeQuilletSession), Lines{"--> closeQuilletSession"});
}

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
    worker.join();
    EXPECT_TRUE(scores_.reports.empty());  // nothing runs off the main loop
    ASSERT_TRUE(runUntil([&] { return scores_.reports.size() == 40; }));
    for (int i = 0; i < 40; ++i) {
        const std::string expected = "score " + std::to_string(double(i)) +
                                     (i % 2 ? " LB_Rome gc:gc.rome" : " LB_Total lowest timed gc:");
        EXPECT_EQ(scores_.reports[i], expected);
    }
}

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
    QuilletSession::TEST_deleteQuilletUserData();
    EXPECT_TRUE(CCDataStore::sharedInstance()->dictionary().empty());
}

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
