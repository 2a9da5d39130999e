/*
 * Tests CCFacebook against a loopback service through FacebookFixture: session validity from token
 * and expiry, sign-in through the scripted web view, graph and REST requests, the publish dialog,
 * and sign-out with cookie removal. One RecordingSession serves as session, request and dialog
 * delegate, so a single event list shows the order across all three. Sign-in is simulated by
 * having the scripted view navigate to the success URL with the token in its fragment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacebookFixture.h"
#include "Quillet/connectors/Facebook/CCFacebook.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using platform::Value;
using platform::net::HTTPCookie;
using platform::net::HTTPCookieStorage;
using testsupport::HttpReply;

class RecordingSession : public CFBSessionDelegate, public CFBRequestDelegate, public CFBDialogDelegate {
public:
    void fbDidLogin() override { events.push_back("login"); }
    void fbDidNotLogin(bool cancelled) override { events.push_back(cancelled ? "cancelled" : "not login"); }
    void fbDidLogout() override { events.push_back("logout"); }
    void requestDidLoad(CFBRequest&, const Value& result) override {
        // Records only the result's "id", which is enough to tell replies apart.
        events.push_back("loaded " + result["id"].stringValue());
    }
    void requestDidFailWithError(CFBRequest&, const CFBError& error) override {
        events.push_back("failed " + std::to_string(error.error.code()));
    }
    void dialogCompleteWithUrl(const platform::net::URL&) override { events.push_back("published"); }

    std::vector<std::string> events;
};

// Builds a cookie with value "v" and a fixed expiry. Only the name, domain, host-only and secure
// flags vary, and these decide which cookies logout deletes.
HTTPCookie cookie(std::string name, std::string domain, bool hostOnly, bool secure) {
    HTTPCookie made;
    made.name = std::move(name);
    made.value = "v";
    made.domain = std::move(domain);
    made.hostOnly = hostOnly;
    made.secure = secure;
    made.expiresDate = 2000000000;
    return made;
}

/// A client whose requests go to a loopback service.
class CFacebookTest : public testsupport::FacebookFixture {
protected:
    // Graph and REST calls go to the loopback service, so their requests can be inspected.
    CFacebookTest() { configure(service_.origin()); }

    /// Runs the main loop until the session heard `count` events in all.
    void waitForEvents(std::size_t count) {
        // Turns the run loop one step per poll, so network callbacks can deliver events.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runOnce();
            return session_.events.size() >= count;
        }));
    }
    // The fragment's T%2FK reaches the client as the token "T/K". The lifetime is cut to whole
    // seconds for expires_in.
    void signIn(double lifetime = 3600) {
        facebook_->authorize("123456789012", {"publish_stream", "offline_access"}, &session_);
        webView_->pageNavigates("cfbkit://success#access_token=T%2FK&expires_in=" +
                                std::to_string(static_cast<int>(lifetime)));
    }

    testsupport::LoopbackServer service_;
    platform::Ref<CCFacebook> facebook_ = platform::makeRef<CCFacebook>();
    RecordingSession session_;
};

// An expiry exactly at the fixed calendar time is invalid, so the expiry must be strictly later. A
// missing token or a missing expiry is invalid on its own.
TEST_F(CFacebookTest, TheSessionIsValidOnlyWithATokenThatExpiresLater) {
    const struct {
        const char* name;
        std::optional<std::string> token;
        std::optional<double> expiry;  // from now
        bool valid;
    } cases[] = {
        {"now", "tok", 0.0, false},
        {"past", "tok", -1.0, false},
        {"no token", std::nullopt, 60.0, false},
        {"no expiry", "tok", std::nullopt, false},
        {"far future", "tok", CFBLoginDialog::kDistantFuture.secondsSince2001 - kNow, true},
        {"a second ahead", "tok", 1.0, true},
    };
    for (const auto& c : cases) {
        facebook_->setAccessToken(c.token);
        // Expiries are relative to kNow, the time the fixture pins the calendar clock to.
        facebook_->setExpirationDate(c.expiry ? std::optional(Value::Date{kNow + *c.expiry}) : std::nullopt);
        EXPECT_EQ(facebook_->isSessionValid(), c.valid) << c.name;
    }
}

// Permissions are joined with a comma, escaped as %2C. An empty permission list leaves out scope.
// Navigating to the cancel URL reports fbDidNotLogin with cancelled set.
TEST_F(CFacebookTest, SignInShowsTheAuthorizePageAndKeepsTheToken) {
    signIn();
    EXPECT_EQ(lastLoaded(),
              service_.origin() +
                  "/oauth/authorize?client_id=123456789012&type=user_agent&redirect_uri=cfbkit%3A%2F%2F"
                  "success&display=touch&sdk=ios&scope=publish_stream%2Coffline_access");
    EXPECT_EQ(session_.events, std::vector<std::string>{"login"});
    EXPECT_EQ(facebook_->accessToken(), "T/K");
    EXPECT_TRUE(facebook_->isSessionValid());

    facebook_->authorize("1", {}, &session_);
    EXPECT_EQ(lastLoaded(),
              service_.origin() +
                  "/oauth/authorize?client_id=1&type=user_agent&redirect_uri=cfbkit%3A%2F%2Fsuccess&"
                  "display=touch&sdk=ios");
    webView_->pageNavigates("cfbkit://cancel");
    EXPECT_EQ(session_.events, (std::vector<std::string>{"login", "cancelled"}));
}

// The first request, made before sign-in, carries no token. After sign-in the token is appended
// after format and sdk.
TEST_F(CFacebookTest, GraphRequestsCarryTheTokenOnlyWhileSignedIn) {
    service_.reply("/me", HttpReply::withStatus(200, R"({"id":"1000"})"));
    facebook_->requestWithGraphPath("me", &session_);
    waitForEvents(1);
    signIn();
    facebook_->requestWithGraphPath("me", &session_);
    waitForEvents(3);
    EXPECT_EQ(session_.events, (std::vector<std::string>{"loaded 1000", "login", "loaded 1000"}));
    const auto requests = service_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/me?format=json&sdk=ios");
    EXPECT_EQ(requests[1].target, "/me?format=json&sdk=ios&access_token=T%2FK");
}

// Without "method", the call returns null and logs. With it, the method becomes the path and
// leaves the query, and format and sdk follow the caller's own parameters.
TEST_F(CFacebookTest, ARestCallNeedsAMethod) {
    const auto lines = testsupport::linesLoggedBy([&] {
        EXPECT_EQ(facebook_->requestWithParams({{"x", "1"}}, &session_), nullptr);
    });
    EXPECT_EQ(lines, std::vector<std::string>{"API Method must be specified"});
    service_.reply("/method/users.getInfo", HttpReply::withStatus(200, R"({"id":"7"})"));
    facebook_->requestWithParams({{"method", "users.getInfo"}, {"uids", "7"}}, &session_);
    waitForEvents(1);
    const auto requests = service_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/method/users.getInfo?uids=7&format=json&sdk=ios");
}

// The dialog goes to the configured web origin, not the loopback service. Signing in adds the
// token at the end, and the success navigation reports completion after the earlier login event.
TEST_F(CFacebookTest, ThePublishDialogGoesToTheConfiguredServerSignedInOrNot) {
    const std::string server =
        "https://web.social.example/connect/uiserver.php?attachment=%7B%7D&display=touch&sdk=ios&"
        "method=stream.publish&next=cfbkit%3A%2F%2Fsuccess&cancel_url=cfbkit%3A%2F%2Fcancel";
    facebook_->dialog("stream.publish", {{"attachment", "{}"}}, &session_);
    EXPECT_EQ(lastLoaded(), server);
    signIn();
    facebook_->dialog("stream.publish", {{"attachment", "{}"}}, &session_);
    EXPECT_EQ(lastLoaded(), server + "&access_token=T%2FK");
    webView_->pageNavigates("cfbkit://success?post_id=1");
    EXPECT_EQ(session_.events, (std::vector<std::string>{"login", "published"}));
}

// Each pass deletes the cookies of the login host and its parent domain, and keeps the "www"
// host-only cookie and the unrelated one. The web view's cookies are cleared for the login host.
// Only the pass that is not client-only calls auth.expireSession, so the server sees one request
// in all.
TEST_F(CFacebookTest, SignOutEndsTheServiceSessionUnlessClientOnlyAndDeletesTheLoginCookies) {
    service_.reply("/method/auth.expireSession", HttpReply::withStatus(200, "true"));
    for (bool clientOnly : {false, true}) {
        const auto storage = HTTPCookieStorage::sharedHTTPCookieStorage();
        EXPECT_TRUE(storage->setCookies({cookie("plain", "login.social.example", true, false),
                                         cookie("secure", "login.social.example", true, true),
                                         cookie("domain", "social.example", false, true),
                                         cookie("other", "www.social.example", true, false),
                                         cookie("stranger", "elsewhere.example", false, false)}));
        signIn();
        session_.events.clear();
        webCookiesDeleted.clear();
        facebook_->logout(&session_, clientOnly);

        EXPECT_EQ(session_.events, std::vector<std::string>{"logout"});
        EXPECT_FALSE(facebook_->accessToken());
        EXPECT_FALSE(facebook_->isSessionValid());
        std::vector<std::string> left;
        for (const HTTPCookie& kept : storage->cookies()) left.push_back(kept.name);
        EXPECT_EQ(left, (std::vector<std::string>{"other", "stranger"}));
        EXPECT_EQ(webCookiesDeleted, std::vector<std::string>{"login.social.example"});
        if (!clientOnly) {
            // Waits for the expire-session call to finish, so it cannot overlap the next pass.
            ASSERT_TRUE(testsupport::waitUntil([&] {
                platform::RunLoop::main().runOnce();
                return !facebook_->request()->loading();
            }));
        }
    }
    const auto requests = service_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/method/auth.expireSession?format=json&sdk=ios&access_token=T%2FK");
}

}  // namespace
}  // namespace quillet
