/*
 * Drives the Twitter half of the session end to end through the fixture's scripted web view, fake
 * microblog service and recording host. Tests move the main loop with run and runUntil, because
 * browser hand-offs, dialog tear-down and host calls happen on later turns. The helpers show an
 * authorize page that never completes, ask the dialog's delegate about a navigation as the web
 * view would, and complete a sign-in through the PIN page. Covered are which URLs the dialog
 * keeps, repeated or replaced dialogs, deferred work after its object is gone, posting, tokens set
 * by hand, logout and session creation.
 */
#include <gtest/gtest.h>

#include <string>

#include "Quillet/connectors/Twitter/QuilletTwitter.h"
#include "TwitterFixture.h"

namespace testsupport {

namespace ui = platform::ui;
using quillet::CCPrivateSessionTwitter;
using quillet::TwitterDialogController;

namespace {

class TwitterClientTest : public TwitterFixture {
protected:
    // Null until a login has created the dialog, so callers check it before use.
    TwitterDialogController* controller() const { return client()._dialogController(); }

    /// A sign-in showing an authorize page with a form and no PIN, which stays as it is.
    void showAuthorizePage() {
        // Scripts the first request token's page with no PIN and one form, so the sign-in never
        // completes and the dialog stays open.
        webView_->script(authorizeURL(), authorizePage(false, "1"));
        sessionTwitter().twitterLogin();
        // Both the controller and its web view must exist before a test can navigate.
        runUntil([&] { return controller() && controller()->_twitterWebView(); });
    }
    /// Asks the dialog whether the page may go to `url`, as the web view does.
    bool navigate(const std::string& url) {
        const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url);
        // A URL that fails to parse fails the test and counts as refused, without reaching the
        // delegate.
        EXPECT_TRUE(parsed) << url;
        return parsed &&
               webView_->delegate()->webViewShouldStartLoad(*webView_, platform::net::URLRequest(*parsed),
                                                            ui::WebViewNavigationType::LinkClicked);
    }
    /// A client signed in through the page's PIN; the provider counts its tokens on.
    void signIn() {
        // Pre-incrementing makes the n-th sign-in in a test expect the provider's n-th request
        // token.
        webView_->script(authorizeURL(++signIns_), authorizePage(true));
        sessionTwitter().twitterLogin();
        // One host call marks the sign-in done; the extra turn runs work deferred past it, and
        // clearing the calls leaves each test only its own.
        waitForHostCalls(1);
        run(0);
        host_.calls.clear();
    }

