/*
 * Drives the session's Twitter sign-in through the fixture's scripted web view and fake OAuth
 * provider. Each test checks what the window shows, what the recording host is told and which
 * token ends up saved. The success tests follow the dialog from the dimmed layer to the host's
 * settings page, or to the PIN page and a typed PIN. The failure table covers the ways a sign-in
 * can end badly, and each one must leave exactly one bare refresh call, no controller, no layer
 * and a signed-out saved token. All waiting goes through runUntil, run and waitForHostCalls, which
 * turn the run loop so the controller's later steps can take place.
 */
#include <gtest/gtest.h>

#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "TwitterFixture.h"
#include "platform/ui/ActivityIndicatorView.h"

namespace testsupport {
namespace {

using quillet::TwitterDialogController;

// Adds helpers that read what the sign-in put on the window and reach the dialog controller
// through the client.
class TwitterSignInTest : public TwitterFixture {
protected:
    /// The dimmed layer or dialog on the window: what the sign-in put there.
    std::size_t shownLayers() const { return window_->subviews().size(); }
    // Null once the sign-in has ended and the client has dropped its controller, so tests compare
    // it with nullptr to see the end.
    TwitterDialogController* controller() const { return client()._dialogController(); }
    /// Waits for the dialog to say why the sign-in could not start, then closes it; nothing is
    /// refreshed before.
    void closeShownFailure(const std::string& reason) {
        // Waits until the controller, its dialog and the dialog's failure label all exist. Each
        // step is checked before the next is dereferenced, because any of them may not exist yet.
        runUntil([&] {
            return controller() && controller()->_twitterWebView() &&
                   controller()->_twitterWebView()->failureLabel();
        });
        // Gives the controller half a second in which it must not refresh the host, because a
        // failure shown in the dialog waits for the user to close it.
        run(0.5);
        EXPECT_TRUE(host_.calls.empty());
        quillet::TwitterDialog& dialog = *controller()->_twitterWebView();
        EXPECT_EQ(dialog.failureLabel()->text(), "The page could not be shown.\n\n" + reason);
        EXPECT_TRUE(webView_->loadedRequests.empty()) << "no page to load";
        // Closing is what ends the sign-in, so the caller's single refresh call is expected only
        // after this tap.
        dialog.closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
    }
};

TEST_F(TwitterSignInTest, ThePinReadFromTheAuthorizePageSignsInAndTheHostShowsTheSettingsWithBothTokens) {
    // The page scripted with true carries a PIN, so the controller can read it and finish the
    // sign-in with no typing.
    webView_->script(authorizeURL(), authorizePage(true));
    sessionTwitter().twitterLogin();
    // At once: the dimmed layer with its spinner.
    ASSERT_EQ(shownLayers(), 1u);
    platform::ui::View* layer = window_->subviews().front().get();
    // The layer is dimmed to 0.7 opacity straight after twitterLogin, before any network reply has
    // come back.
    EXPECT_FLOAT_EQ(layer->alpha(), 0.7f);
    ASSERT_TRUE(controller()->_activityIndicator());
    EXPECT_TRUE(controller()->_activityIndicator()->isAnimating());

    // The sign-in succeeds with a single host call, the settings page with both tokens, and no
    // refusal is recorded by the provider.
    waitForHostCalls(1);
    EXPECT_EQ(host_.calls, Calls{signedInPage()});
    EXPECT_EQ(webView_->loadedRequests.front().url().absoluteString(), authorizeURL());
    EXPECT_TRUE(service_.oauth().refusals().empty());
    // The dialog goes one turn of the loop after the news.
    EXPECT_EQ(shownLayers(), 1u);
    // One turn of the loop removes both the layer and the controller, since the dialog is torn
    // down after the host has been told.
    run(0);
    EXPECT_EQ(shownLayers(), 0u);
    EXPECT_EQ(controller(), nullptr);
    EXPECT_TRUE(client().isLoggedIn());
    EXPECT_EQ(savedToken(), "1-aT signed in");
}

TEST_F(TwitterSignInTest, APageWithoutAPinAsksForThePinPageAndTheTypedPinSignsIn) {
    // Scripted with false, the page carries no PIN, so the controller shows the PIN page and
    // waits.
    webView_->script(authorizeURL(), authorizePage(false));
    sessionTwitter().twitterLogin();
    runUntil([&] { return controller() && controller()->_pinDisplayed(); });
    EXPECT_TRUE(host_.calls.empty());

    // Tapping the help link makes the host refresh to the PIN-entry page. The `opened` list stays
    // empty, and the dialog leaves the screen while the controller stays alive for the typed PIN.
    webView_->tapLink(FakeMicroblogService::kHelpLink);
    EXPECT_EQ(host_.calls, Calls{std::string("refresh ") + kBase + "twitter_pin.cuid"});
    EXPECT_TRUE(opened.empty());
    run(0);
    // The dialog is off the screen, the sign-in still under way.
    EXPECT_EQ(shownLayers(), 0u);
    ASSERT_NE(controller(), nullptr);

    // The typed provider PIN completes the exchange, and the host gets a second call, the
    // signed-in settings page.
    sessionTwitter().twitterProcessManualPinEntry(FakeOAuthProvider::kPin);
    waitForHostCalls(2);
    EXPECT_EQ(host_.calls.back(), signedInPage());
    run(0);
    EXPECT_EQ(controller(), nullptr);
    EXPECT_EQ(savedToken(), "1-aT signed in");
}

TEST_F(TwitterSignInTest, AnEmptyTypedPinEndsTheSignInAsFailed) {
    // Both an empty string and an absent PIN must end the sign-in the same way, with a bare
    // refresh.
    for (const std::optional<std::string>& pin :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
        host_.calls.clear();
        // Each login here draws the next request token: the first round (empty string) gets token
        // 1 and the second (absent PIN) gets token 2. That is why the round with a value scripts
        // authorizeURL(1).
        webView_->script(authorizeURL(pin ? 1 : 2), authorizePage(false));
        sessionTwitter().twitterLogin();
        runUntil([&] { return controller() && controller()->_pinDisplayed(); });
        sessionTwitter().twitterProcessManualPinEntry(pin);
        EXPECT_EQ(host_.calls, Calls{"refresh"});
        run(0);
        EXPECT_EQ(controller(), nullptr);
    }
    EXPECT_EQ(savedToken(), " signed out");
}

TEST_F(TwitterSignInTest, EveryFailureRefreshesTheHostsPageOnceAndSavesNothing) {
    // Saved so that the silence case's half-second timeout can be undone after every case.
    const double defaultTimeOut = quillet::HXHTTPRequest::defaultTimeOutSeconds();
    const struct {
        const char* name;
        /// The request token the provider issues in this case (it counts on).
        int token;
        // arrange gets the case's token number, which counts the request tokens already issued in
        // this test. The two request-token failures issue none, so the access-token case is at 1
        // and each later case is one higher.
        std::function<void(int token)> arrange;
        // Null when the sign-in ends by itself, with no dialog to close.
        std::function<void()> act;
    } cases[] = {
        {"the request token refused, said in the dialog, then closed", 0,
         [this](int) {
             service_.oauth().scriptReplies(
                 FakeOAuthProvider::kRequestTokenPath,
                 {HttpReply::withStatus(401, "oauth_token=x&oauth_token_secret=y")});
         },
         [this] { closeShownFailure("The server refused the sign-in (status 401)."); }},
        {"silence, said in the dialog, then closed", 0,
         [this](int) {
             // The request times out after half a second, while the scripted reply waits 60, so
             // the request must give up and report that the server took too long.
             quillet::HXHTTPRequest::setDefaultTimeOutSeconds(0.5);
             HttpReply silent = HttpReply::withStatus(200, "oauth_token=x&oauth_token_secret=y");
             silent.delaySeconds = 60;
             service_.oauth().scriptReplies(FakeOAuthProvider::kRequestTokenPath, {silent});
         },
         [this] { closeShownFailure("The server took too long to answer."); }},
        {"the access token failing", 1,
         [this](int token) {
             service_.oauth().scriptReplies(
                 FakeOAuthProvider::kAccessTokenPath,
                 {HttpReply::withStatus(500, "oauth_token=bad&oauth_token_secret=worse")});
             // The authorize page shows a PIN, so the sign-in runs on until the access-token
             // request gets the 500.
             webView_->script(authorizeURL(token), authorizePage(true));
         },
         nullptr},
        {"the page failing to load, said in the dialog, then closed", 2,
         [this](int token) {
             webView_->script(authorizeURL(token),
                              failing(platform::Error("WebKitNetworkError", 1, "unreachable")));
         },
         [this] {
             runUntil([&] {
                 return controller() && controller()->_twitterWebView() &&
                        controller()->_twitterWebView()->failureLabel();
             });
             quillet::TwitterDialog& dialog = *controller()->_twitterWebView();
             // The dialog stays, the failure's words where the page was, under its close button.
             run(0.5);
             EXPECT_TRUE(host_.calls.empty());
             EXPECT_EQ(dialog.failureLabel()->text(), "The page could not be shown.\n\nunreachable");
             // The label takes the web view's place, the web view is hidden, and the close button
             // is the last subview, so it lies on top and can still be tapped.
             EXPECT_EQ(dialog.failureLabel()->frame(), dialog.webView()->frame());
             EXPECT_TRUE(dialog.webView()->isHidden());
             EXPECT_FALSE(dialog.closeButton()->isHidden());
             EXPECT_EQ(dialog.subviews().back().get(), dialog.closeButton());
             dialog.closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
         }},
        {"the close button", 3,
         [this](int token) { webView_->script(authorizeURL(token), authorizePage(false, "1")); },
         [this] {
             runUntil([&] { return controller() && controller()->_twitterWebView(); });
             controller()->_twitterWebView()->closeButton()->sendActionsForControlEvents(
                 platform::ui::ControlEventTouchUpInside);
         }},
        {"Escape, taken once", 4,
         [this](int token) { webView_->script(authorizeURL(token), authorizePage(false, "1")); },
         [this] {
             runUntil([&] { return controller() && controller()->_twitterWebView(); });
             // The first Escape cancels the dialog. The second returns false, because nothing from
             // the sign-in is left to take it.
             EXPECT_TRUE(window_->cancelTopmost());
             EXPECT_FALSE(window_->cancelTopmost()) << "the next press goes to what lies under it";
         }},
        {"no web view to show the page in", 5,
         [](int) {
             quillet::TwitterConfiguration configuration = quillet::twitterConfiguration();
             // An empty Ref stands for the case where no web view can be made, and the sign-in
             // must still end with a refresh.
             configuration.makeWebView = [] { return platform::Ref<platform::ui::WebView>(); };
             quillet::setTwitterConfiguration(std::move(configuration));
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(c.token);
        sessionTwitter().twitterLogin();
        // Cases without an act end on their own, and the loop goes straight to waiting for the
        // host.
        if (c.act) c.act();
        waitForHostCalls(1);
        // The extra half second catches a second refresh, which would break the one-call
        // expectation below.
        run(0.5);
        EXPECT_EQ(host_.calls, Calls{"refresh"});
        EXPECT_EQ(controller(), nullptr);
        EXPECT_EQ(shownLayers(), 0u);
        EXPECT_FALSE(client().isLoggedIn());
        EXPECT_EQ(savedToken(), " signed out");
        // Restored inside the loop because only the silence case shortens the timeout, and every
        // later case needs the default back.
        quillet::HXHTTPRequest::setDefaultTimeOutSeconds(defaultTimeOut);
        host_.calls.clear();
    }
}

}  // namespace
}  // namespace testsupport
