#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"
#include "platform/web/WebKitView.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/platform/ui/TurnedHost.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

using platform::ui::WebViewNavigationType;
using platform::web::WebKitView;

/// What the view told its delegate, in order; navigations to `declined` URLs are refused.
class RecordingDelegate : public platform::ui::WebViewDelegate {
public:
    struct Question {
        std::string url;
        WebViewNavigationType type;
    };

    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::net::URLRequest& request,
                                WebViewNavigationType type) override {
        const std::string url = request.url().absoluteString();
        questions.push_back({url, type});
        return url.rfind(declinedPrefix, 0) != 0 || declinedPrefix.empty();
    }
    void webViewDidStartLoad(platform::ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(platform::ui::WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoad(platform::ui::WebView&, const platform::Error& error) override {
        events.push_back("fail");
        failure = std::make_unique<platform::Error>(error);
    }

    bool ended() const { return !events.empty() && events.back() != "start"; }

    std::string declinedPrefix;
    std::vector<Question> questions;
    std::vector<std::string> events;
    std::unique_ptr<platform::Error> failure;
};

const char* const kSignInPage = R"(<!DOCTYPE html>
<html><head><title>Sign in</title></head>
<body style="margin:0;background:#ff0000">
<form action="/submit" method="get"><input id="user" name="user"></form>
<a id="link" href="/elsewhere">elsewhere</a>
</body></html>)";

testsupport::HttpReply page(std::string html) {
    testsupport::HttpReply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = std::move(html);
    return reply;
}

testsupport::HttpReply redirectTo(std::string location) {
    testsupport::HttpReply reply;
    reply.status = 302;
    reply.headers = {{"Location", std::move(location)}};
    return reply;
}

platform::net::URLRequest requestFor(const std::string& url) {
    return platform::net::URLRequest(*platform::net::URL::parse(url));
}

/// A virtual X server for GTK, the loopback site and a web view in a toolkit window; the main run
/// loop turns while the test waits.
class WebKitViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new e2e::VirtualDisplay(1024, 768);
        if (display_->ok()) {
            setenv("DISPLAY", display_->name().c_str(), 1);
            setenv("GDK_BACKEND", "x11", 1);
        }
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitized build checks with UndefinedBehaviorSanitizer too: JavaScriptCore's own
        // inline library code binds to our instrumented copy, whose type check then fails inside
        // the engine and ends the process. CI runs these tests in a plain build as well.
        GTEST_SKIP() << "the web engine cannot run under the undefined-behaviour checker";
#endif
        if (!display_->ok()) GTEST_SKIP() << "no virtual display: " << display_->why();
        platform::FileLocations::setDocumentsPath(documents_.path().string());
        ASSERT_TRUE(WebKitView::isAvailable());
        site_.reply("/signin", page(kSignInPage));
        window_->makeKeyAndVisible();
        view_ = platform::makeRef<WebKitView>(kFrame);
        view_->setDelegate(&delegate_);
        // The screen's points are a landscape host's, turned upright over the window.
        testsupport::addTurnedHost(window_.get(), testsupport::kQuarterTurn)->addSubview(view_);
    }

    /// Turns the main run loop until the load ends.
    bool loadEnded() {
        return testsupport::waitUntil([&] {
            platform::RunLoop::main().runFor(0.01);
            return delegate_.ended();
        });
    }

    static constexpr platform::CGRect kFrame = {{40, 60}, {320, 240}};
    static inline e2e::VirtualDisplay* display_ = nullptr;
    testsupport::TempFolder documents_;
    testsupport::LoopbackServer site_;
    RecordingDelegate delegate_;
    platform::Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
    platform::Ref<WebKitView> view_;
};

bool isRed(const platform::Image& image, int x, int y) {
    const unsigned char* pixel = &image.raster().rgba[(std::size_t(y) * image.width() + unsigned(x)) * 4];
    return pixel[0] > 200 && pixel[1] < 50 && pixel[2] < 50 && pixel[3] > 200;
}

TEST_F(WebKitViewTest, APageAnswersItsTitleAndScripts) {
    view_->loadRequest(requestFor(site_.url("/signin")));
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(view_->title(), "Sign in");
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("document.forms.length"), "1");
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("document.getElementById('user').value = 'ann'; 6 * 7"),
              "42");
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("document.getElementById('user').value"), "ann");
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("undefined"), "");
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("this is not a script"), "");
}

