/*
 * Runs the Twitter sign-in end to end against a real WebKit view and the fake service on loopback.
 * The fixture points preferences at a temporary file, sends both OAuth origins to the fake
 * service, makes the configuration build WebKit views, and installs a fresh session Twitter half
 * that reports to a recording host. The tests then drive twitterLogin and, where needed, a typed
 * PIN, polling the main run loop until the host's calls and the window's subviews show the
 * expected end. Finally they reread the preferences file through a new client to confirm that the
 * sign-in was saved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillet/connectors/OAuth/OAuth.h"
#include "Quillet/connectors/Twitter/CCPrivateSessionTwitter.h"
#include "Quillet/connectors/Twitter/TwitterConfiguration.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/web/WebKitView.h"
#include "tests/platform/web/WebEngineTest.h"
#include "tests/support/FakeMicroblogService.h"
#include "tests/support/RecordingTwitterHost.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using testsupport::FakeMicroblogService;
using testsupport::FakeOAuthProvider;
using testsupport::RecordingTwitterHost;
using Calls = std::vector<std::string>;

constexpr const char* kBase = "http://service.test/quillet/";

/// The session's Twitter half signing in over the real engine, in a virtual X server, at the fake
/// service's authorize page on loopback, with a host that writes down its page changes.
class TwitterOnWebKitTest : public testsupport::WebEngineTest {
protected:
    void SetUp() override {
        // Skips before anything is set up when no engine is available. TearDown then sees a null
        // session_ and returns early.
        if (const auto why = whyTheEngineCannotRun()) GTEST_SKIP() << *why;
        // Preferences go to a file in the test's own documents folder, and the reset makes the
        // standard preferences reopen at that path.
        platform::FileLocations::setPreferencesPath((documents_.path() / "preferences.plist").string());
        platform::Preferences::resetStandard();
        // Both Twitter origins go to the fake service, so neither OAuth requests nor the authorize
        // page leave loopback.
        OAuth::setTwitterOrigins({service_.origin(), service_.origin()});
        TwitterConfiguration configuration = twitterConfiguration();
        configuration.makeWebView = [] { return platform::makeRef<platform::web::WebKitView>(); };
        setTwitterConfiguration(std::move(configuration));
        CCPrivateSession::setServiceBaseURL(kBase);
        session_ = CCPrivateSession::sharedInstance();
        session_->setTwitterDelegate(&host_);
        // The delegate is set before the Twitter half is created and installed, so the recording
        // host receives every page change from the start.
        session_->setTwitter(std::make_unique<CCPrivateSessionTwitter>(*session_));
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        if (!session_) return;
        // The Twitter half is dropped before the shared session is released, and then every
        // changed global is put back to its default.
        session_->setTwitter(nullptr);
        CCPrivateSession::releaseSharedInstance();
        CCPrivateSession::setServiceBaseURL(CCPrivateSession::defaultServiceBaseURL());
        CCFetchManager::releaseSharedInstance();
        CCDataStore::releaseSharedInstance();
        OAuth::setTwitterOrigins({});
        setTwitterConfiguration({});
        platform::FileLocations::setPreferencesPath("");
        platform::Preferences::resetStandard();
    }

    Twitter& client() const { return static_cast<CCPrivateSessionTwitter&>(session_->twitter()).twitter(); }
    void runUntil(const std::function<bool()>& done) {
        // Each poll turns the main run loop for 10 ms before checking. On a timeout the last host
        // call is printed to show how far the sign-in got.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runFor(0.01);
            return done();
        })) << (host_.calls.empty() ? "" : host_.calls.back());
    }
    static std::string signedInPage() {
        // The secret token is percent-encoded in the query, so the settings page receives it
        // intact.
        return std::string("login ") + kBase +
               "twitter_settings.cuid?twitterToken=1-aT&twitterSecretToken=as%2F1%2B%26%3D";
    }
    /// Whether a new client, reading the preferences file, is signed in.
    static bool savedSignedIn() {
        // Resetting first makes the new client read what was written to the preferences file
        // rather than anything held in memory.
        platform::Preferences::resetStandard();
        return platform::makeRef<Twitter>()->isLoggedIn();
    }

    // Built before SetUp runs, so it takes the consumer key and secret from the default
    // configuration that the client also signs with.
    FakeMicroblogService service_{
        {twitterConfiguration().consumerKey, twitterConfiguration().consumerSecret}};
    RecordingTwitterHost host_;
    CCPrivateSession* session_ = nullptr;
    platform::Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
};

TEST_F(TwitterOnWebKitTest, ThePinOnTheAuthorizePageSignsInAndTheSettingsPageGetsBothTokens) {
    session_->twitter().twitterLogin();
    // The dimmed layer appears at once, before the engine has loaded anything.
    EXPECT_EQ(window_->subviews().size(), 1u);  // the dimmed layer, at once
    runUntil([&] { return !host_.calls.empty(); });
    EXPECT_EQ(host_.calls, Calls{signedInPage()});
    // The service records the request token the user authorized, so exactly one authorization took
    // place.
    EXPECT_EQ(service_.authorizedTokens(), Calls{"rT1"});
    EXPECT_TRUE(service_.oauth().refusals().empty());
    // The layer and the controller go away a loop turn after the host call, so the test waits for
    // both.
    runUntil([&] { return window_->subviews().empty() && !client()._dialogController(); });
    EXPECT_TRUE(savedSignedIn());
}

TEST_F(TwitterOnWebKitTest, APageWithoutAPinLeadsToThePinPageAndTheTypedPinSignsIn) {
    service_.setShowsPin(false);
    session_->twitter().twitterLogin();
    // With no PIN on the page, the controller shows the PIN page, and the test waits for that
    // before clicking help.
    runUntil([&] { return client()._dialogController() && client()._dialogController()->_pinDisplayed(); });
    // The help link is clicked through script in the real page, so the engine's own navigation
    // reaches the controller.
    client()._dialogController()->_twitterWebView()->webView()->stringByEvaluatingJavaScript(
        "document.getElementById('help').click()");
    runUntil([&] { return !host_.calls.empty() && window_->subviews().empty(); });
    EXPECT_EQ(host_.calls, Calls{std::string("refresh ") + kBase + "twitter_pin.cuid"});

    session_->twitter().twitterProcessManualPinEntry(FakeOAuthProvider::kPin);
    // Waiting for both the second host call and the controller's release makes sure the saved
    // state is final before it is checked.
    runUntil([&] { return host_.calls.size() == 2 && !client()._dialogController(); });
    EXPECT_EQ(host_.calls.back(), signedInPage());
    EXPECT_TRUE(savedSignedIn());
}

}  // namespace
}  // namespace quillet
