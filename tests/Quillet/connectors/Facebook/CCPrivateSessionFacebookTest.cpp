/*
 * Drives the session's social network half against a fake service on loopback and a scripted web
 * view from the fixture: sign-in, publishing, posting, token handling, failed replies and
 * sign-out. Each test opens a dialog and then plays the browser's side, either through
 * signInSucceeds, which navigates to the success redirect carrying the fake service's token, or by
 * cancelling a dialog. The host records each page change the session asks for, and
 * waitForHostCalls turns the main run loop until enough have come in. The fixture points the
 * shared session at the fake service before making the half, and on teardown releases the half
 * first and then the shared instances, so no state carries into the next test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FacebookFixture.h"
#include "Quillet/connectors/Facebook/CCPrivateSessionFacebook.h"
#include "Quillet/connectors/Facebook/QuilletFacebook.h"
#include "Quillet/core/json/QLJSON.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/URLString.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/support/FakeFacebookService.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using platform::Value;
using platform::net::HTTPCookie;
using platform::net::HTTPCookieStorage;
using testsupport::FakeFacebookService;
using Calls = std::vector<std::string>;

/// The navigation host's side, writing down each page change.
class RecordingFacebookHost : public CCFacebookDelegate {
public:
    // Each page change is written to `calls` in the order it arrives, with the URL when one is
    // given.
    void facebookSessionRequiredPageRefresh() override { calls.push_back("refresh"); }
    void facebookSessionRequiredPageRefreshWithUrl(const std::string& url) override {
        calls.push_back("refresh " + url);
    }
    void facebookUserLogin(const std::string& url) override { calls.push_back("login " + url); }

    Calls calls;
};

/// The real session with its social network half, the dialogs in the scripted view, the fake
/// service on loopback, and the data store and cookies in a folder of the test's own.
class CCPrivateSessionFacebookTest : public testsupport::FacebookFixture {
protected:
    // The shared session is pointed at the fake service and given the recording host before the
    // half under test is made from it.
    CCPrivateSessionFacebookTest() {
        configure(service_.origin());
        CCPrivateSession::setServiceBaseURL(base_);
        session_ = CCPrivateSession::sharedInstance();
        session_->setFacebookDelegate(&host_);
        facebook_ = std::make_unique<CCPrivateSessionFacebook>(*session_);
    }
    ~CCPrivateSessionFacebookTest() override {
        // The half is made from the shared session, so it goes first; the shared session, fetch
        // manager and data store follow, and the base URL is restored for the next test.
        facebook_.reset();
        CCPrivateSession::releaseSharedInstance();
        CCPrivateSession::setServiceBaseURL(CCPrivateSession::defaultServiceBaseURL());
        CCFetchManager::releaseSharedInstance();
        CCDataStore::releaseSharedInstance();
    }

    /// "fbpermission" as the data store's file holds it.
    std::string savedPermission() const {
        // A new store opened on the file, so the value checked is what reached the disk.
        const auto store = platform::makeRef<CCDataStore>((documents_.path() / "DataStore").string());
        return store->valueForKey(datastore_keys::kFacebookPermission).stringValue();
    }
    /// The sign-in page sends the browser back with the service's token.
    void signInSucceeds() {
        // The token is percent-escaped because it travels in the redirect URL's fragment.
        webView_->pageNavigates("cfbkit://success#access_token=" +
                                percentEscapedComponent(FakeFacebookService::kToken) + "&expires_in=3600");
    }
    /// Runs the main loop until the host heard `count` page changes in all.
    void waitForHostCalls(std::size_t count) {
        // The loop is turned on each check so the work posted to it, such as the service's
        // replies, can run.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runOnce();
            return host_.calls.size() >= count;
        }));
    }
    /// Runs the main loop until the client's latest request has ended.
    void waitForRequest() {
        ASSERT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runOnce();
            // Before any request is made this is null, so the wait goes on until one exists and
            // has stopped loading.
            CFBRequest* request = facebook_->getFacebook().request();
            return request && !request->loading();
        }));
    }
    std::string settingsLoginPage() const {
        // The page the host is sent to after a sign-in, with the user's id and token from the fake
        // service in its query.
        return base_ + "facebook_settings.cuid?facebookID=1000&facebookAccessToken=AAA%2Bb%2Fc%3Dd%26e";
    }

    FakeFacebookService service_;
    // Declared after `service_`, so the fake service is already built when its origin is read
    // here.
    const std::string base_ = service_.origin() + "/quillet/";
    RecordingFacebookHost host_;
    CCPrivateSession* session_ = nullptr;
    std::unique_ptr<CCPrivateSessionFacebook> facebook_;
};

TEST_F(CCPrivateSessionFacebookTest, SigningInTellsTheServiceOfTheUser) {
    facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
    // "NO" is saved as soon as the prompt opens, before the player answers.
    EXPECT_EQ(savedPermission(), "NO");
    EXPECT_EQ(lastLoaded(), service_.origin() +
                                "/oauth/authorize?client_id=123456789012&type=user_agent&"
                                "redirect_uri=cfbkit%3A%2F%2Fsuccess&display=touch&sdk=ios&"
                                "scope=publish_stream%2Coffline_access");
    // While the first prompt is open, further prompts of either mode are dropped, so only one page
    // has been loaded.
    facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
    facebook_->facebookDisplayLoginDialogForMode(2, Value::Dictionary{});
    EXPECT_EQ(webView_->loadedRequests.size(), 1u) << "a second prompt while one is open is ignored";

    signInSucceeds();
    waitForHostCalls(1);
    EXPECT_EQ(host_.calls, Calls{"login " + settingsLoginPage()});
    EXPECT_EQ(service_.refusals(), Calls{});
    // The service has refused nothing, and after a finished sign-in the session no longer counts
    // the player as being asked.
    EXPECT_FALSE(facebook_->userWasAskedForFacebookInput());

    facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
    EXPECT_EQ(webView_->loadedRequests.size(), 2u) << "a new prompt is taken once the first has ended";
}

TEST_F(CCPrivateSessionFacebookTest, ACancelledSignInRefreshesThePageOnce) {
    facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
    // The cancel redirect and then closing the dialog must add up to one refresh, not two.
    webView_->pageNavigates("cfbkit://cancel?error_code=190&error_msg=Bad%20token");
    facebook_->getFacebook().loginDialog()->cancel();
    EXPECT_EQ(host_.calls, Calls{"refresh"});
    EXPECT_FALSE(facebook_->userWasAskedForFacebookInput());
}

TEST_F(CCPrivateSessionFacebookTest, PublishingAfterSignInEndsEachWayAndTakesANewPrompt) {
    const std::string attachment = R"({"href":"https://game.example/rome","name":"Rome"})";
    const std::string publishPage =
        std::string(kWebOrigin) +
        "/connect/uiserver.php?api_key=123456789012&user_message_prompt=Share%20on%20Facebook&"
        "action_links=&attachment=" +
        percentEscapedComponent(attachment) +
        "&display=touch&sdk=ios&method=stream.publish&next=cfbkit%3A%2F%2Fsuccess&cancel_url=cfbkit%3A%2F%"
        "2Fcancel&"
        "access_token=" +
        percentEscapedComponent(FakeFacebookService::kToken);
    // Each case ends the publish dialog another way; only a completed post saves "YES".
    const struct {
        const char* name;
        std::function<void()> end;
        const char* permission;
        bool fails = false;
    } cases[] = {
        {"completed", [&] { webView_->pageNavigates("cfbkit://success?post_id=1000_1"); }, "YES"},
        {"closed", [&] { facebook_->getFacebook().fbDialog()->cancel(); }, "NO"},
        // The failed page shows in the dialog until the player closes it.
        {"load error", [&] { facebook_->getFacebook().fbDialog()->cancel(); }, "NO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_.calls.clear();
        if (c.fails)
            webView_->script(publishPage, failing(platform::Error(platform::net::kURLErrorDomain,
                                                                  platform::net::kURLErrorCannotConnectToHost,
                                                                  "Could not connect")));
        QLJSON reader;
        // Mode 2 with publish info: once the sign-in ends, the publish dialog loads with the
        // attachment and the new token.
        facebook_->facebookDisplayLoginDialogForMode(
            2, Value::Dictionary{{"publishinfo", *reader.objectWithString(attachment)}});
        signInSucceeds();
        EXPECT_EQ(lastLoaded(), publishPage);
        if (c.fails) {
            EXPECT_TRUE(host_.calls.empty()) << "nothing ends before the player closes it";
        }
        c.end();
        // Each way of ending, including closing after a failed load, gives exactly one refresh.
        EXPECT_EQ(host_.calls, Calls{"refresh"});
        EXPECT_EQ(savedPermission(), c.permission);
        EXPECT_FALSE(facebook_->userWasAskedForFacebookInput());
        // The script for the publish page is cleared so the next case loads it normally.
        webView_->script(publishPage, {});
    }
}

TEST_F(CCPrivateSessionFacebookTest, PostingAMessageOffersItsAttachmentAndActionLinkSignedInOrNot) {
    const std::string dialog =
        std::string(kWebOrigin) +
        "/connect/uiserver.php?api_key=123456789012&user_message_prompt=Share%20on%20Facebook";
    const std::string tail =
        "&display=touch&sdk=ios&method=stream.publish&next=cfbkit%3A%2F%2Fsuccess&cancel_url=cfbkit%3A%2F%"
        "2Fcancel";
    const Value::Array media{Value::Dictionary{{"type", "image"}, {"src", "https://game.example/rome.png"}}};
    const std::string attachment =
        R"({"name":"Rome","href":"https://game.example/rome","caption":"Level 1",)"
        R"("media":[{"type":"image","src":"https://game.example/rome.png"}],"description":"Rome fell"})";
    const std::string actionLinks = R"([{"text":"Play","href":"https://game.example/play"}])";

    // Not yet signed in, so the dialog URL carries the attachment and action links but no
    // access_token.
    facebook_->facebookPostMessage("Rome fell", "Rome", "https://game.example/rome", "Level 1", "Play",
                                   "https://game.example/play", media);
    EXPECT_EQ(lastLoaded(), dialog + "&attachment=" + percentEscapedComponent(attachment) +
                                "&action_links=" + percentEscapedComponent(actionLinks) + tail)
        << "not signed in: no token";
    // A post dialog counts as asking the player until it ends.
    EXPECT_TRUE(facebook_->userWasAskedForFacebookInput());
    webView_->pageNavigates("cfbkit://success?post_id=1000_1");
    EXPECT_EQ(host_.calls, Calls{"refresh"});
    EXPECT_EQ(savedPermission(), "YES");

    // Empty texts, no media and an action without its link are left out; a token goes along.
    facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
    signInSucceeds();
    // Two calls by now: the refresh after the first post and the login after this sign-in.
    waitForHostCalls(2);
    // An action name without its link makes no action link, and empty texts with no media make no
    // attachment.
    facebook_->facebookPostMessage("", "", "", "", "Play", "", {});
    EXPECT_EQ(lastLoaded(),
              dialog + tail + "&access_token=" + percentEscapedComponent(FakeFacebookService::kToken));
    facebook_->getFacebook().fbDialog()->cancel();
    EXPECT_EQ(savedPermission(), "NO");

    // A ready-made attachment with an empty action link goes along alone, followed by the token.
    facebook_->facebookPostMessageWithAttachment(R"({"name":"Gaul"})", "");
    EXPECT_EQ(lastLoaded(), dialog + "&attachment=" + percentEscapedComponent(R"({"name":"Gaul"})") + tail +
                                "&access_token=" + percentEscapedComponent(FakeFacebookService::kToken));
    EXPECT_EQ(service_.refusals(), Calls{});
}

TEST_F(CCPrivateSessionFacebookTest, TheServersTokenDoesNotReplaceTheSignedInClients) {
    facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
    signInSucceeds();
    waitForHostCalls(1);
    // A token from the server, none at all and an empty one are each tried, and none of them may
    // replace the signed-in client's token.
    for (const std::optional<std::string>& token :
         {std::optional<std::string>("server-token"), std::optional<std::string>(),
          std::optional<std::string>("")}) {
        facebook_->facebookSyncClientTokenWithServerToken(token);
        EXPECT_EQ(facebook_->getFacebook().accessToken(), FakeFacebookService::kToken);
    }
    // Storing and then restoring must give back the same token.
    facebook_->facebookStoreAccessTokenAndExpirationDate();
    facebook_->facebookRestoreAccessTokenAndExpirationDate();
    EXPECT_EQ(facebook_->getFacebook().accessToken(), FakeFacebookService::kToken);
}

TEST_F(CCPrivateSessionFacebookTest, RepliesThatNameNoUserAndFailuresRefreshThePage) {
    const std::vector<std::string> bodies = {R"({"error":{"message":"x"}})",
                                             R"({"error_code":190,"error_msg":"x"})",
                                             "false",
                                             "true",
                                             "[1]",
                                             "<html>oops</html>"};
    // Each scripted body is the service's answer to one user lookup, used in order: errors,
    // booleans, an array and HTML all name no user.
    service_.scriptMe(bodies);
    for (std::size_t i = 0; i <= bodies.size(); ++i) {
        // The last round points at a closed port, so the lookup fails to connect.
        if (i == bodies.size())
            configure("http://127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()));
        facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
        signInSucceeds();
        // Calls accumulate across rounds, so round i waits for i + 1 in all.
        waitForHostCalls(i + 1);
        EXPECT_EQ(host_.calls.back(), "refresh") << (i < bodies.size() ? bodies[i] : "closed port");
    }
    // One call per round, one body each plus the closed port: nothing was refreshed twice.
    EXPECT_EQ(host_.calls.size(), bodies.size() + 1);
}

TEST_F(CCPrivateSessionFacebookTest,
       SigningOutDeletesTheLoginCookiesAndEndsTheServiceSessionUnlessClientOnly) {
    // One secure cookie of the login host and one of another domain; only the login host's cookie
    // may go.
    auto seedCookies = [] {
        HTTPCookie secure;
        secure.name = "xs";
        secure.value = "1";
        secure.domain = kLoginHost;
        secure.secure = true;
        secure.expiresDate = 2e9;
        HTTPCookie kept = secure;
        kept.name = "game";
        kept.domain = "game.example";
        EXPECT_TRUE(HTTPCookieStorage::sharedHTTPCookieStorage()->setCookies({secure, kept}));
    };
    auto cookieNames = [] {
        std::string names;
        for (const HTTPCookie& cookie : HTTPCookieStorage::sharedHTTPCookieStorage()->cookies())
            names += cookie.name + " ";
        return names;
    };

    seedCookies();
    facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
    signInSucceeds();
    waitForHostCalls(1);
    facebook_->facebookLogout(true, false);
    // The host is sent to the settings page with logout=1, and the service then gets one
    // expireSession call carrying the token.
    EXPECT_EQ(host_.calls.back(), "refresh " + base_ + "facebook_settings.cuid?logout=1");
    waitForRequest();
    EXPECT_EQ(service_.restCalls(), Calls{"auth.expireSession?format=json&sdk=ios&access_token=" +
                                          percentEscapedComponent(FakeFacebookService::kToken)});
    EXPECT_EQ(cookieNames(), "game ");
    EXPECT_EQ(webCookiesDeleted, Calls{kLoginHost});

    // A user switch signs out of this device only, without a page change.
    seedCookies();
    facebook_->facebookDisplayLoginDialogForMode(1, std::nullopt);
    signInSucceeds();
    // Three calls by now: the login, the logout refresh and this login.
    waitForHostCalls(3);
    // The switch ends the session on this device only: no new page change or service call, yet the
    // login cookies are deleted again.
    session_->loginHandler().userWasSwitched();
    EXPECT_FALSE(facebook_->getFacebook().isSessionValid());
    EXPECT_EQ(host_.calls.size(), 3u);
    EXPECT_EQ(service_.restCalls().size(), 1u);
    EXPECT_EQ(cookieNames(), "game ");
    EXPECT_EQ(webCookiesDeleted.size(), 2u);
}

// A session made after the start call owns its social network half. A sign-in with nowhere to
// show its page ends as a page that did not load: the host shows its page again and a later
// prompt is taken.
TEST_F(CCPrivateSessionFacebookTest, EverySessionMadeAfterTheStartCallHasItsOwnHalf) {
    // The half from the fixture and its session go, so the session made after the start call is a
    // new one.
    facebook_.reset();
    CCPrivateSession::releaseSharedInstance();
    QuilletFacebook::startWithEverySession();
    session_ = CCPrivateSession::sharedInstance();
    // Clearing the maker now does not take the half from the session already made; only the next
    // session goes without.
    CCPrivateSession::setFacebookMaker(nullptr);
    session_->setFacebookDelegate(&host_);
    auto* half = dynamic_cast<CCPrivateSessionFacebook*>(&session_->facebook());
    ASSERT_NE(half, nullptr);

    const struct {
        const char* name;
        std::function<platform::Ref<platform::ui::WebView>()> makeWebView;
    } noView[] = {{"no maker", nullptr},
                  {"no view made", [] { return platform::Ref<platform::ui::WebView>(); }}};
    // With no maker, or a maker that gives no view, the prompt ends at once with one refresh and
    // leaves the player not asked.
    for (const auto& c : noView) {
        SCOPED_TRACE(c.name);
        host_.calls.clear();
        CFacebookConfiguration configuration = CFacebook::configuration();
        configuration.makeWebView = c.makeWebView;
        CFacebook::setConfiguration(std::move(configuration));
        session_->facebook().facebookDisplayLoginDialogForMode(1, std::nullopt);
        EXPECT_EQ(host_.calls, Calls{"refresh"});
        EXPECT_FALSE(half->userWasAskedForFacebookInput());
    }
    // The fixture's own configuration brings back the scripted view, and a prompt is taken again.
    configure(service_.origin());
    session_->facebook().facebookDisplayLoginDialogForMode(1, std::nullopt);
    EXPECT_EQ(webView_->loadedRequests.size(), 1u);

    // Gone with its session: the next one, made without the maker, has none.
    CCPrivateSession::releaseSharedInstance();
    session_ = CCPrivateSession::sharedInstance();
    // The next session, made with the maker cleared, holds a social network half of another type.
    EXPECT_EQ(dynamic_cast<CCPrivateSessionFacebook*>(&session_->facebook()), nullptr);
}

}  // namespace
}  // namespace quillet