TEST_F(WebKitViewTest, ThePageDrawsInsideTheViewsRectangle) {
    view_->loadRequest(requestFor(site_.url("/signin")));
    ASSERT_TRUE(loadEnded());
    // The engine paints after the load: wait for the red page inside the view's rectangle.
    platform::Ref<platform::Image> screen;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        platform::RunLoop::main().runFor(0.01);
        screen = window_->snapshot();
        return isRed(*screen, 200, 180);
    }));
    EXPECT_TRUE(isRed(*screen, 41, 61));
    EXPECT_TRUE(isRed(*screen, 358, 298));
    EXPECT_FALSE(isRed(*screen, 38, 180));
    EXPECT_FALSE(isRed(*screen, 362, 180));
    EXPECT_FALSE(isRed(*screen, 200, 302));
}

TEST_F(WebKitViewTest, EachRedirectHopIsAskedAndADeclinedOneIsNeverFetched) {
    site_.reply("/start", redirectTo("/hop"));
    site_.reply("/hop", redirectTo("/declined?x=1"));
    delegate_.declinedPrefix = site_.url("/declined");
    view_->loadRequest(requestFor(site_.url("/start")));
    ASSERT_TRUE(loadEnded());

    ASSERT_EQ(delegate_.questions.size(), 3u);
    EXPECT_EQ(delegate_.questions[0].url, site_.url("/start"));
    EXPECT_EQ(delegate_.questions[1].url, site_.url("/hop"));
    EXPECT_EQ(delegate_.questions[2].url, site_.url("/declined?x=1"));
    for (const auto& question : delegate_.questions) EXPECT_EQ(question.type, WebViewNavigationType::Other);
    for (const auto& request : site_.requests()) EXPECT_NE(request.path(), "/declined");
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"start", "fail"}));
    EXPECT_EQ(delegate_.failure->domain(), platform::ui::kWebViewErrorDomain);
    EXPECT_EQ(delegate_.failure->code(), platform::ui::kWebViewErrorRefused);
}

TEST_F(WebKitViewTest, TheResultRedirectToTheDialogSchemeIsOfferedWhole) {
    site_.reply("/login", redirectTo("cfbkit://success#access_token=T1&expires_in=3600"));
    delegate_.declinedPrefix = "cfbkit://";
    view_->loadRequest(requestFor(site_.url("/login")));
    ASSERT_TRUE(loadEnded());
    ASSERT_EQ(delegate_.questions.size(), 2u);
    EXPECT_EQ(delegate_.questions[1].url, "cfbkit://success#access_token=T1&expires_in=3600");
    EXPECT_EQ(delegate_.failure->code(), platform::ui::kWebViewErrorRefused);
}

TEST_F(WebKitViewTest, NavigationsFromThePageAreAskedWithWhatLedToThem) {
    struct Case {
        const char* script;
        const char* url;
        WebViewNavigationType type;
    };
    const Case cases[] = {
        {"document.getElementById('link').click()", "/elsewhere", WebViewNavigationType::LinkClicked},
        {"document.forms[0].requestSubmit()", "/submit?user=", WebViewNavigationType::FormSubmitted},
        {"location.href = '/moved'", "/moved", WebViewNavigationType::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        delegate_.declinedPrefix.clear();
        view_->loadRequest(requestFor(site_.url("/signin")));
        ASSERT_TRUE(loadEnded());
        delegate_.questions.clear();
        delegate_.declinedPrefix = site_.url("/");
        view_->stringByEvaluatingJavaScript(c.script);
        ASSERT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runFor(0.01);
            return !delegate_.questions.empty();
        }));
        EXPECT_EQ(delegate_.questions[0].url, site_.url(c.url));
        EXPECT_EQ(delegate_.questions[0].type, c.type);
        delegate_.events.clear();
    }
}

TEST_F(WebKitViewTest, AFailingPageReportsTheEnginesDomainAndCode) {
    view_->loadRequest(
        requestFor("http://127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()) + "/"));
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"start", "fail"}));
    EXPECT_EQ(delegate_.failure->domain(), "g-io-error-quark");
    EXPECT_EQ(delegate_.failure->code(), 39);  // connection refused
}

}  // namespace
