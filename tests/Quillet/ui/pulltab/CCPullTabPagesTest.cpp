/*
 * Checks how CCPullTabViewController handles pages, using the recording nav session. It covers the
 * first page and animated pushes, pops and the back button, and the leaderboard page being
 * replaced by its global board. It also covers link notifications, the SMS composer's result,
 * prefetching, a start-challenge answer and social page refreshes. The helpers open the tab
 * expanded and search the session's recorded calls, such as "drop <url>" and "prefetch <url>".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "tests/Quillet/ui/pulltab/PullTabFixture.h"

namespace pulltabtest {
namespace {

using platform::Ref;
using quillet::CCPullTabViewController;
using quillet::CCUIDescription;

class PullTabPagesTest : public PullTabTest {
protected:
    /// The tab expanded on its first page.
    CCPullTabViewController& openExpanded() {
        // Position 0 with state 3 opens the tab expanded; open() with no arguments leaves it in
        // state 1.
        CCPullTabViewController& tab = open(0, 3);
        EXPECT_EQ(tab.state(), 3);
        return tab;
    }
    Ref<CCUIDescription> page(const std::string& name) { return serve(name); }
    // Calls are matched whole, so a "drop" entry must carry the exact URL.
    bool called(const std::string& call) const {
        return std::find(navSession_.calls.begin(), navSession_.calls.end(), call) != navSession_.calls.end();
    }
};

TEST_F(PullTabPagesTest, TheFirstPageShowsAtOnceAndLaterOnesSlideInForFourTenths) {
    CCPullTabViewController& tab = openExpanded();
    EXPECT_EQ(shownPage(), std::string(kBase) + "inbox.cuid?inTabbedView=1");
    EXPECT_EQ(tab.incomingViewController(), nullptr);
    EXPECT_EQ(tab.urlHistoryCount(), 1);
    EXPECT_EQ(tab.currentUIDescription()->_url->absoluteString(),
              std::string(kBase) + "globalnav.cuid?inTabbedView=1");
    // The tab's own description, globalnav.cuid?inTabbedView=1, is queued at priority 1. Asking
    // for it again through loadUiDescription queues it at 400.
    EXPECT_EQ(navSession_.fetch.queued.back().priority, 1) << "the tab's own description is fetched first";
    tab.loadUiDescription();
    EXPECT_EQ(navSession_.fetch.queued.back().url, std::string(kBase) + "globalnav.cuid?inTabbedView=1");
    EXPECT_EQ(navSession_.fetch.queued.back().priority, 400) << "a page's change asks for it again";

    tab.pushView(page("b.cuid").get(), std::nullopt, 2, false);
    ASSERT_NE(tab.incomingViewController(), nullptr);
    // After 0.01 s the incoming page is still more than 250 points down, and at 0.3 s the old page
    // is still shown. By 0.5 s b.cuid is shown and the history holds two pages.
    run(0.01);
    EXPECT_GT(tab.incomingViewController()->view()->shownState().transform.ty, 250)
        << "from its put-away place";
    run(0.29);
    EXPECT_EQ(shownPage(), std::string(kBase) + "inbox.cuid?inTabbedView=1");
    run(0.2);
    EXPECT_EQ(shownPage(), std::string(kBase) + "b.cuid");
    EXPECT_EQ(tab.incomingViewController(), nullptr);
    EXPECT_EQ(tab.urlHistoryCount(), 2);
}

TEST_F(PullTabPagesTest, PoppingToTheFirstPageDisablesBackAndOnePageStays) {
    CCPullTabViewController& tab = openExpanded();
    tab.pushView(page("b.cuid").get(), std::nullopt, 0, false);
    tab.pushView(page("c.cuid").get(), std::nullopt, 0, false);
    tab.popViewWithAnimation(0);
    EXPECT_EQ(shownPage(), std::string(kBase) + "b.cuid");
    // Back is enabled while a page lies under the shown one, and it becomes the disabled item once
    // only the first page is left.
    EXPECT_NE(tab.portraitPullTabView()->disabledItem(), std::optional<std::string>("backbutton"));
    tab.popViewWithAnimation(0);
    EXPECT_EQ(shownPage(), std::string(kBase) + "inbox.cuid?inTabbedView=1");
    EXPECT_EQ(tab.portraitPullTabView()->disabledItem(), std::optional<std::string>("backbutton"));
    EXPECT_EQ(tab.urlHistoryCount(), 1);
    tab.popViewWithAnimation(0);
    EXPECT_EQ(tab.urlHistoryCount(), 1) << "one page left: nothing to go back to";
}

TEST_F(PullTabPagesTest, WithALeaderboardIdItsGlobalBoardTakesThePlaceOfTheLeaderboardPage) {
    CCPullTabViewController& tab = openExpanded();
    tab.setLeaderboardId("LB_Rome");
    // With a leaderboard id set, pushing the leaderboard page shows leaderboard_global.cuid with
    // that id as gameConfigID instead. The history and the form models record the substituted URL,
    // and the page's view type is 2.
    tab.pushView(page("leaderboard.cuid?inTabbedView=1").get(), std::nullopt, 0, false);
    const std::string global =
        std::string(kBase) + "leaderboard_global.cuid?gameConfigID=LB_Rome&inTabbedView=1";
    EXPECT_EQ(shownPage(), global);
    EXPECT_EQ(tab.primaryViewController()->currentUIDescription()->_uiViewType, 2);
    EXPECT_EQ(tab.lastUrlHistoryItem()->url().absoluteString(), global);
    EXPECT_TRUE(tab.existingFormModel(global));
}

TEST_F(PullTabPagesTest, ALinkExpandsTheTabAndASecureOneAsksForItsTabbedView) {
    CCPullTabViewController& tab = open();
    ASSERT_EQ(tab.state(), 1);
    // The link is posted from the landscape bar view. It expands the tab from state 1 to state 3,
    // and the https link is shown with &inTabbedView=1 added.
    platform::NotificationCenter::defaultCenter().postNotification(
        quillet::kTableLinkNotification, tab.landscapePullTabView(),
        platform::Value(platform::Value::Dictionary{{"url", "https://service.test/quillet/d.cuid?x=1"}}));
    EXPECT_EQ(tab.state(), 3);
    run(1);
    EXPECT_EQ(shownPage(), "https://service.test/quillet/d.cuid?x=1&inTabbedView=1");
}

TEST_F(PullTabPagesTest, AComposerResultWithoutCreateSmsPostsToTheShownPage) {
    CCPullTabViewController& tab = openExpanded();
    const std::string shown = shownPage();
    tab.initiateSendSMSMessage("Join me", {"5551234"});
    ASSERT_NE(tab.smsViewController(), nullptr);
    // A second send while the composer is up leaves the first message in place. The posted
    // recipients below are only the first call's number.
    tab.initiateSendSMSMessage("Again", {"5550000"});
    // Result 1 closes the composer and drops the shown page. The page is shown again under the
    // same URL with the recipients as post data, in place of the old page, so the history stays at
    // one page.
    tab.SMSCompletedWithResult(1);
    EXPECT_EQ(tab.smsViewController(), nullptr);
    EXPECT_TRUE(called("drop " + shown));
    ASSERT_EQ(shownPage(), shown);
    const std::optional<std::string>& posted = tab.primaryViewController()->currentUIDescription()->_postData;
    ASSERT_TRUE(posted);
    EXPECT_NE(posted->find(R"("recipients":["5551234"])"), std::string::npos) << *posted;
    EXPECT_EQ(tab.urlHistoryCount(), 1) << "the answer takes the page's place";
}

TEST_F(PullTabPagesTest, PrefetchAsksAheadForEveryPageTheTabsLeadTo) {
    CCPullTabViewController& tab = open();
    tab.prefetchUrls();
    EXPECT_TRUE(called(std::string("prefetch ") + kBase + "inbox.cuid"));
    EXPECT_TRUE(called(std::string("prefetch ") + kBase + "profile.cuid"));
}

TEST_F(PullTabPagesTest, AStartChallengeAnswerWithoutDataConfirmsTheChallenge) {
    struct Game : quillet::QuilletSessionDelegate {
        void challengeStartedWithGameConfig(const std::string& config) override { started.push_back(config); }
        std::vector<std::string> started;
    } game;
    // Activating the session with this local delegate lets the test count the challenge starts.
    session().sessionActivatedWithAppID("app", &game, 1.0, "pulltab", "secret");
    CCPullTabViewController& tab = openExpanded();
    const std::string start = std::string(kBase) + "start_challenge.cuid";
    tab.setStartChallengeUrl(platform::net::URL::parse(start));
    // The notification is named by the start URL and sent by the fetch sender with status 1. It
    // clears the start URL and reports one started challenge.
    platform::NotificationCenter::defaultCenter().postNotification(
        start, navSession_.fetchNotificationSender(),
        platform::Value(platform::Value::Dictionary{{"url", start}, {"status", 1}}));
    EXPECT_FALSE(tab.startChallengeUrl());
    EXPECT_EQ(game.started.size(), 1u);
}

TEST_F(PullTabPagesTest, SocialPageChangesShowTheirPageInTheTabInPlaceOfTheShownOne) {
    const std::string first = std::string(kBase) + "inbox.cuid?inTabbedView=1";
    const std::string settings = std::string(kBase) + "twitter_settings.cuid";
    const std::string signedIn = std::string(kBase) + "facebook_settings.cuid?facebooktoken=t";
    page("twitter_settings.cuid");
    page("facebook_settings.cuid?facebooktoken=t");
    const struct {
        const char* name;
        void (*change)(CCPullTabViewController&, const std::string&);
        std::string url;
        std::string shown;
        bool dropped;
    } cases[] = {
        {"Facebook refresh: the shown page again",
         [](CCPullTabViewController& tab, const std::string&) { tab.facebookSessionRequiredPageRefresh(); },
         "", first, true},
        {"Twitter refresh with a URL",
         [](CCPullTabViewController& tab, const std::string& url) {
             tab.twitterSessionRequiredPageRefreshWithUrl(url);
         },
         settings, settings, true},
        {"Facebook user page: fetched first",
         [](CCPullTabViewController& tab, const std::string& url) { tab.facebookUserLogin(url); }, signedIn,
         signedIn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCPullTabViewController& tab = openExpanded();
        const int history = tab.urlHistoryCount();
        // The calls are cleared so that only the drops of this change are counted.
        navSession_.calls.clear();
        c.change(tab, c.url);
        run(1);
        EXPECT_EQ(shownPage(), c.shown);
        EXPECT_EQ(std::count(navSession_.calls.begin(), navSession_.calls.end(), "drop " + c.shown),
                  c.dropped ? 1 : 0);
        EXPECT_EQ(tab.urlHistoryCount(), history);
        tab.deactivateWithAnimation(false);
        // tab_ is cleared after deactivating so the next case's openExpanded starts a new tab.
        tab_ = nullptr;
        run(1);
    }
}

}  // namespace
}  // namespace pulltabtest
