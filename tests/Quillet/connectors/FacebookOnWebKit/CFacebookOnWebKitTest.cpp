/*
 * Tests the Facebook client against a local fake service, with the real web engine showing the
 * sign-in page. SetUp points the graph, REST and login origins at the fake service and routes
 * dialogs to the WebKit view, and TearDown puts back an empty configuration. Each test drives the
 * client, then turns the main loop until the recorder holds the expected outcome. The first test
 * signs in and asks for "me" with the token it got. The second checks that logging out removes the
 * cookies the engine keeps for the sign-in host.
 */
#include <gtest/gtest.h>

#include <string>

#include "Quillet/connectors/Facebook/CCFacebook.h"
#include "Quillet/connectors/FacebookOnWebKit/CFacebookOnWebKit.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/web/WebKitView.h"
#include "tests/platform/web/WebEngineTest.h"
#include "tests/support/FakeFacebookService.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using testsupport::FakeFacebookService;

// Holds only the latest callback as one string, and each callback overwrites it, so waitFor
// compares against whatever was heard last; a loaded request becomes "user " followed by the
// result's "id" field.
class Recorder : public CFBSessionDelegate, public CFBRequestDelegate {
public:
    void fbDidLogin() override { outcome = "login"; }
    void fbDidNotLogin(bool cancelled) override { outcome = cancelled ? "cancelled" : "failed"; }
    void requestDidLoad(CFBRequest&, const platform::Value& result) override {
        outcome = "user " + result["id"].stringValue();
    }
    void requestDidFailWithError(CFBRequest&, const CFBError& error) override {
        outcome = "request failed " + error.error.text();
    }
    std::string outcome;
};

/// The client signing in over the real engine at the fake service's sign-in page, then asking the
/// service who the user is with the token the page gave.
class CFacebookOnWebKitTest : public testsupport::WebEngineTest {
protected:
    void SetUp() override {
        // Skips before the global configuration is touched, and puts the engine's reason in the
        // skip message.
        if (const auto why = whyTheEngineCannotRun()) GTEST_SKIP() << *why;
        CFacebookConfiguration configuration;
        configuration.graph = service_.origin();
        configuration.rest = service_.origin();
        configuration.login = service_.origin();
        // With all three origins on the fake service, the sign-in page and the later graph request
        // both reach service_.
        CFacebook::setConfiguration(std::move(configuration));
        useWebKitForDialogs();
        // The window is shown before any dialog or test page is added to it.
        window_->makeKeyAndVisible();
    }
    // Resetting matters because the configuration is global and would otherwise still name this
    // test's service after it is gone.
    void TearDown() override { CFacebook::setConfiguration({}); }

    /// Turns the main loop until the recorder heard `outcome`.
    void waitFor(const std::string& outcome) {
        // Turns the loop in 0.01-second slices; when waitUntil gives up, the last outcome heard is
        // printed with the failure.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runFor(0.01);
            return recorder_.outcome == outcome;
        })) << recorder_.outcome;
    }

    FakeFacebookService service_;
    Recorder recorder_;
    platform::Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
};

TEST_F(CFacebookOnWebKitTest, SignsInAtTheServicesPageAndAsksForTheUserWithItsToken) {
    auto facebook = platform::makeRef<CCFacebook>();
    // The recorder is the session delegate, so a successful sign-in sets its outcome to "login".
    facebook->authorize("123456789012", {"publish_stream", "offline_access"}, &recorder_);
    waitFor("login");
    EXPECT_EQ(facebook->accessToken(), FakeFacebookService::kToken);
    EXPECT_TRUE(facebook->isSessionValid());

    facebook->requestWithGraphPath("me", &recorder_);
    waitFor(std::string("user ") + FakeFacebookService::kUserId);
    // An empty list shows the fake service rejected neither the sign-in nor the graph request.
    EXPECT_TRUE(service_.refusals().empty());
}

TEST_F(CFacebookOnWebKitTest, SigningOutDeletesTheEnginesCookiesOfTheSignInHost) {
    // A page of the sign-in host leaves a cookie in the engine's store.
    service_.http().reply("/cookie",
                          testsupport::htmlPage("<p>cookie</p>").header("Set-Cookie", "s=1; Path=/"));
    // Loads the path in a fresh web view and waits until the fake's latest request is for that
    // path. It returns that request's Cookie header, so each call shows what the engine's shared
    // cookie store sent.
    const auto cookieSentTo = [&](const std::string& path) {
        const platform::Ref<platform::web::WebKitView> page = platform::makeRef<platform::web::WebKitView>();
        window_->addSubview(page);
        page->loadRequest(platform::net::URLRequest(*platform::net::URL::parse(service_.http().url(path))));
        EXPECT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runFor(0.01);
            const auto requests = service_.http().requests();
            return !requests.empty() && requests.back().path() == path;
        }));
        return service_.http().requests().back().header("Cookie");
    };
    // This first load only plants the cookie, and its own Cookie header is ignored.
    cookieSentTo("/cookie");
    // Proves that the cookie is really sent before logout, so the empty header below means it was
    // removed.
    ASSERT_EQ(cookieSentTo("/seen"), "s=1");

    auto facebook = platform::makeRef<CCFacebook>();
    // This client never signed in, yet the test expects logout alone to clear the host's cookies
    // from the engine.
    facebook->logout(&recorder_, true);
    EXPECT_EQ(cookieSentTo("/after"), "");
}

}  // namespace
}  // namespace quillet
