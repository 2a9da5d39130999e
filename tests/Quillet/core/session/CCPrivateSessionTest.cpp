/*
 * Tests CCPrivateSession creation, activation and its per-minute session clock against the
 * SessionFixture's fake service, fake themes and manual clock, with CCDataStore holding the record
 * of the last run. Table tests clear the store, make the shared session, check it, then call
 * releaseSharedInstance so the next case creates a new one. Later tests cover workaround settings,
 * the analytics report queued at the first stored minute, the headers sent to the service, and a
 * page whose cache word makes the session update the player.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/server/CCAnalyticData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/PublicAPILog.h"
#include "tests/Quillet/core/session/SessionFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;
using testsupport::LogCapture;
using namespace datastore_keys;

class CCPrivateSessionTest : public SessionFixture {
protected:
    // The shared data store, which outlives each session and is read by it at creation.
    static CCDataStore& store() { return *CCDataStore::sharedInstance(); }
    /// The analytics reports waiting in the session's post queue.
    static std::vector<const CCAnalyticData*> queuedAnalytics(CCPrivateSession& session) {
        // Filters the post queue down to analytics reports with dynamic_cast. It returns an empty
        // list when no post manager exists yet, for example before activation.
        std::vector<const CCAnalyticData*> found;
        if (!session._postManager()) return found;
        for (const auto& data : session._postManager()->serverDataArray())
            if (auto* analytics = dynamic_cast<const CCAnalyticData*>(data.get())) found.push_back(analytics);
        return found;
    }
    /// The main loop with one more minute of the manual clock.
    void oneMinute() {
        // Moves the calendar value forward together with the run loop time, so the values the
        // session stores match the timers. From a start of 1.7e9, four calls give the 1.7e9 + 240
        // checked below.
        calendarNow_ += 60;
        runFor(60);
    }
};

TEST_F(CCPrivateSessionTest, CreationReadsTheLastRunAndClocksZeroMinutesNow) {
    struct Case {
        const char* name;
        Value minutes;
        Value lastTick;
        int lastSessionMinutes;
        int minutesSince;
    };
    // The stored minutes become lastSessionMinutes, and -1 means unknown for minutes since. For
    // example, 630 s ago gives 10 whole minutes. Text values, future ticks and absurd ticks give
    // -1, and 1e300 minutes is clamped to INT_MAX.
    const Case cases[] = {
        {"first run", Value(), Value(), 0, -1},
        {"a run ten and a half minutes ago", Value(7), Value(1.7e9 - 630), 7, 10},
        {"values that are not numbers", Value("7"), Value("yesterday"), 0, -1},
        {"a tick in the future", Value(7), Value(1.7e9 + 600), 7, -1},
        {"a tick from no real time", Value(1e300), Value(-1e300), std::numeric_limits<int>::max(), -1},
    };
    for (const Case& c : cases) {
        // An empty store stands for a first run, and each case then adds only the keys it needs.
        store().set_dictionary({});
        if (!c.minutes.isNull()) store().setValueForKey(kCurrentSessionMins, c.minutes);
        if (!c.lastTick.isNull()) store().setValueForKey(kLastSessionInterval, c.lastTick);
        CCPrivateSession& made = session();
        EXPECT_EQ(made._lastSessionMinutes(), c.lastSessionMinutes) << c.name;
        EXPECT_EQ(made._minsSinceLastSession(), c.minutesSince) << c.name;
        // Creation resets the stored minutes to 0 and stamps the store with the current calendar
        // value, 1.7e9.
        EXPECT_EQ(store().valueForKey(kCurrentSessionMins), Value(0)) << c.name;
        EXPECT_EQ(store().valueForKey(kLastSessionInterval), Value(1.7e9)) << c.name;
        // Creation also makes this session the link that server data uses for its base URL.
        EXPECT_EQ(CCAbstractServerData::sessionLink()->serviceBaseURL(), service_.baseURL()) << c.name;
        CCPrivateSession::releaseSharedInstance();
    }
}

TEST_F(CCPrivateSessionTest, WithoutAServiceHostThereIsNoSessionAndNothingRegistered) {
    // A text that is not a URL leaves no host to check reachability for, so sharedInstance returns
    // null.
    CCPrivateSession::setServiceBaseURL("not a url");
    LogCapture log;
    EXPECT_EQ(CCPrivateSession::sharedInstance(), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Failed to create reachability object"});
    // The queues' link stays as it was, and the store was not clocked.
    EXPECT_EQ(CCAbstractServerData::sessionLink(), session_);
    EXPECT_TRUE(store().valueForKey(kCurrentSessionMins).isNull());
    // A fetch notification reaches no dead observer.
    platform::NotificationCenter::defaultCenter().postNotification(
        "x", CCFetchManager::sharedInstance(), Value::Dictionary{{"status", 1}, {"url", "x"}});
}

TEST_F(CCPrivateSessionTest, ActivationNeedsAnApplicationIdAndAValidTheme) {
    struct Case {
        const char* name;
        std::string appId;
        std::string theme;
        bool themeValid;
        std::string logged;  // the failure line, "" for success
    };
    const Case cases[] = {
        {"valid", "APP1", "vantorals_universal_02", true, ""},
        {"no application id", "", "vantorals_universal_02", true,
         "Quillet Error:  Session activation failed - The application ID is unset"},
        {"no theme", "APP1", "", true, "Quillet Error:  Session activation failed - The theme is not setup"},
        {"a theme that does not unpack", "APP1", "broken", false,
         "Quillet Error:  Session activation failed - The theme cannot be unpacked"},
    };
    for (const Case& c : cases) {
        store().set_dictionary({});
        themes_.valid = c.themeValid;
        CCPrivateSession& made = session();
        LogCapture log;
        // The arguments are the app id, a null value, version 1.0, the theme and the key.
        made.sessionActivatedWithAppID(c.appId, nullptr, 1.0, c.theme, "KEY1");
        ASSERT_FALSE(log.lines().empty()) << c.name;
        // The banner line is logged first whether or not activation succeeds, with the version
        // printed to six decimals.
        EXPECT_EQ(log.lines()[0], "*** appId " + c.appId + " version 1.000000 theme " + c.theme +
                                      " quillet 2.3 build 0241 ***")
            << c.name;
        // An empty expected text marks the success case, and on failure the error is the last line
        // logged.
        const bool activated = c.logged.empty();
        if (!activated) {
            EXPECT_EQ(log.lines().back(), c.logged) << c.name;
        }
        // Posting starts and the first-run flag is set only when activation succeeds.
        EXPECT_EQ(made._postManager() != nullptr && made._postManager()->isPosting(), activated) << c.name;
        EXPECT_EQ(store().valueForKey(kFirstRun), activated ? Value("YES") : Value()) << c.name;
        // The theme is recorded even when activation fails.
        EXPECT_EQ(made._currentTheme(), c.theme) << c.name;
        CCPrivateSession::releaseSharedInstance();
    }
}

TEST_F(CCPrivateSessionTest, ActivationMakesThisRunsUsageReadyAndKeepsFirstRunForALaunchFromALink) {
    // Usage is logged before the session exists, so activation finds it already in the store.
    store().logUsageDataForUiActivatedWithType("PROFILE");
    CCPrivateSession& made = session();
    made.set_pendingIncomingUrlString("quillet://challenge");
    // With a pending incoming URL, activation leaves the first-run key unset, unlike the plain
    // success case above.
    made.sessionActivatedWithAppID("APP1", nullptr, 1.0, "theme", "KEY1");
    EXPECT_TRUE(store().valueForKey(kFirstRun).isNull());
    ASSERT_TRUE(store().readyToGoUsageData().isArray());
    // Activation moves the earlier usage into the ready-to-go list as one entry and clears the
    // current usage.
    EXPECT_EQ(store().readyToGoUsageData().asArray().size(), 1u);
    EXPECT_TRUE(store().valueForKey(kCurrentUsageData).isNull());
}

TEST_F(CCPrivateSessionTest, SettingsTakeTheirEffects) {
    CCPrivateSession& made = activatedSession();
    made.activateQuilletSetting(workaround::kSuspendPosting, Value("YES"));
    EXPECT_TRUE(made.isPostingSuspended());
    // Posting is stopped directly here to show that setting "NO" starts it again.
    made._postManager()->stopPosting();
    made.activateQuilletSetting(workaround::kSuspendPosting, Value("NO"));
    EXPECT_FALSE(made.isPostingSuspended());
    EXPECT_TRUE(made._postManager()->isPosting());

    made.activateQuilletSetting(workaround::kPublicLogOff, Value("YES"));
    EXPECT_EQ(AllowPublicAPILog(), 0);
    // Any text other than "YES" turns public logging back on.
    made.activateQuilletSetting(workaround::kPublicLogOff, Value("no thanks"));
    EXPECT_EQ(AllowPublicAPILog(), 1);
    made.activateQuilletSetting(workaround::kPublicLogOff, Value(1));  // not a text: logging stays
    EXPECT_EQ(AllowPublicAPILog(), 1);

    made.activateQuilletSetting(workaround::kGameCenterSupport, Value("YES"));
    EXPECT_TRUE(made.isGameCenterSupportEnabled());
    // A null value turns support off and also removes the stored setting.
    made.activateQuilletSetting(workaround::kGameCenterSupport, Value());
    EXPECT_FALSE(made.isGameCenterSupportEnabled());
    EXPECT_TRUE(made.valueForWorkaroundSetting(workaround::kGameCenterSupport).isNull());

    made.activateQuilletSetting(workaround::kDeviceIdOverride, Value("SPOOF"));
    EXPECT_EQ(store().spoofUdid(), "SPOOF");
    {
        LogCapture log;
        // A value that is not text is rejected with one log line, and the earlier override stays.
        made.activateQuilletSetting(workaround::kDeviceIdOverride, Value(42));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(store().spoofUdid(), "SPOOF");
    EXPECT_EQ(made.valueForWorkaroundSetting(workaround::kDeviceIdOverride), Value("SPOOF"));
    // A null value clears the override completely.
    made.activateQuilletSetting(workaround::kDeviceIdOverride, Value());
    EXPECT_EQ(store().spoofUdid(), std::nullopt);
}

TEST_F(CCPrivateSessionTest, SuspendedMinutesAreCountedButNotStoredAndAnalyticsGoOnceAtTheFirstClockedTick) {
    CCPrivateSession& made = activatedSession();
    // While posting is suspended, minutes are counted in memory, but the store keeps its creation
    // values and no report is queued.
    made.activateQuilletSetting(workaround::kSuspendPosting, Value("YES"));
    for (int i = 0; i < 3; ++i) oneMinute();
    EXPECT_EQ(made.currentSessionMinutes(), 3);
    EXPECT_EQ(store().valueForKey(kCurrentSessionMins), Value(0));
    EXPECT_EQ(store().valueForKey(kLastSessionInterval), Value(1.7e9));
    EXPECT_TRUE(queuedAnalytics(made).empty());

    made.activateQuilletSetting(workaround::kSuspendPosting, Value("NO"));
    // The first minute after resuming stores all four minutes counted so far and the clock at
    // 1.7e9 + 240.
    oneMinute();
    EXPECT_EQ(store().valueForKey(kCurrentSessionMins), Value(4));
    EXPECT_EQ(store().valueForKey(kLastSessionInterval), Value(1.7e9 + 240));
    ASSERT_EQ(queuedAnalytics(made).size(), 1u);  // the terms were not accepted: it waits
    const auto& data = *queuedAnalytics(made)[0]->_mainDataDictionary;
    EXPECT_EQ(data["appid"], Value("APP1"));
    EXPECT_EQ(data["appversion"], Value(1.0));
    // Both values come from the empty store, which stands for a first run.
    EXPECT_EQ(data["lastsessionlength"], Value(0));
    EXPECT_EQ(data["minssincelast"], Value(-1));
    EXPECT_EQ(data["connection"], Value("wifi"));
    // The report's URL is the service base URL plus "analytics".
    EXPECT_EQ(queuedAnalytics(made)[0]->_url->absoluteString(), service_.baseURL() + "analytics");

    // A later minute updates the stored count but queues no second report.
    oneMinute();
    EXPECT_EQ(store().valueForKey(kCurrentSessionMins), Value(5));
    EXPECT_EQ(queuedAnalytics(made).size(), 1u);
}

TEST_F(CCPrivateSessionTest, AnalyticsReachTheServiceOnceTheTermsWereAccepted) {
    // Terms accepted before activation let the queued report be posted rather than held.
    store().setValueForKey(kLoginTosAccepted, Value(true));
    service_.setChecksHeaders(true);
    activatedSession();
    oneMinute();
    // runUntil pumps the loop until the fake service records a request.
    ASSERT_TRUE(runUntil([&] { return !service_.received().empty(); }));
    EXPECT_EQ(service_.received()[0].request, "analytics");
}

TEST_F(CCPrivateSessionTest, HeadersReachTheServiceAndTheSecretStaysWithTheFirstDeviceId) {
    service_.setChecksHeaders(true);
    service_.setChecksSignatures(true);
    themes_.capabilities = "tabs4";
    CCPrivateSession& made = activatedSession();
    // signatures::playerInfo signs the request from the session's game identity, because signature
    // checking is on.
    EXPECT_EQ(exchangeStatus("user_info?sig=" + signatures::playerInfo(made.gameIdentity()), false), 0);
    const testsupport::HttpRequest sent = server_.requests().back();
    EXPECT_EQ(sent.header("x-quillet-appid"), "APP1");
    EXPECT_EQ(sent.header("x-quillet-udid"), made.deviceIdentifier());
    // The app version is sent with four decimals, unlike the six in the activation banner.
    EXPECT_EQ(sent.header("x-quillet-appversion"), "1.0000");
    EXPECT_EQ(sent.header("x-quillet-connection"), "wifi");
    EXPECT_EQ(sent.header("x-quillet-themecaps"), "tabs4");
    EXPECT_EQ(sent.header("x-quillet-gcid"), "");

    // A player alone is not enough: the gcid header stays empty until the Game Center support
    // setting is on.
    made.setGameCenterPlayer(CCRequestHeaderState::GameCenterPlayer{"G:1", "Ann", "gs"});
    exchangeStatus("user_info", false);
    EXPECT_EQ(server_.requests().back().header("x-quillet-gcid"), "");  // support is off
    made.activateQuilletSetting(workaround::kGameCenterSupport, Value("YES"));
    exchangeStatus("user_info", false);
    EXPECT_EQ(server_.requests().back().header("x-quillet-gcid"), "G:1");

    made.activateQuilletSetting(workaround::kDeviceIdOverride, Value("SPOOF"));
    exchangeStatus("user_info", false);
    // The udid header follows the override, while the secret sent is compared with the service's
    // secret for deviceIdentifier().
    EXPECT_EQ(server_.requests().back().header("x-quillet-udid"), "SPOOF");
    EXPECT_EQ(server_.requests().back().header("x-quillet-secret"),
              service_.secretForDevice(made.deviceIdentifier()));
}

/// A player that counts its updates.
class CountingPlayer : public CCLoginPlayer {
public:
    // The number of updatePlayerInfo calls made by the session.
    int updates = 0;
    void updatePlayerInfo() override { ++updates; }
};

TEST_F(CCPrivateSessionTest, APageAskingForThePlayerUpdatesThePlayer) {
    // Only the profile page's cache word should update the player. The news page's cache word
    // should not.
    service_.setPage("profile.cuid", R"({"cache":"update_user_data"})");
    service_.setPage("news.cuid", R"({"cache":"basedata"})");
    CountingPlayer player;
    CCPrivateSession& made = activatedSession();
    made.setPlayer(&player);
    CCFetchManager* fetches = CCFetchManager::sharedInstance();
    fetches->startFetching();
    for (const char* page : {"news.cuid", "profile.cuid"}) {
        // The description is held by a Ref, which keeps it alive while the fetch manager works on
        // it.
        platform::Ref<CCUIDescription> description =
            platform::Ref<CCUIDescription>::adopt(new CCUIDescription);
        description->initWithURL(parsedServiceURL(page), 0, 0);
        // The listener is set up before queueing, so the page's fetch notification cannot be
        // missed.
        FetchNotifications heard(serviceURL(page));
        fetches->queueServerData(description.get(), 0, 0);
        ASSERT_TRUE(runUntil([&] { return !heard.heard().empty(); })) << page;
    }
    // One update in total means the news page triggered none.
    EXPECT_EQ(player.updates, 1);
    // Clears the session's pointer before the local player goes out of scope.
    made.setPlayer(nullptr);
}

}  // namespace
}  // namespace quillet::testing