    int signIns_ = 0;
};

TEST_F(TwitterClientTest, OnlyTwittersSignInPagesShowInTheDialogAndOnlyWebLinksLeaveForTheBrowser) {
    showAuthorizePage();
    // The service origin's sign-in paths and the mobile sign-up stay in the dialog; other web
    // pages, even on the service origin or another https host, go to the browser; non-web schemes
    // go nowhere.
    const std::string api = service_.origin();
    const struct {
        std::string url;
        bool inDialog;
        bool opened;
    } cases[] = {
        {api + "/oauth/authorize?oauth_token=other", true, false},
        {api + "/logout", true, false},
        {api + "/intent/session?x=1", true, false},
        {api + "/account/new", true, false},
        {std::string(kMobile) + "/account/new", true, false},
        {"https://api.microblog.example/oauth/authorize", false, true},
        {api + "/settings", false, true},
        {"http://help.microblog.example/pin", false, true},
        {"ftp://files.microblog.example/pin.txt", false, false},
        {"itms-apps://store.example/app", false, false},
        {"smb://share.example/pin", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, so each expectation sees only that case's hand-off.
        opened.clear();
        EXPECT_EQ(navigate(c.url), c.inDialog);
        // The browser hand-off comes a turn later, and forgets the link.
        EXPECT_TRUE(opened.empty());
        run(0);
        EXPECT_EQ(opened, c.opened ? Calls{c.url} : Calls{});
        if (!c.inDialog) {
            // A refused link must not be recorded as the page being loaded.
            EXPECT_FALSE(controller()->_lastUrlLoadRequest());
        }
        // Ends any load the case began, so the next case starts with no page loading.
        webView_->delegate()->webViewDidFinishLoad(*webView_);
    }
    // No case reaches the host.
    EXPECT_TRUE(host_.calls.empty());
}

TEST_F(TwitterClientTest, ARepeatedNavigationToThePageBeingLoadedIsRefusedWithoutSideEffects) {
    showAuthorizePage();
    const std::string url = service_.origin() + "/logout";
    EXPECT_TRUE(navigate(url));
    // The same URL, while it is still loading, is refused.
    EXPECT_FALSE(navigate(url));
    run(0);
    // The refusal changes nothing: the loading URL, the browser, the host and the dialog all stay
    // as before.
    EXPECT_EQ(controller()->_lastUrlLoadRequest(), url);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(host_.calls.empty());
    ASSERT_NE(controller(), nullptr);
    EXPECT_TRUE(controller()->_twitterWebView());
}

TEST_F(TwitterClientTest, ASecondLoginRemovesTheFirstDialogBeforeItsOwnLayerGoesUp) {
    showAuthorizePage();
    // Held, so that the new dialog's layer cannot be made at the freed one's address.
    const platform::Ref<ui::View> firstLayer(controller()->view());
    // A second login while the first dialog is still open.
    sessionTwitter().twitterLogin();
    ASSERT_EQ(window_->subviews().size(), 1u);
    EXPECT_NE(window_->subviews().front().get(), firstLayer.get());
    EXPECT_EQ(window_->subviews().front().get(), controller()->view());
    EXPECT_TRUE(controller()->_activityIndicator());

    // The second login asks for the provider's second request token; completing it yields the
    // first access token, hence signedInPage() with its default of 1.
    webView_->script(authorizeURL(2), authorizePage(true));
    waitForHostCalls(1);
    EXPECT_EQ(host_.calls, Calls{signedInPage()});
}

TEST_F(TwitterClientTest, DeferredTearDownAndHandOffDoNothingOnceTheirObjectIsGone) {
    // A failure, said in the dialog and closed, schedules the dialog's tear-down; the client goes
    // first.
    service_.oauth().scriptReplies(FakeOAuthProvider::kRequestTokenPath, {HttpReply::withStatus(401)});
    sessionTwitter().twitterLogin();
    runUntil([&] { return client()._dialogController() && client()._dialogController()->_twitterWebView(); });
    client()._dialogController()->_twitterWebView()->cancel();
    waitForHostCalls(1);
    // The Twitter half is dropped before the scheduled tear-down runs; the turn after must find
    // nothing to act on and still leave the window empty.
    session_->setTwitter(nullptr);
    run(0);
    EXPECT_TRUE(window_->subviews().empty());

    // A link leaving for the browser; the dialog goes before the turn comes.
    session_->setTwitter(std::make_unique<CCPrivateSessionTwitter>(*session_));
    showAuthorizePage();
    // A web link is refused, and its hand-off is scheduled for the next turn.
    EXPECT_FALSE(navigate("http://help.microblog.example/other"));
    session_->setTwitter(nullptr);
    // The hand-off's turn comes after its object is gone, so nothing is opened.
    run(0);
    EXPECT_TRUE(opened.empty());
    // Gives the fixture a Twitter half again for the rest of its life.
    session_->setTwitter(std::make_unique<CCPrivateSessionTwitter>(*session_));
}

TEST_F(TwitterClientTest, MessagesArePostedFittedAndSignedOnlyWhileSignedIn) {
    // Posted before any sign-in, this message must never reach the provider.
    sessionTwitter().twitterPostMessage("before signing in");
    signIn();
    sessionTwitter().twitterPostMessage("Rome fell", "http://game.example/r", {"rome", "level"});
    // An empty message has nothing to say and is not posted.
    sessionTwitter().twitterPostMessage("");
    runUntil([&] { return !service_.oauth().statuses().empty(); });
    // Half a second more lets any late post arrive before the list is checked for exactly one.
    run(0.5);
    EXPECT_EQ(service_.oauth().statuses(), Calls{"Rome fell http://game.example/r #Ostrevink  #rome #level"});
    EXPECT_TRUE(service_.oauth().refusals().empty());
}

// A token and secret obtained elsewhere sign the client in: its posts are signed with them, so the
// provider takes them with the secret it issued and refuses them with any other.
TEST_F(TwitterClientTest, AnAccessTokenSetByHandSignsTheClientInAndItsPosts) {
    signIn();
    const std::string token = client()._twitterOAuth().oauth_token();
    const std::optional<std::string> secret = service_.oauth().accessTokenSecret(token);
    ASSERT_TRUE(secret);
    // Runs once with the secret the provider issued and once with another; only the first may be
    // accepted.
    for (const bool rightSecret : {true, false}) {
        SCOPED_TRACE(rightSecret ? "the issued secret" : "another secret");
        sessionTwitter().twitterLogout(false, true);
        ASSERT_FALSE(client().isLoggedIn());
        // Counts taken before this round, since the provider keeps what earlier rounds sent.
        const std::size_t posted = service_.oauth().statuses().size(),
                          refused = service_.oauth().refusals().size();
        client().setAccessToken(token, rightSecret ? *secret : "not-the-secret");
        EXPECT_TRUE(client().isLoggedIn());
        EXPECT_EQ(client()._twitterOAuth().oauth_token_secret(), rightSecret ? *secret : "not-the-secret");
        sessionTwitter().twitterPostMessage("Vikings sailed");
        // Waits for either outcome, so a refused post ends the wait just as an accepted one does.
        runUntil([&] {
            return service_.oauth().statuses().size() > posted ||
                   service_.oauth().refusals().size() > refused;
        });
        EXPECT_EQ(service_.oauth().statuses().size(), posted + (rightSecret ? 1 : 0));
        EXPECT_EQ(service_.oauth().refusals().size(), refused + (rightSecret ? 0 : 1));
    }
}

TEST_F(TwitterClientTest, LogoutForgetsTheTokensWithoutTheNetworkAndRefreshesOnlyWhenAsked) {
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "with refresh" : "without");
        // Each round signs in afresh with the provider's next tokens.
        signIn();
        // The requests made so far, to show that logout sends none.
        const std::size_t requests = service_.oauth().http().requests().size();
        sessionTwitter().twitterLogout(refresh, false);
        // Only a refresh asks the host to reload the settings page with logout=1.
        EXPECT_EQ(host_.calls, refresh
                                   ? Calls{std::string("refresh ") + kBase + "twitter_settings.cuid?logout=1"}
                                   : Calls{});
        EXPECT_FALSE(client().isLoggedIn());
        // A new client reading the preferences finds an empty token and is signed out, so the
        // logout was saved.
        EXPECT_EQ(savedToken(), " signed out");
        EXPECT_EQ(service_.oauth().http().requests().size(), requests);
    }
}

