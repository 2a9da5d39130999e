/*
 * Tests a table page from loading to teardown. It checks how the page reacts to fetch
 * notifications for its URL (arrival, no connection, failure, unreadable or empty answers),
 * redirects, the removal of rows the device cannot serve, row heights and cells, and its total
 * height in a popover. It also covers the back bar and swipes, the one delayed refresh of mutable
 * pages, cache words, banner prefetching, and taking its dialog away with it. Everything runs on
 * the PageTest fixture: show builds and displays a page, announce posts a fetch notification with
 * a status and optional data, runFor advances the run loop, and timesQueued counts fetch requests
 * for a URL. host_->calls and session_.calls record, in order, what the page asked of the host and
 * the session.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Quillet/core/queues/CCFetchManager.h"
#include "platform/app/Device.h"
#include "tests/Quillet/ui/pages/PageFixture.h"
#include "tests/support/LogCapture.h"

namespace pagestest {
namespace {

using platform::Value;
using testsupport::Calls;

// True if the exact string is among the recorded calls.
bool contains(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The type is set after the caller's keys, so any type in more is overwritten with "row".
Value row(Value::Dictionary more = {}) {
    more.set("type", "row");
    return Value(std::move(more));
}

// Loading and the page's fetch notification.

TEST_F(PageTest, APageWithoutDataLoadsAndShowsWhenItsDataArrives) {
    // A page without data shows the tab loading view and queues one fetch for itself at priority
    // 10; until data comes, it reports one section with no rows.
    auto& page = show(description(kPageUrl));
    ASSERT_TRUE(page.tabLoadingView());
    EXPECT_EQ(timesQueued(kPageUrl), 1);
    EXPECT_EQ(session_.fetch.queued[0].priority, 10);
    EXPECT_EQ(page.numberOfSectionsInTableView(*page.tableView()), 1);
    EXPECT_EQ(page.numberOfRowsInSection(*page.tableView(), 0), 0);

    // Stands for the values of the form whose post produced this page; the test checks that the
    // host drops them once the answer arrives.
    host_->formModelForUrlString("http://service.test/quillet/form.cuid")->set("name", "Ann");
    auto arrived = description(kPageUrl, oneGroup({row(), row()}, {{"title", "Friends"}}));
    // Pointing the arriving data at the posting page tells the page which form to forget.
    arrived->_sourceUrl = platform::net::URL::parse("http://service.test/quillet/form.cuid");
    // Status 1 with data makes the page take the new description, drop the loading view, set its
    // title and reload its rows.
    announce(kPageUrl, 1, arrived, true);
    EXPECT_FALSE(page.tabLoadingView());
    EXPECT_EQ(page.currentUIDescription(), arrived.get());
    EXPECT_EQ(page.title(), "Friends");
    EXPECT_EQ(page.tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(host_->calls, (Calls{"loaded"}));
    EXPECT_FALSE(host_->existingFormModel("http://service.test/quillet/form.cuid"))
        << "the posted form's values are forgotten once the answer is in";
}

TEST_F(PageTest, WithoutAConnectionTheDialogLeadsBackAndAFailedRequestDropsThePage) {
    auto& page = show(description(kPageUrl), "progress");
    ASSERT_TRUE(page.progressIndicator());
    announce(kPageUrl, 0);
    // Status 0 takes the progress indicator away and puts up the no-connection dialog; button1 on
    // it reports the load as failed.
    EXPECT_FALSE(page.progressIndicator());
    EXPECT_EQ(host_->calls, (Calls{"dialog Internet Unavailable", "loaded"}));
    host_->dialogs.back()->press("button1");
    EXPECT_EQ(host_->calls.back(), "failed");

    host_->calls.clear();
    // Status 3 asks the host to reload its bar and reports the load as failed, with no dialog.
    announce(kPageUrl, 3);
    EXPECT_EQ(host_->calls, (Calls{"load bar", "failed"}));
}

TEST_F(PageTest, AnAnswerWithNothingReadableInItShowsTheFailureWhoseOKLeadsBack) {
    const struct {
        const char* name;
        std::function<void()> arrive;
    } cases[] = {
        {"an answer the library could not read", [this] { announce(kPageUrl, 1, description(kPageUrl)); }},
        {"an empty answer",
         [] {
             // The "fetch ended unanswered" notification carries only the URL, and the page
             // matches it against its own.
             platform::NotificationCenter::defaultCenter().postNotification(
                 quillet::kFetchEndedUnansweredNotification, nullptr,
                 Value(Value::Dictionary{{"url", kPageUrl}}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->calls.clear();
        auto& page = show(description(kPageUrl), "progress");
        c.arrive();
        EXPECT_FALSE(page.progressIndicator());
        ASSERT_TRUE(page.dialog());
        EXPECT_EQ(host_->calls.front(), "dialog Internet Unavailable");
        host_->dialogs.back()->press("button1");
        EXPECT_EQ(host_->calls.back(), "failed");
    }
    // Another page's empty answer is none of its business.
    host_->calls.clear();
    auto& page = show(description(kPageUrl));
    // Same notification for another URL: no dialog and no host call.
    platform::NotificationCenter::defaultCenter().postNotification(
        quillet::kFetchEndedUnansweredNotification, nullptr,
        Value(Value::Dictionary{{"url", "http://service.test/quillet/other.cuid"}}));
    EXPECT_FALSE(page.dialog());
    EXPECT_TRUE(host_->calls.empty());
}

TEST_F(PageTest, WithoutAProgressSkinTheNoConnectionDialogShowsOverThePlainLoadingView) {
    auto& page = show(description(kPageUrl));
    announce(kPageUrl, 0);
    EXPECT_TRUE(page.tabLoadingView());
    // With no progress skin there is no indicator to remove, so the dialog shows over the loading
    // view, which stays.
    EXPECT_TRUE(page.dialog());
}

TEST_F(PageTest, OtherStatusesAndOtherUrlsChangeNothing) {
    auto& page = show(description(kPageUrl));
    // Statuses 2 and 4 on a page without an activating row, and a notification for another URL,
    // must leave the page loading and the host untouched.
    announce(kPageUrl, 2);
    announce(kPageUrl, 4);
    // announce uses the page URL as the notification name, so this one reaches the page's
    // observer, which still checks the "url" in the info.
    platform::NotificationCenter::defaultCenter().postNotification(
        kPageUrl, nullptr,
        Value(Value::Dictionary{{"url", "http://service.test/quillet/other.cuid"}, {"status", 1}}));
    EXPECT_TRUE(page.tabLoadingView());
    EXPECT_TRUE(host_->calls.empty());
}

TEST_F(PageTest, ARedirectOpensItsLinkInsteadOfThePage) {
    show(description(kPageUrl));
    announce(kPageUrl, 1,
             description(kPageUrl, oneGroup({row({{"redirect", 1},
                                                  {"href", "http://service.test/quillet/next.cuid"},
                                                  {"flags", "no_stack_push"}})})));
    // A redirect row in arriving data replaces the page: it is never reported as loaded.
    EXPECT_FALSE(contains(host_->calls, "loaded"));
    runFor(0.01);
    // The link is pushed on the next pass. Its "no_stack_push" flag shows up as kind=0
    // nostack=YES.
    EXPECT_EQ(host_->calls,
              (Calls{"push http://service.test/quillet/next.cuid tab=(shown) kind=0 nostack=YES"}));
}

TEST_F(PageTest, ARedirectInDataAtHandIsOpenedOnTheNextPass) {
    show(description(kPageUrl,
                     oneGroup({row({{"redirect", 1}, {"href", "http://service.test/quillet/next.cuid"}})})));
    runFor(0.01);
    // Without flags the redirect is pushed as kind=1 nostack=NO.
    EXPECT_EQ(host_->calls.back(),
              "push http://service.test/quillet/next.cuid tab=(shown) kind=1 nostack=NO");
}

TEST_F(PageTest, AnActivatingPageRefreshesTheBarAndThePrefetchedTabsWhileTheNetworkIsThere) {
    auto data = oneGroup({row({{"href", "quillet://activateui"}, {"text", "Sign in"}})});
    show(description(kPageUrl, data));
    // For a page holding an activateui row, status 2 asks the session to prefetch the tabs and the
    // host to reload its bar.
    announce(kPageUrl, 2);
    EXPECT_EQ(session_.calls, (Calls{"prefetch tabs"}));
    EXPECT_EQ(host_->calls, (Calls{"load bar"}));
    // With reachability 0 the same status adds no call to either list.
    session_.reachability = 0;
    announce(kPageUrl, 2);
    EXPECT_EQ(session_.calls.size(), 1u);
    EXPECT_EQ(host_->calls.size(), 1u);
}

// Rows the device cannot serve.

TEST_F(PageTest, RowsTheDeviceCannotServeAreRemoved) {
    // Each case holds one row's extra keys and a setup of the device's abilities, and says whether
    // that row should survive loading.
    const struct {
        const char* what;
        Value::Dictionary element;
        std::function<void(testsupport::RecordingNavSession&)> device;
        bool kept;
    } cases[] = {
        {"plain row", {}, [](auto&) {}, true},
        {"library picker off", {{"formid", "imagesubmitlibrary"}}, [](auto&) {}, false},
        {"library picker on",
         {{"formid", "imagesubmitlibrary"}},
         [](auto& s) { s.pickerSources[0] = true; },
         true},
        {"camera on, album asked",
         {{"formid", "imagesubmitalbum"}},
         [](auto& s) { s.pickerSources[1] = true; },
         false},
        {"camera on", {{"formid", "imagesubmitcamera"}}, [](auto& s) { s.pickerSources[1] = true; }, true},
        {"contacts by text, no texts", {{"formid", "submitcontactsnumbers"}}, [](auto&) {}, false},
        {"contacts by text",
         {{"formid", "submitcontactsnumbers"}},
         [](auto& s) { s.smsSupported = true; },
         true},
        {"sign-in, no Game Center", {{"href", "quillet://gamecenterlogin"}}, [](auto&) {}, false},
        {"sign-in, signed out",
         {{"href", "quillet://gamecenterlogin"}},
         [](auto& s) { s.gameCenterEnabled = true; },
         true},
        {"sign-in, signed in",
         {{"href", "quillet://gamecenterlogin"}},
         [](auto& s) { s.gameCenterEnabled = s.gameCenterAuthenticated = true; },
         false},
        {"achievements, signed out",
         {{"href", "quillet://gamecenterachievements"}},
         [](auto& s) { s.gameCenterEnabled = true; },
         false},
        {"achievements, signed in",
         {{"href", "quillet://gamecenterachievements"}},
         [](auto& s) { s.gameCenterEnabled = s.gameCenterAuthenticated = true; },
         true},
        {"leaderboard, signed in",
         {{"href", "quillet://gamecenterleaderboards/best"}},
         [](auto& s) { s.gameCenterEnabled = s.gameCenterAuthenticated = true; },
         true},
        {"leaderboard, no Game Center", {{"href", "quillet://gamecenterleaderboards"}}, [](auto&) {}, false},
        {"unknown product", {{"productID", "gold"}}, [](auto&) {}, false},
        {"known product", {{"productID", "gold"}}, [](auto& s) { s.knownProducts = {"gold"}; }, true},
    };
    for (const auto& c : cases) {
        testsupport::RecordingNavSession device;
        c.device(device);
        // The second row, "last", always survives, so a removed first row leaves a count of 1 and
        // a kept one a count of 2.
        auto page = description(kPageUrl, oneGroup({row(c.element), row({{"text", "last"}})}));
        page_ = nullptr;
        show(page);
        EXPECT_EQ(page->itemsInGroup(0), c.kept ? 2 : 1) << c.what;
    }
}

TEST_F(PageTest, RemovalRunsOverEveryGroupUntilNothingIsLeftToRemove) {
    // Each group is x, y, a plain row, z. None of these products is known, so only the plain row
    // may be left. The adjacent x and y check that removing one row does not make the pass skip
    // its neighbour.
    Value::Array groups;
    for (int group = 0; group < 2; ++group)
        groups.push_back(
            Value::Dictionary{{"items", Value::Array{row({{"productID", "x"}}), row({{"productID", "y"}}),
                                                     row(), row({{"productID", "z"}})}}});
    auto page = description(kPageUrl, Value::Dictionary{{"groups", groups}});
    show(page);
    EXPECT_EQ(page->itemsInGroup(0), 1);
    EXPECT_EQ(page->itemsInGroup(1), 1);
}

// Cells, heights and the popover height.

TEST_F(PageTest, RowsAreAsHighAsTheirSkinsAndStretchyRowsAsTheirText) {
    // Text long enough to wrap over several lines in a stretchy row.
    const std::string longText(400, 'w');
    auto& page = show(description(
        kPageUrl, oneGroup({row(), Value(Value::Dictionary{{"type", "stretchy"}, {"text", "short"}}),
                            Value(Value::Dictionary{{"type", "stretchy"}, {"text", longText}}),
                            Value(Value::Dictionary{{"type", "no_such_skin"}})})));
    auto& table = *page.tableView();
    // A plain row is as high as its skin, 50.
    EXPECT_EQ(page.heightForRowAtIndexPath(table, {0, 0}), 50);
    // The skin's height, less its text item's, plus the height the text takes.
    const float shortHeight = page.heightForRowAtIndexPath(table, {0, 1});
    EXPECT_GT(shortHeight, 20);
    EXPECT_LT(shortHeight, 50);
    EXPECT_GT(page.heightForRowAtIndexPath(table, {0, 2}), 2 * shortHeight);
    // A type with no skin falls back to the table's default row height.
    EXPECT_EQ(page.heightForRowAtIndexPath(table, {0, 3}), table.rowHeight());

    EXPECT_TRUE(
        dynamic_cast<quillet::CCSkinnedTableViewCell*>(page.cellForRowAtIndexPath(table, {0, 0}).get()));
    auto unknown = page.cellForRowAtIndexPath(table, {0, 3});
    ASSERT_TRUE(unknown) << "a row without a skin still gets a cell";
    // A row of an unknown type still gets a cell, but not a skinned one.
    EXPECT_FALSE(dynamic_cast<quillet::CCSkinnedTableViewCell*>(unknown.get()));
}

// While there is no data, any index path still yields a cell and the table's default height.
TEST_F(PageTest, APageStillLoadingGivesEmptyCellsAndDefaultHeights) {
    auto& page = show(description(kPageUrl));
    EXPECT_TRUE(page.cellForRowAtIndexPath(*page.tableView(), {0, 0}));
    EXPECT_EQ(page.heightForRowAtIndexPath(*page.tableView(), {0, 0}), page.tableView()->rowHeight());
}

TEST_F(PageTest, TotalHeightFollowsTheIndicatorTheContentAndTheDialog) {
    auto& loading = show(description(kPageUrl), "progress");
    // A loading page is as high as its skinned indicator, 30, or 60 with a back bar, and 320 wide.
    EXPECT_EQ(loading.totalHeight(), 30) << "the skinned indicator's height, without a back bar";
    EXPECT_EQ(loading.contentSizeForViewInPopoverView().width, 320);
    EXPECT_EQ(show(description(kPageUrl), "progress", true).totalHeight(), 60) << "with a back bar";

    auto& shown = show(description(kPageUrl, oneGroup({row(), row()})));
    // With a content size of zero, the height is taken from the first section's rectangle.
    shown.tableView()->setContentSize({0, 0});
    EXPECT_EQ(shown.totalHeight(), shown.tableView()->rectForSection(0).size.height);
    EXPECT_EQ(shown.tableView()->contentSize().width, 320);
    shown.tableView()->setContentSize({320, 10});
    // A content 10 high is raised to the minimum of 45.
    EXPECT_EQ(shown.totalHeight(), 45) << "a non-empty content is at least 45 high";
    shown.displayDialogWithUiDescription(quillet::CCTheming::uiDescriptionForNoConnection(), nullptr);
    // While a dialog is up, the height becomes 320 so the dialog fits.
    EXPECT_EQ(shown.totalHeight(), 320) << "a dialog needs room";
}

TEST_F(PageTest, TheBackBarLeadsBack) {
    auto& page = show(description(kPageUrl, oneGroup({row()})), "progress", true);
    // Asking for the back bar puts a "back_bar" element ahead of the page's rows as item 0.
    ASSERT_EQ(page.currentUIDescription()->elementTypeForItem(0, 0), "back_bar");
    auto cell = page.cellForRowAtIndexPath(*page.tableView(), {0, 0});
    auto* bar = dynamic_cast<quillet::CCSkinnedTableViewCell*>(cell.get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->skinnedView()->delegate(), &page);
    // The bar's skinned view reports to the page, and its "backbutton" makes the host go back.
    page.skinnedViewButtonPressed(*bar->skinnedView(), "backbutton", "button", std::nullopt);
    EXPECT_EQ(host_->calls.back(), "back");
}

TEST_F(PageTest, SwipesOverATabletPageGoBack) {
    auto& page = show(description(kPageUrl, oneGroup({row()})));
    Calls asked;
    // On the default device the table gets two swipe recognizers of its own besides any the table
    // view already has. Each one leads to a pop on the host, and this loop records which.
    for (auto& recognizer : page.tableView()->gestureRecognizers()) {
        auto* swipe = dynamic_cast<platform::ui::SwipeGestureRecognizer*>(recognizer.get());
        if (!swipe) continue;  // the table's own
        host_->calls.clear();
        page.handleSwipeGesture(*swipe);
        asked.push_back(std::to_string(swipe->direction()) + ": " + host_->calls.at(0));
    }
    // Direction 2 asks for pop 5 and direction 1 for pop 4, in the order the recognizers were
    // added.
    EXPECT_EQ(asked, (Calls{"2: pop 5", "1: pop 4"}));

    platform::DeviceProfile phone;
    phone.idiom = platform::UserInterfaceIdiom::Phone;
    // Switches the device to a phone and keeps the old profile; EXPECT does not return early, so
    // the profile is always restored below.
    const platform::DeviceProfile previous = platform::Device::setCurrent(phone);
    const auto& phoneRecognizers = show(description(kPageUrl)).tableView()->gestureRecognizers();
    EXPECT_TRUE(std::none_of(phoneRecognizers.begin(), phoneRecognizers.end(), [](const auto& recognizer) {
        return dynamic_cast<platform::ui::SwipeGestureRecognizer*>(recognizer.get());
    })) << "no swipes on a phone";
    platform::Device::setCurrent(previous);
}

// The refresh of mutable pages.

TEST_F(PageTest, AMutablePageIsFetchedAgainOnceASecondLater) {
    show(description(kPageUrl, oneGroup({row()}, {{"cache", "mutable"}})));
    // At 0.99 s nothing is queued. The refresh fires at 1.0 s, at priority 10, and only once: five
    // more seconds add nothing.
    runFor(0.99);
    EXPECT_EQ(timesQueued(kPageUrl), 0);
    runFor(0.01);
    EXPECT_EQ(timesQueued(kPageUrl), 1);
    EXPECT_EQ(session_.fetch.queued.back().priority, 10);
    runFor(5);
    EXPECT_EQ(timesQueued(kPageUrl), 1);
}

TEST_F(PageTest, OpeningALinkCancelsThePendingRefresh) {
    auto& page = show(description(
        kPageUrl, oneGroup({row({{"href", "http://service.test/quillet/a.cuid"}})}, {{"cache", "mutable"}})));
    EXPECT_TRUE(page.isRefreshPending());
    // Selecting a row that opens a link cancels the pending refresh, so nothing is queued even
    // after two seconds.
    select(0);
    EXPECT_FALSE(page.isRefreshPending());
    runFor(2);
    EXPECT_EQ(timesQueued(kPageUrl), 0);
}

TEST_F(PageTest, CacheWordsUpdateThePlayerAndTheSignIn) {
    show(description(kPageUrl, oneGroup({row()}, {{"cache", "update_user_data switched_user"}})));
    // Each cache word turns into its own session call, in the order the words appear.
    EXPECT_EQ(session_.calls, (Calls{"update player", "user switched"}));
}

// Prefetching, the dialog and the splash banner.

constexpr const char* kBanner = "http://service.test/quillet/banner.png";

TEST_F(PageTest, BannerImagesArePrefetchedWhenTheHostAsks) {
    auto& page = show(
        description(kPageUrl, oneGroup({Value(Value::Dictionary{{"type", "banner"}, {"image", kBanner}})})));
    // The check for banners runs on the next pass, so turning prefetching on before runFor(0) is
    // in time.
    page.setPrefetchImageUrls(true);  // before the check, which waits for the next pass
    runFor(0);
    ASSERT_EQ(timesQueued(kBanner), 1);
    // Banner images are queued at priority 400. Once the image arrives, the host is told the
    // prefetch is loaded.
    EXPECT_EQ(session_.fetch.queued.back().priority, 400);
    announce(kBanner, 1);
    EXPECT_EQ(host_->calls, (Calls{"prefetch loaded"}));

    host_->calls.clear();
    show(description(kPageUrl, oneGroup({Value(Value::Dictionary{{"type", "row"}})})))
        .setPrefetchImageUrls(true);
    runFor(0);
    // Asked to prefetch but with no banner on the page, the host hears "no prefetch".
    EXPECT_EQ(host_->calls, (Calls{"no prefetch"}));

    host_->calls.clear();
    show(description(kPageUrl, oneGroup({Value(Value::Dictionary{{"type", "row"}})})));
    runFor(0);
    // Not asked, the page says nothing to the host about prefetching.
    EXPECT_TRUE(host_->calls.empty()) << "only when asked";
}

TEST_F(PageTest, APageTakesItsDialogAlongWhenItGoes) {
    auto& page = show(description(kPageUrl));
    announce(kPageUrl, 0);
    ASSERT_EQ(host_->dialogs.size(), 1u);
    EXPECT_EQ(page.dialog(), host_->dialogs[0].get());
    // Releasing the page must remove the dialog it put up on the host.
    page_->willDealloc();
    page_ = nullptr;
    EXPECT_TRUE(host_->dialogs[0]->removed);
}

TEST_F(PageTest, TheSplashBannerIsQueuedForThePermanentCache) {
    host_->requestSplashScreenBanner();
    ASSERT_EQ(session_.fetch.queued.size(), 1u);
    EXPECT_EQ(session_.fetch.queued[0].url, "http://service.test/quillet/advert_global.img");
    EXPECT_EQ(session_.fetch.queued[0].priority, 10);
    // The splash banner is one fetch at priority 10, flagged for the permanent cache.
    EXPECT_TRUE(session_.fetch.queued[0].data->_placeInPermanentCache);
}

}  // namespace
}  // namespace pagestest
