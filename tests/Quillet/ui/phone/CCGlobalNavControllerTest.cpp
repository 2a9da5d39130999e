/*
 * Drives the phone host, CCGlobalNavController, through the PhoneTest fixture. Each test builds a
 * host with open(), acts on it through pushes, presses at points, posted notifications or delegate
 * calls, and lets slides and timers play out with run(seconds) before checking. Frames are
 * compared as rounded strings, and the shown page is read through shownPage(). Pages asked for are
 * read from the recording session's call log and fetch queue. Cases cover layout per orientation,
 * push kinds, history and back, tabs, the keyboard, command answers, the bar's description, the
 * composer, picture upload, push notices and social page changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "platform/ui/Image.h"
#include "tests/Quillet/ui/phone/PhoneFixture.h"
#include "tests/support/RoundedGeometry.h"

namespace phonetest {
namespace {

using platform::NSStringFromCGRect;
using platform::Value;
using quillet::CCGlobalNavController;
using testsupport::roundedRect;

// Frames are compared as the text roundedRect makes of them, so expected values read as {{x, y},
// {w, h}}.
std::string frameOf(platform::ui::View* view) { return roundedRect(view->frame()); }

TEST_F(PhoneTest, TheHostFillsTheScreenWithThePageBesideTheBarOfItsOrientation) {
    struct Case {
        int orientation;
        std::string bounds, portraitBar, landscapeBar, page;
        bool landscapeShown;
    };
    // Orientation 1 is portrait and 3 landscape. In portrait the bar takes the 160 points under
    // the 320-high page (320 + 160 = 480). In landscape the bar is a 160-wide column and the page
    // starts at x 160, so 160 + 320 fills the 480-wide bounds. Both bars keep their frames
    // whichever one is hidden.
    const std::vector<Case> cases{
        {1, "{{0, 0}, {320, 480}}", "{{0, 320}, {320, 160}}", "{{0, 0}, {160, 320}}", "{{0, 0}, {320, 320}}",
         false},
        {3, "{{0, 0}, {480, 320}}", "{{0, 320}, {320, 160}}", "{{0, 0}, {160, 320}}",
         "{{160, 0}, {320, 320}}", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.orientation);
        // The orientation is set before open(), so the host is laid out for it from the start.
        session().setCurrentDeviceOrientation(test.orientation);
        CCGlobalNavController& host = open();
        EXPECT_EQ(roundedRect(host.view()->bounds()), test.bounds);
        // Turned or not, the host covers the 320 x 480 window.
        EXPECT_EQ(frameOf(host.view()), "{{0, 0}, {320, 480}}");
        EXPECT_EQ(frameOf(host.portraitNavBarView()), test.portraitBar);
        EXPECT_EQ(frameOf(host.landscapeNavBarView()), test.landscapeBar);
        EXPECT_EQ(host.landscapeNavBarView()->isHidden(), !test.landscapeShown);
        EXPECT_EQ(host.portraitNavBarView()->isHidden(), test.landscapeShown);
        ASSERT_NE(host.primaryViewController(), nullptr);
        EXPECT_EQ(frameOf(host.primaryViewController()->view()), test.page);
        EXPECT_EQ(shownPage(), url("profile.cuid"));
        EXPECT_TRUE(host.isFirstPageOfSession());
        // Taken off the window before the next case opens another host.
        host.view()->removeFromSuperview();
    }
}

// Kind 0 swaps at once with no incoming page; 1 starts the page one width to the right, 2 one page
// height below, 3 one width to the left, 4 is the reveal, and 9 starts where 1 does. In landscape
// every start is shifted by the 160-point column, so kind 1 starts at x 480 rather than 320.
TEST_F(PhoneTest, EachPushKindStartsThePageInItsPlaceAndEndsWithItShown) {
    struct Case {
        int orientation, kind;
        std::string before, moving;
    };
    // The reveal puts the new page beneath at once and slides the shown one out to the right.
    const std::vector<Case> cases{
        {1, 0, "{{0, 0}, {320, 320}}", ""},
        {1, 1, "{{320, 0}, {320, 320}}", "incoming"},
        {1, 2, "{{0, 320}, {320, 320}}", "incoming"},
        {1, 3, "{{-320, 0}, {320, 320}}", "incoming"},
        {1, 4, "{{0, 0}, {320, 320}}", "shown"},
        {1, 9, "{{320, 0}, {320, 320}}", "incoming"},
        {3, 0, "{{160, 0}, {320, 320}}", ""},
        {3, 1, "{{480, 0}, {320, 320}}", "incoming"},
        {3, 2, "{{160, 320}, {320, 320}}", "incoming"},
        {3, 3, "{{-160, 0}, {320, 320}}", "incoming"},
        {3, 4, "{{160, 0}, {320, 320}}", "shown"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.orientation) + " kind " + std::to_string(test.kind));
        session().setCurrentDeviceOrientation(test.orientation);
        CCGlobalNavController& host = open();
        // Held by a Ref so the first page's view stays reachable after the slide takes it off the
        // host.
        const platform::Ref<quillet::CCGenericTableViewController> first(host.primaryViewController());
        // The last argument is false here, so the page is added to the history; true makes it take
        // the top page's place.
        host.pushView(serve("second.cuid").get(), std::nullopt, test.kind, false);
        const std::string pageFrame =
            test.orientation == 1 ? "{{0, 0}, {320, 320}}" : "{{160, 0}, {320, 320}}";
        if (test.moving.empty()) {
            EXPECT_EQ(host.incomingViewController(), nullptr);
        } else {
            ASSERT_NE(host.incomingViewController(), nullptr);
            platform::ui::View* incoming = host.incomingViewController()->view();
            const auto& siblings = host.view()->subviews();
            const auto at = [&](platform::ui::View* view) {
                // A view's index among the host's subviews is its stacking order; a lower index
                // lies beneath.
                return std::find(siblings.begin(), siblings.end(), view) - siblings.begin();
            };
            // Only the reveal, kind 4, puts the incoming page below the shown one.
            EXPECT_EQ(at(incoming) < at(first->view()), test.kind == 4) << "beneath the shown page";
            // The model takes the animation's end at once; the start is what the screen shows first.
            platform::ui::View* moving = test.moving == "incoming" ? incoming : first->view();
            // For kind 4 the moving view is the shown page, whose frame already reads the reveal's
            // end rect; for the other kinds the incoming page already reads the page frame.
            EXPECT_EQ(frameOf(moving), test.moving == "incoming"
                                           ? pageFrame
                                           : NSStringFromCGRect(CCGlobalNavController::rectForAfterAnimation(
                                                 4, test.orientation == 3)));
            // The start rect comes from the static rectForBeforeAnimation and is checked against
            // the table, since the model no longer holds it.
            EXPECT_EQ(NSStringFromCGRect(
                          CCGlobalNavController::rectForBeforeAnimation(test.kind, test.orientation == 3)),
                      test.before);
            EXPECT_EQ(shownPage(), url("profile.cuid")) << "the first page stays until the slide ends";
            // Half a second lets the slide end and the incoming page take over.
            run(0.5);
            EXPECT_EQ(host.incomingViewController(), nullptr);
        }
        EXPECT_EQ(shownPage(), url("second.cuid"));
        EXPECT_EQ(frameOf(host.primaryViewController()->view()), pageFrame);
        // Once the new page is shown, the old page's view is off the host.
        EXPECT_EQ(first->view()->superview(), nullptr);
        // The bars stay on top of every page.
        EXPECT_EQ(host.view()->subviews().back().get(), host.landscapeNavBarView());
        host.view()->removeFromSuperview();
    }
}

// Two kind-1 pushes come before the first slide ends: a.cuid never shows, yet the history count
// rises by two, to 3.
TEST_F(PhoneTest, APushDuringASlideDropsThePageOnItsWayAndOnlyTheLastTakesOver) {
    CCGlobalNavController& host = open();
    host.pushView(serve("a.cuid").get(), std::nullopt, 1, false);
    host.pushView(serve("b.cuid").get(), std::nullopt, 1, false);
    EXPECT_EQ(shownPage(), url("profile.cuid"));
    run(0.5);
    EXPECT_EQ(shownPage(), url("b.cuid"));
    EXPECT_EQ(host.incomingViewController(), nullptr);
    EXPECT_EQ(host.urlHistoryCount(), 3);
}

// Back is disabled while the history holds one page. The profile's table is scrolled to 42 before
// leaving, and back shows it at 42 again, so the page comes back with its scroll position.
TEST_F(PhoneTest, TheHistoryEnablesBackFromTheSecondPageAndBackRevealsThePageBefore) {
    CCGlobalNavController& host = open();
    EXPECT_EQ(host.urlHistoryCount(), 1);
    EXPECT_TRUE(host.isBackButtonDisabled());
    host.primaryViewController()->tableView()->setContentOffset({0, 42});

    // Passing a tab id presses that tab in both bars.
    host.pushView(serve("second.cuid").get(), std::string("leaderboardtab"), 1, false);
    run(0.5);
    EXPECT_EQ(host.urlHistoryCount(), 2);
    EXPECT_FALSE(host.isBackButtonDisabled());
    EXPECT_FALSE(host.isFirstPageOfSession());
    EXPECT_EQ(host.portraitNavBarView()->depressedButton(), "leaderboardtab");
    EXPECT_EQ(host.landscapeNavBarView()->depressedButton(), "leaderboardtab");

    press({30, 20});  // back
    ASSERT_NE(host.incomingViewController(), nullptr) << "the reveal slides";
    run(0.5);
    EXPECT_EQ(shownPage(), url("profile.cuid"));
    EXPECT_EQ(host.urlHistoryCount(), 1);
    EXPECT_TRUE(host.isBackButtonDisabled());
    EXPECT_FLOAT_EQ(host.primaryViewController()->tableView()->contentOffset().y, 42);

    // With one page and the global bar, back does nothing.
    press({30, 20});
    run(0.5);
    EXPECT_EQ(shownPage(), url("profile.cuid"));
    // Back with nothing to go back to leaves the game active too.
    EXPECT_EQ(game_.deactivated, 0);
}

// With true as the last argument, the page replaces the top one, so the history stays at 1, and a
// tab id the bar lacks leaves the pressed tab as it was. Leaving global navigation for the basic
// bar shows the logout page with back enabled, and there an unknown tab falls back to splashtab.
TEST_F(PhoneTest, APageInPlaceOfTheTopOneAndATabTheBarLacks) {
    CCGlobalNavController& host = open();
    host.pushView(serve("second.cuid").get(), std::string("nosuchtab"), 0, true);
    EXPECT_EQ(host.urlHistoryCount(), 1);
    EXPECT_EQ(shownPage(), url("second.cuid"));
    EXPECT_EQ(host.portraitNavBarView()->depressedButton(), "profiletab");
    host.activateBasicNavUiWithTab(false);
    EXPECT_FALSE(host.isGlobalNavigation());
    EXPECT_EQ(shownPage(), url("logout"));
    EXPECT_FALSE(host.isBackButtonDisabled());
    host.pushView(serve("third.cuid").get(), std::string("nosuchtab"), 0, false);
    EXPECT_EQ(host.portraitNavBarView()->depressedButton(), "splashtab");
}

TEST_F(PhoneTest, TabPressesOpenTheTabsRootOnlyWhenItIsNotShown) {
    CCGlobalNavController& host = open();
    const quillet::CCGenericTableViewController* first = host.primaryViewController();
    press({160, 100});  // leaderboard
    run(0.5);
    EXPECT_EQ(host.selectedTabId(), "leaderboardtab");
    EXPECT_EQ(shownPage(), url("leaderboard.cuid"));
    EXPECT_NE(host.primaryViewController(), first);

    // Again on its root page: nothing.
    const quillet::CCGenericTableViewController* root = host.primaryViewController();
    press({160, 100});
    run(0.5);
    EXPECT_EQ(host.primaryViewController(), root);

    // Deeper in the tab: the root again, with an empty history and no form values.
    host.pushView(serve("second.cuid").get(), std::nullopt, 1, false);
    run(0.5);
    // A value typed into second.cuid's form goes with the history when the tab's root is opened
    // again.
    host.formModelForUrlString(url("second.cuid"))->set("name", "typed");
    press({160, 100});
    // After a hundredth of a second the slide has begun but not ended.
    run(0.01);
    EXPECT_NE(host.incomingViewController(), nullptr) << "it slides";
    run(0.5);
    EXPECT_EQ(shownPage(), url("leaderboard.cuid"));
    EXPECT_EQ(host.urlHistoryCount(), 1);
    EXPECT_EQ(host.existingFormModel(url("second.cuid")), nullptr);
}

TEST_F(PhoneTest, TwoQuickTabPressesOpenOnePage) {
    CCGlobalNavController& host = open();
    press({160, 100});  // leaderboard
    press({270, 100});  // challenges, before the first page opened
    run(0.5);
    // The second press came while the first tab's page was still on its way, so it was ignored.
    EXPECT_EQ(host.selectedTabId(), "leaderboardtab");
    EXPECT_EQ(shownPage(), url("leaderboard.cuid"));
    EXPECT_EQ(host.urlHistoryCount(), 1);
    // Once it opened, the bar takes presses again.
    press({270, 100});
    run(0.5);
    EXPECT_EQ(shownPage(), url("challenges.cuid"));
}

TEST_F(PhoneTest, ALandscapeTabPressSlidesInFromTheLeft) {
    session().setCurrentDeviceOrientation(3);
    CCGlobalNavController& host = open();
    press({80, 170});  // leaderboard, in the column
    // A hundredth of a second in, the slide has started and the tab is already selected.
    run(0.01);
    ASSERT_NE(host.incomingViewController(), nullptr);
    EXPECT_EQ(host.selectedTabId(), "leaderboardtab");
    run(0.5);
    EXPECT_EQ(shownPage(), url("leaderboard.cuid"));
}

// The keyboard takes 55 points off the portrait page (320 to 265) and 161 off the landscape one
// (320 to 159); the page keeps its x, so in landscape it still starts at 160.
TEST_F(PhoneTest, TheKeyboardShortensThePageInEitherOrientation) {
    CCGlobalNavController& host = open();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotification(quillet::kKeyboardWillAppearNotification, nullptr);
    EXPECT_TRUE(host.isKeyboardOut());
    EXPECT_EQ(frameOf(host.primaryViewController()->view()), "{{0, 0}, {320, 265}}");

    // Turning with the keyboard out lays the page out at the shortened height of the new
    // orientation.
    turn(3);
    EXPECT_EQ(roundedRect(host.view()->bounds()), "{{0, 0}, {480, 320}}");
    EXPECT_EQ(frameOf(host.view()), "{{0, 0}, {320, 480}}");
    EXPECT_FALSE(host.landscapeNavBarView()->isHidden());
    EXPECT_TRUE(host.portraitNavBarView()->isHidden());
    EXPECT_EQ(frameOf(host.primaryViewController()->view()), "{{160, 0}, {320, 159}}");

    center.postNotification(quillet::kKeyboardWillDisappearNotification, nullptr);
    EXPECT_EQ(frameOf(host.primaryViewController()->view()), "{{160, 0}, {320, 320}}");
    // The keyboard comes back before the turn to portrait, so the page is short again there.
    center.postNotification(quillet::kKeyboardWillAppearNotification, nullptr);
    turn(1);
    EXPECT_EQ(frameOf(host.primaryViewController()->view()), "{{0, 0}, {320, 265}}");
    EXPECT_TRUE(host.landscapeNavBarView()->isHidden());
    EXPECT_EQ(roundedRect(host.view()->bounds()), "{{0, 0}, {320, 480}}");
}

/// The fetch manager's notification for a URL, as it posts it.
void postFetched(const std::string& url, int status = 1) {
    // The notification is named by the URL and carries the URL and a status, which is 1 unless
    // given.
    platform::NotificationCenter::defaultCenter().postNotification(
        url, nullptr, Value::Dictionary{{"url", url}, {"status", status}});
}

TEST_F(PhoneTest, CommandAnswersStartWhatTheyAsk) {
    CCGlobalNavController& host = open();
    // A challenge start answered with no data is confirmed; with data it is not.
    for (const bool withData : {false, true}) {
        const auto answer = serve(withData ? "start_b" : "start_a");
        // start_a is served with its main data removed; start_b keeps its data.
        if (!withData) answer->_mainDataDictionary.reset();
        host.setStartChallengeUrl(answer->_url);
        postFetched(answer->_url->absoluteString());
        // The count is 1 after both rounds, so only the dataless answer started a challenge.
        EXPECT_EQ(game_.challengesStarted, withData ? 1 : 1);
        // Either way, the host forgets the URL once its answer arrives.
        EXPECT_FALSE(host.startChallengeUrl());
    }
    // The currency page's answer leads to the affiliate redirect.
    const auto earn = serve("earn", {{"quillet-affiliate", "http://127.0.0.1:9/click"}});
    host.setEarnVCRedirectUrl(earn->_url);
    postFetched(earn->_url->absoluteString());
    // The redirect page is made once the earn URL's answer arrives, and the URL is then forgotten.
    EXPECT_NE(host.redirectViewController(), nullptr);
    EXPECT_FALSE(host.earnVCRedirectUrl());
    // The message page's answer opens the composer with its text and recipients.
    const auto sms = serve(
        "sms", {{"createsms",
                 Value::Dictionary{{"sms-text", "Join me"}, {"recipients", Value::Array{"555", "556"}}}}});
    host.setCreateSmsUrl(sms->_url);
    postFetched(sms->_url->absoluteString());
    // The composer takes its text and recipient list from the answer's createsms entry.
    ASSERT_NE(host.smsViewController(), nullptr);
    EXPECT_EQ(host.smsViewController()->smsBody(), "Join me");
    EXPECT_EQ(host.smsViewController()->smsRecipients(), (std::vector<std::string>{"555", "556"}));
}

TEST_F(PhoneTest, TheBarsOwnDescriptionFillsBothBarsAlsoWhenTheNotificationNamesNoURL) {
    CCGlobalNavController& host = open();
    ASSERT_NE(host.currentUIDescription(), nullptr);
    const std::string barUrl = url("globalnav.cuid");
    EXPECT_EQ(host.currentUIDescription()->_url->absoluteString(), barUrl);
    ASSERT_FALSE(navSession_.fetch.queued.empty());
    // Opening asks for the bar's description at priority 1.
    EXPECT_EQ(navSession_.fetch.queued.back().priority, 1);

    serve("globalnav.cuid", {{"uidata", Value::Dictionary{{"type", "globalnav"}, {"badge", "3"}}}});
    // The notification carries only a status and no url entry. Both bars still read the badge from
    // the served uidata, matched by the notification's name.
    platform::NotificationCenter::defaultCenter().postNotification(barUrl, nullptr,
                                                                   Value::Dictionary{{"status", 1}});
    EXPECT_EQ(host.portraitNavBarView()->uiElement()["badge"].stringValue(), "3");
    EXPECT_EQ(host.landscapeNavBarView()->uiElement()["badge"].stringValue(), "3");
    // A refresh then goes at the low priority.
    host.loadUiDescription();
    EXPECT_EQ(navSession_.fetch.queued.back().priority, 400);
}

TEST_F(PhoneTest, AComposerResultPostsContactsOnlyWithASentMessage) {
    // The session's contacts are what gets posted with a sent message.
    navSession_.contacts = Value::Array{Value::Dictionary{{"name", "Ann"}, {"phone", "555"}}};
    CCGlobalNavController& host = open();
    // The createsms entry names the page to show after the composer, along with a form id.
    serve("invite.cuid", {{"createsms", Value::Dictionary{{"sms-redirect-url", url("sent.cuid")},
                                                          {"formId", "submitcontactsnumbers"}}}});
    host.pushView(quillet::CCNavControllerBase::pageForUrl(url("invite.cuid")).get(), std::nullopt, 0, false);
    struct Case {
        int result;
        bool contacts;
    };
    // Each round shows sent.cuid in place of the page, so the history count holds. Results 0 and 2
    // post no contacts; only result 1 posts them.
    for (const Case& test : {Case{0, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(test.result);
        host.initiateSendSMSMessage(std::string("Join me"), {"555"});
        ASSERT_NE(host.smsViewController(), nullptr);
        const int pages = host.urlHistoryCount();
        host.SMSCompletedWithResult(test.result);
        EXPECT_EQ(host.smsViewController(), nullptr);
        EXPECT_EQ(host.urlHistoryCount(), pages) << "in place of the page";
        quillet::CCUIDescription* posted = host.currentDisplayedUiDescription();
        ASSERT_NE(posted, nullptr);
        EXPECT_EQ(posted->_url->absoluteString(), url("sent.cuid"));
        // The post body is parsed as JSON; a missing or unparsable body gives a default Value.
        const Value body = quillet::JSONValue(posted->_postData.value_or("")).value_or(Value());
        EXPECT_EQ(body["smsSent"]["result"].intValue(), test.result);
        const Value& recipients = body["smsSent"]["recipients"];
        ASSERT_TRUE(recipients.isArray());
        EXPECT_EQ(recipients.asArray().front().stringValue(), "555");
        EXPECT_EQ(body["contacts"].isArray(), test.contacts);
        // The next message starts from the page that asked for it.
        host.pushView(quillet::CCNavControllerBase::pageForUrl(url("invite.cuid")).get(), std::nullopt, 0,
                      true);
    }
}

/// A picture of one grey level.
platform::Ref<platform::ui::Image> picture(unsigned width, unsigned height, std::uint8_t grey) {
    // Every byte of the raster, alpha included, is set to the grey level.
    platform::ImageRaster raster;
    EXPECT_TRUE(raster.allocate(width, height));
    std::fill_n(raster.rgba.get(), raster.byteCount(), grey);
    return platform::Ref<platform::ui::Image>(
        platform::ui::Image::imageWithCGImage(platform::Image::imageWithRaster(std::move(raster))));
}

TEST_F(PhoneTest, APickedPictureGoesUpAsASmallSquareJpegAndTheUnderlayGoesAfterTwoSeconds) {
    // The host is in landscape, yet the underlay covers the whole 320 x 480 window and sits on the
    // window itself, not on the host.
    session().setCurrentDeviceOrientation(3);
    CCGlobalNavController& host = open();
    host.initiateImagePickerWithType(0, url("upload"), platform::CGRectZero, nullptr);
    ASSERT_NE(host.imagePickerUnderlay(), nullptr);
    EXPECT_EQ(frameOf(host.imagePickerUnderlay()->view()), "{{0, 0}, {320, 480}}");
    EXPECT_EQ(host.imagePickerUnderlay()->view()->superview(), window_.get());

    // The picker is up on the next turn; the player picks an edited picture (grey) of a black one.
    run(0);
    auto* picker =
        dynamic_cast<platform::ui::ImagePickerController*>(host.imagePickerUnderlay()->modalViewController());
    ASSERT_NE(picker, nullptr);
    // The 300 x 200 picture is handed over first and the 40 x 40 one second.
    picker->delegate()->imagePickerControllerDidFinishPickingMedia(
        *picker, {picture(300, 200, 200), picture(40, 40, 0)});
    ASSERT_FALSE(navSession_.fetch.queued.empty());
    const auto& post = navSession_.fetch.queued.back();
    EXPECT_EQ(post.url, url("upload"));
    EXPECT_EQ(navSession_.calls.back(), "post " + url("upload"));
    const std::string& bytes = *post.data->_postData;
    platform::ui::Image* sent = platform::ui::Image::imageWithData(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(sent, nullptr);
    // The upload comes out 114 x 114, here from a 300 x 200 picture.
    EXPECT_EQ(sent->size().width, 114);
    EXPECT_EQ(sent->size().height, 114);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << "a JPEG";
    EXPECT_EQ(shownPage(), url("upload"));
    EXPECT_EQ(host.urlHistoryCount(), 1) << "in place of the page";

    // Its first byte is 200, the grey of the first picture, not the 0 of the second.
    EXPECT_FLOAT_EQ(sent->CGImage()->raster().rgba[0], 200);
    // The underlay stays two seconds after the pick.
    run(1.99);
    EXPECT_NE(host.imagePickerUnderlay(), nullptr);
    // Between 1.99 and 2.01 seconds the two seconds pass and the underlay is gone.
    run(0.02);
    EXPECT_EQ(host.imagePickerUnderlay(), nullptr);
}

// (200, 160) is the panel's dismissing button and (60, 160) its OK; only OK opens challenges.cuid.
// The run(1) before the touch lets the dialog come up, and the one after lets it go.
TEST_F(PhoneTest, ThePushNoticeOpensItsPageOnItsTabOnlyWhenAnsweredOK) {
    CCGlobalNavController& host = open();
    for (const auto& [button, opens] :
         std::vector<std::pair<platform::CGPoint, bool>>{{{200, 160}, false}, {{60, 160}, true}}) {
        host.displayIncomingPushNotice("A challenge", url("challenges.cuid"), "challengestab");
        ASSERT_NE(host.pushNoticeDialog(), nullptr);
        run(1);
        host.pushNoticeDialog()->panel()->touchAtPoint(button);
        run(1);
        EXPECT_EQ(host.pushNoticeDialog(), nullptr);
        EXPECT_EQ(shownPage(), opens ? url("challenges.cuid") : url("profile.cuid"));
    }
    // After the OK round, the challenges tab is the one pressed in the bar.
    EXPECT_EQ(host.portraitNavBarView()->depressedButton(), "challengestab");
}

TEST_F(PhoneTest, SocialPageChangesShowTheirPageInPlaceOfTheShownOne) {
    // A refresh shows the page afresh (its cached copy dropped, once); a signed-in user's page is
    // fetched first, since it tells the service of the new link. None adds to the history.
    const std::string settings = url("twitter_settings.cuid");
    const std::string signedIn = url("facebook_settings.cuid?facebooktoken=t");
    serve("twitter_settings.cuid");
    serve("facebook_settings.cuid?facebooktoken=t");
    const struct {
        const char* name;
        void (*change)(CCGlobalNavController&, const std::string&);
        std::string url;
        std::string shown;
        bool dropped;
    } cases[] = {
        {"Facebook refresh: the shown page again",
         [](CCGlobalNavController& host, const std::string&) { host.facebookSessionRequiredPageRefresh(); },
         "", url("profile.cuid"), true},
        {"Twitter refresh: the settings page",
         [](CCGlobalNavController& host, const std::string&) { host.twitterSessionRequiredPageRefresh(); },
         "", settings, true},
        {"Facebook user page",
         [](CCGlobalNavController& host, const std::string& page) { host.facebookUserLogin(page); }, signedIn,
         signedIn, false},
        {"Twitter user page",
         [](CCGlobalNavController& host, const std::string& page) { host.twitterUserLogin(page); }, settings,
         settings, false},
    };
    // Each case opens a new host and clears the call log and fetch queue, so the checks see only
    // the change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCGlobalNavController& host = open();
        const int history = host.urlHistoryCount();
        navSession_.calls.clear();
        navSession_.fetch.queued.clear();
        c.change(host, c.url);
        run(1);
        EXPECT_EQ(shownPage(), c.shown);
        // A refresh drops the cached copy of the shown page exactly once; a user page drops none.
        EXPECT_EQ(std::count(navSession_.calls.begin(), navSession_.calls.end(), "drop " + c.shown),
                  c.dropped ? 1 : 0);
        // The shown page is asked for at priority 10 whichever way it came in.
        EXPECT_TRUE(
            std::any_of(navSession_.fetch.queued.begin(), navSession_.fetch.queued.end(),
                        [&](const auto& entry) { return entry.url == c.shown && entry.priority == 10; }));
        EXPECT_EQ(host.urlHistoryCount(), history);
        host.view()->removeFromSuperview();
        // Clearing host_ lets go of the fixture's hold on this host before the next case opens
        // one.
        host_ = nullptr;
        run(1);
    }
}

}  // namespace
}  // namespace phonetest