TEST_F(TwitterClientTest, EverySessionMadeGetsATwitterHalfSignedInAsSavedAndKeepsItsTokens) {
    signIn();
    session_->setTwitter(nullptr);
    // The first session is released, so the next sharedInstance call builds a new one.
    quillet::CCPrivateSession::releaseSharedInstance();
    // Registers a maker for every session made from now on, reusing the fixture's web-view
    // factory.
    quillet::QuilletTwitter::startWithEverySession(quillet::twitterConfiguration().makeWebView);
    session_ = quillet::CCPrivateSession::sharedInstance();
    // Removed again, so sessions made later are not given a Twitter half by this maker.
    quillet::CCPrivateSession::setTwitterMaker(nullptr);
    auto* twitter = dynamic_cast<CCPrivateSessionTwitter*>(&session_->twitter());
    ASSERT_NE(twitter, nullptr);
    // The new half reads the tokens saved by the earlier sign-in.
    EXPECT_TRUE(twitter->twitter().isLoggedIn());
    // The service's tokens from the player document never replace the client's.
    twitter->twitterSyncClientTokenWithServerToken("server-token", "server-secret");
    // Still the provider's first access token from signIn.
    EXPECT_EQ(twitter->twitter()._twitterOAuth().oauth_token(), "1-aT");
}

}  // namespace
}  // namespace testsupport
