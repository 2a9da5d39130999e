/*
 * Runs the WebKit-backed web view end to end against a loopback HTTP server: loading, running
 * scripts, painting into the window's snapshot, error reports, cookies, touch and text input, and
 * the engine's process being killed. The fixture skips when the engine cannot run, serves the
 * sign-in page, and puts a 320 by 240 view on a host turned a quarter turn in a shown toolkit
 * window. Tests wait by turning the main run loop in 10 ms steps until the delegate reports
 * something. RecordingDelegate logs each navigation question and load event and refuses URLs that
 * start with declinedPrefix. Tests use that refusal to stop a navigation and then check the server
 * never saw the request.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"
#include "platform/web/WebKitView.h"
#include "tests/platform/ui/TurnedHost.h"
#include "tests/platform/web/WebEngineTest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SystemEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

using platform::ui::WebViewNavigationType;
using platform::web::WebKitView;

/// What the view told its delegate, in order; navigations to `declined` URLs are refused.
class RecordingDelegate : public platform::ui::WebViewDelegate {
public:
    // One call of webViewShouldStartLoad: the URL asked about and what led to it.
    struct Question {
        std::string url;
        WebViewNavigationType type;
    };

    // rfind(prefix, 0) == 0 holds only when the URL starts with the prefix. An empty prefix also
    // matches there, so the second test is what lets every URL through when nothing is declined.
    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::net::URLRequest& request,
                                WebViewNavigationType type) override {
        const std::string url = request.url().absoluteString();
        questions.push_back({url, type});
        return url.rfind(declinedPrefix, 0) != 0 || declinedPrefix.empty();
    }
    void webViewDidStartLoad(platform::ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(platform::ui::WebView&) override { events.push_back("finish"); }
    // Copies the error so tests can inspect it after the callback returns.
    void webViewDidFailLoad(platform::ui::WebView&, const platform::Error& error) override {
        events.push_back("fail");
        failure = std::make_unique<platform::Error>(error);
    }

    // A load has ended once its last event is "finish" or "fail". Tests clear events before a
    // later load, so an earlier ending does not end the wait at once.
    bool ended() const { return !events.empty() && events.back() != "start"; }

    // Empty means nothing is refused.
    std::string declinedPrefix;
    std::vector<Question> questions;
    std::vector<std::string> events;
    // Null until the first failure; tests reset it between loads in one test.
    std::unique_ptr<platform::Error> failure;
};

// An all-red page with no margin, so painted red marks exactly the view's area. It has a GET form
// posting to /submit, which gives /submit?user=..., and a link to /elsewhere.
const char* const kSignInPage = R"(<!DOCTYPE html>
<html><head><title>Sign in</title></head>
<body style="margin:0;background:#ff0000">
<form action="/submit" method="get"><input id="user" name="user"><input type="submit" id="go" value="Go"></form>
<a id="link" href="/elsewhere">elsewhere</a>
</body></html>)";

using testsupport::redirectTo;

// The parse result is dereferenced unchecked, so every test URL must parse.
platform::net::URLRequest requestFor(const std::string& url) {
    return platform::net::URLRequest(*platform::net::URL::parse(url));
}

/// A virtual X server for GTK, the loopback site and a web view in a toolkit window; the main run
/// loop turns while the test waits.
class WebKitViewTest : public testsupport::WebEngineTest {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, before any site or view is set up.
        if (const auto why = whyTheEngineCannotRun()) GTEST_SKIP() << *why;
        site_.reply("/signin", testsupport::htmlPage(kSignInPage));
        window_->makeKeyAndVisible();
        view_ = platform::makeRef<WebKitView>(kFrame);
        view_->setDelegate(&delegate_);
        // The screen's points are a landscape host's, turned upright over the window.
        testsupport::addTurnedHost(window_.get(), testsupport::kQuarterTurn)->addSubview(view_);
    }

    /// Turns the main run loop until the load ends.
    bool loadEnded() {
        // waitUntil reports whether the condition came true; tests assert on it, so a load that
        // never ends fails instead of hanging.
        return testsupport::waitUntil([&] {
            platform::RunLoop::main().runFor(0.01);
            return delegate_.ended();
        });
    }

    // In host points the view covers x 40 to 360 and y 60 to 300.
    static constexpr platform::CGRect kFrame = {{40, 60}, {320, 240}};
    testsupport::LoopbackServer site_;
    RecordingDelegate delegate_;
    platform::Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
    platform::Ref<WebKitView> view_;
};

// Reads the RGBA bytes at (y * width + x) * 4 in the row-major raster and accepts any opaque,
// near-pure red, which allows for the engine's edge blending.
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
    // The value of the script's last expression comes back as a string.
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("document.getElementById('user').value = 'ann'; 6 * 7"),
              "42");
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("document.getElementById('user').value"), "ann");
    // undefined and a script that does not parse both come back as an empty string.
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("undefined"), "");
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("this is not a script"), "");
}

TEST_F(WebKitViewTest, ThePageDrawsInsideTheViewsRectangle) {
    view_->loadRequest(requestFor(site_.url("/signin")));
    ASSERT_TRUE(loadEnded());
    // The engine paints after the load: wait for the red page inside the view's rectangle.
    platform::Ref<platform::Image> screen;
    // The load's end does not mean the page has painted yet, so the test re-snapshots until the
    // view's middle, (200, 180), is red.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        platform::RunLoop::main().runFor(0.01);
        screen = window_->snapshot();
        return isRed(*screen, 200, 180);
    }));
    // (41, 61) and (358, 298) lie just inside the view's corners; the next three points lie just
    // outside its left, right and bottom edges.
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

    // One question per hop: the start URL, the redirect to /hop, and the declined target.
    // Redirects are all of type Other.
    ASSERT_EQ(delegate_.questions.size(), 3u);
    EXPECT_EQ(delegate_.questions[0].url, site_.url("/start"));
    EXPECT_EQ(delegate_.questions[1].url, site_.url("/hop"));
    EXPECT_EQ(delegate_.questions[2].url, site_.url("/declined?x=1"));
    for (const auto& question : delegate_.questions) EXPECT_EQ(question.type, WebViewNavigationType::Other);
    // Refusing the last hop means the server never gets a request for it.
    for (const auto& request : site_.requests()) EXPECT_NE(request.path(), "/declined");
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"start", "fail"}));
    EXPECT_EQ(delegate_.failure->domain(), platform::ui::kWebViewErrorDomain);
    EXPECT_EQ(delegate_.failure->code(), platform::ui::kWebViewErrorRefused);
}

TEST_F(WebKitViewTest, TheResultRedirectToTheDialogSchemeIsOfferedWhole) {
    // The redirect target is a custom scheme with a fragment; the delegate must get it with the
    // fragment intact.
    site_.reply("/login", redirectTo("cfbkit://success#access_token=T1&expires_in=3600"));
    delegate_.declinedPrefix = "cfbkit://";
    view_->loadRequest(requestFor(site_.url("/login")));
    ASSERT_TRUE(loadEnded());
    // The first question is /login itself; the second is the custom-scheme redirect, which is
    // refused.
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
        // Each case starts from a freshly loaded sign-in page with nothing declined. It then
        // declines everything on the site, so the script's navigation is asked about but not
        // followed.
        delegate_.declinedPrefix.clear();
        view_->loadRequest(requestFor(site_.url("/signin")));
        ASSERT_TRUE(loadEnded());
        delegate_.questions.clear();
        delegate_.declinedPrefix = site_.url("/");
        // With an empty user field, the form submission asks for /submit?user=.
        view_->stringByEvaluatingJavaScript(c.script);
        ASSERT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runFor(0.01);
            return !delegate_.questions.empty();
        }));
        EXPECT_EQ(delegate_.questions[0].url, site_.url(c.url));
        EXPECT_EQ(delegate_.questions[0].type, c.type);
        // Clears events so the next case's loadEnded waits for that case's own load.
        delegate_.events.clear();
    }
}

TEST_F(WebKitViewTest, AFailingPageReportsTheEnginesDomainAndCode) {
    // closedPort gives a port nothing listens on, so the engine's own connection error comes
    // through as is.
    view_->loadRequest(
        requestFor("http://127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()) + "/"));
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"start", "fail"}));
    EXPECT_EQ(delegate_.failure->domain(), "g-io-error-quark");
    EXPECT_EQ(delegate_.failure->code(), 39);  // connection refused
}

// A page the server answers with an error status is a failed load, its status and phrase the
// failure's words, whether or not the server sent a page of its own; other statuses load.
TEST_F(WebKitViewTest, APageAnsweredWithAnErrorStatusFailsWithItsStatus) {
    // Statuses of 400 and above fail with the HTTP domain, the status as code and the status line
    // as text. 200 loads normally.
    const struct {
        int status;
        std::string body;
        std::vector<std::string> events;
        std::string text;  // of the failure
    } cases[] = {
        {200, "", {"start", "finish"}, ""},
        {404, "", {"start", "fail"}, "404 Not Found"},
        {404, "<html><body>No such page</body></html>", {"start", "fail"}, "404 Not Found"},
        {410, "", {"start", "fail"}, "410 Gone"},
        {500, "<html><body>Broken</body></html>", {"start", "fail"}, "500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Cases with and without a page get different paths, such as /answer404 and
        // /answer404-page, so the two 404 replies do not replace each other.
        const std::string path = "/answer" + std::to_string(c.status) + (c.body.empty() ? "" : "-page");
        site_.reply(path,
                    testsupport::HttpReply::withStatus(c.status, c.body).header("Content-Type", "text/html"));
        delegate_.events.clear();
        delegate_.failure.reset();
        view_->loadRequest(requestFor(site_.url(path)));
        ASSERT_TRUE(loadEnded());
        EXPECT_EQ(delegate_.events, c.events);
        // A successful load has no failure to check.
        if (c.text.empty()) continue;
        ASSERT_TRUE(delegate_.failure);
        EXPECT_EQ(delegate_.failure->domain(), platform::ui::kWebViewHTTPErrorDomain);
        EXPECT_EQ(delegate_.failure->code(), c.status);
        EXPECT_EQ(delegate_.failure->text(), c.text);
    }
}

/// The screen point (the host's) at the middle of a page element.
platform::CGPoint middleOf(WebKitView& view, const std::string& id) {
    // getBoundingClientRect gives the element's box relative to the view. Adding the view's frame
    // origin turns its middle into a host point, which is also the screen point.
    const std::string box = "document.getElementById('" + id + "').getBoundingClientRect()";
    const float x = std::stof(view.stringByEvaluatingJavaScript("(b => b.left + b.width / 2)(" + box + ")"));
    const float y = std::stof(view.stringByEvaluatingJavaScript("(b => b.top + b.height / 2)(" + box + ")"));
    return platform::CGPointMake(view.frame().origin.x + x, view.frame().origin.y + y);
}

TEST_F(WebKitViewTest, TextTypedOnTheKeyboardFillsTheTouchedFieldAndATapSubmitsIt) {
    // The game's window under the toolkit's, whose system events reach the view.
    platform::Ref<platform::Window> game =
        platform::Window::windowWithFrame(platform::CGRectMake(0, 0, 1024, 768));
    ASSERT_TRUE(game);
    // Puts the toolkit window over the SDL game window, so system events sent to the game window
    // reach the web view.
    platform::ui::Overlay overlay(game.get(), window_.get());
    auto pump = [] { platform::Application::sharedApplication().pumpEvents(); };
    auto tap = [&](platform::CGPoint at) {
        for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            // SDL touch positions are fractions of the window, so the screen point is divided by
            // the 1024 by 768 window size.
            testsupport::pushFinger(game->windowID(), type, 1, 1, at.x / 1024, at.y / 768);
            pump();
        }
    };
    auto pageSays = [&](const std::string& script, const std::string& value) {
        return testsupport::waitUntil([&] {
            platform::RunLoop::main().runFor(0.01);
            return view_->stringByEvaluatingJavaScript(script) == value;
        });
    };
    view_->loadRequest(requestFor(site_.url("/signin")));
    ASSERT_TRUE(loadEnded());

    tap(middleOf(*view_, "user"));
    // Tapping the field focuses it in the page and makes the web view the window's first
    // responder, which is needed for typed text to reach it.
    ASSERT_TRUE(pageSays("document.activeElement.id", "user"));
    EXPECT_EQ(view_.get(), window_->firstResponder());
    testsupport::pushTextInput(game->windowID(), "ann");
    pump();
    ASSERT_TRUE(pageSays("document.getElementById('user').value", "ann"));

    delegate_.questions.clear();
    // Declining the submission lets the test see it asked about with the typed value without
    // leaving the page.
    delegate_.declinedPrefix = site_.url("/submit");
    tap(middleOf(*view_, "go"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        platform::RunLoop::main().runFor(0.01);
        return !delegate_.questions.empty();
    }));
    EXPECT_EQ(delegate_.questions[0].url, site_.url("/submit?user=ann"));
    EXPECT_EQ(delegate_.questions[0].type, WebViewNavigationType::FormSubmitted);
}

/// The engine's page processes this test process started (a sandbox may stand between).
std::vector<pid_t> webProcesses() {
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, std::string> names;
    DIR* proc = opendir("/proc");
    if (!proc) return {};
    while (const dirent* entry = readdir(proc)) {
        // Entries that are not numbers give 0 and are skipped.
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        names[pid] = line.substr(open + 1, close - open - 1);
        // close + 2 skips the ") " before the state field.
        std::istringstream rest(line.substr(close + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        parents[pid] = parent;
    }
    closedir(proc);
    std::vector<pid_t> found;
    for (const auto& [pid, name] : names) {
        // The kernel keeps at most 15 characters of a process name, so WebKitWebProcess shows up
        // as WebKitWebProces.
        if (name.rfind("WebKitWebProces", 0) != 0) continue;
        // Climbs the recorded parents until it reaches this process, init (1), or a parent that
        // was not recorded (0). An engine process started through a go-between process still
        // counts.
        for (pid_t up = parents[pid]; up > 1; up = parents.count(up) ? parents[up] : 0)
            if (up == getpid()) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

TEST_F(WebKitViewTest, ATappedLinkTakesTheViewToNoOtherSchemeAndItsNewWindowIsAskedFirst) {
    platform::Ref<platform::Window> game =
        platform::Window::windowWithFrame(platform::CGRectMake(0, 0, 1024, 768));
    ASSERT_TRUE(game);
    platform::ui::Overlay overlay(game.get(), window_.get());
    auto tap = [&](platform::CGPoint at) {
        for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            testsupport::pushFinger(game->windowID(), type, 1, 1, at.x / 1024, at.y / 768);
            platform::Application::sharedApplication().pumpEvents();
        }
        // Gives any navigation or script the tap started time to happen before the page is
        // checked.
        platform::RunLoop::main().runFor(0.5);
    };
    site_.reply("/hostile", testsupport::htmlPage(R"(<!DOCTYPE html>
<html><head><title>hostile</title><style>a{display:block;height:50px}</style></head><body style="margin:0">
<a id="data" target="_blank" href="data:text/html,<title>taken</title>">data</a>
<a id="script" target="_blank" href="javascript:document.title='ran'">script</a>
<a id="blank" target="_blank" href="about:blank">blank</a>
<a id="web" target="_blank" href="/declined-window">web</a>
</body></html>)"));
    view_->loadRequest(requestFor(site_.url("/hostile")));
    ASSERT_TRUE(loadEnded());
    delegate_.questions.clear();
    delegate_.declinedPrefix = site_.url("/declined");
    // Links that open a new window with a data:, javascript: or about:blank address must neither
    // load anything nor run anything in the view.
    for (const char* link : {"data", "script", "blank"}) {
        SCOPED_TRACE(link);
        tap(middleOf(*view_, link));
        // Nothing was loaded or run: the page is still the one the view was given.
        EXPECT_EQ(view_->stringByEvaluatingJavaScript("document.title"), "hostile");
        EXPECT_EQ(view_->stringByEvaluatingJavaScript("location.href"), site_.url("/hostile"));
    }
    // The new window of a web page is put to the delegate as the link it is, and declined there.
    tap(middleOf(*view_, "web"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        platform::RunLoop::main().runFor(0.01);
        return !delegate_.questions.empty() &&
               delegate_.questions.back().url == site_.url("/declined-window");
    }));
    EXPECT_EQ(delegate_.questions.back().type, WebViewNavigationType::LinkClicked);
    // Waits a while longer so that a fetch that wrongly went ahead would show up in the server's
    // request log.
    platform::RunLoop::main().runFor(0.5);
    for (const auto& request : site_.requests()) EXPECT_NE(request.path(), "/declined-window");
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("location.href"), site_.url("/hostile"));
}

TEST_F(WebKitViewTest, DeletingAHostsCookiesLeavesOtherHostsCookies) {
    // The same server as "127.0.0.1" and as "localhost": two hosts to the engine.
    const std::string other = "http://localhost:" + std::to_string(site_.port());
    site_.reply("/set", testsupport::htmlPage("<p>set</p>")
                            .header("Set-Cookie", "root=1; Path=/")
                            .header("Set-Cookie", "deep=2; Path=/deep"));
    site_.reply("/other", testsupport::htmlPage("<p>other</p>").header("Set-Cookie", "kept=3; Path=/"));
    for (const std::string& page : {site_.url("/set"), other + "/other"}) {
        delegate_.events.clear();
        view_->loadRequest(requestFor(page));
        ASSERT_TRUE(loadEnded());
    }
    const auto cookiesSentTo = [&](const std::string& url) {
        delegate_.events.clear();
        view_->loadRequest(requestFor(url));
        EXPECT_TRUE(loadEnded());
        // Returns the Cookie header of the request the load just made; it is empty when no cookie
        // was sent.
        return site_.requests().back().header("Cookie");
    };
    ASSERT_EQ(cookiesSentTo(site_.url("/deep/page")), "deep=2; root=1");

    WebKitView::deleteCookiesForHost("127.0.0.1");
    EXPECT_EQ(cookiesSentTo(site_.url("/deep/page")), "");
    EXPECT_EQ(cookiesSentTo(other + "/page"), "kept=3");
}

TEST_F(WebKitViewTest, TheEnginesProcessKilledMidLoadFailsTheLoad) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The handler holds back its reply until released, or for at most 20 seconds, so the load is
    // still in flight when the engine's process is killed.
    site_.route("/slow", [released](const testsupport::HttpRequest&) {
        released.wait_for(std::chrono::seconds(20));
        return testsupport::htmlPage("<title>late</title>");
    });
    view_->loadRequest(requestFor(site_.url("/slow")));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        platform::RunLoop::main().runFor(0.01);
        // Waits until the load has started and the engine's page process exists, so there is
        // something to kill mid-load.
        return !delegate_.events.empty() && !webProcesses().empty();
    }));
    for (const pid_t pid : webProcesses()) kill(pid, SIGKILL);
    // The server is released before asserting, so a failed wait does not leave the handler blocked
    // for its full 20 seconds.
    const bool ended = loadEnded();
    release.set_value();
    ASSERT_TRUE(ended);
    EXPECT_EQ(delegate_.events.back(), "fail");
    EXPECT_EQ(delegate_.failure->domain(), platform::ui::kWebViewErrorDomain);
    EXPECT_EQ(delegate_.failure->code(), platform::web::kWebViewErrorEngineEnded);
}

// A page's frames: those with no address (a plain frame, about:blank, srcdoc, data:, one written by
// script) load as the engine loads them, and so do those of the page's origin; only a frame's
// navigation to another origin is asked about. The page loads and finishes.
TEST_F(WebKitViewTest, APagesFramesLoadAndOnlyThoseOfOtherOriginsAreAsked) {
    const std::string other = "http://localhost:" + std::to_string(site_.port());
    site_.reply("/inner", testsupport::htmlPage("<p id='said'>inner</p>"));
    site_.reply("/elsewhere-frame", testsupport::htmlPage("<p>elsewhere</p>"));
    site_.reply("/framed", testsupport::htmlPage(R"(<!DOCTYPE html>
<html><head><title>framed</title></head><body>
<iframe id="plain"></iframe>
<iframe id="blank" src="about:blank"></iframe>
<iframe id="srcdoc" srcdoc="<p id='said'>inside</p>"></iframe>
<iframe id="data" src="data:text/html,<p>data</p>"></iframe>
<iframe id="same" src="/inner"></iframe>
<iframe id="other" src=")" + other + R"(/elsewhere-frame"></iframe>
<script>
const written = document.createElement('iframe');
written.id = 'written';
document.body.appendChild(written);
written.contentDocument.write("<p id='said'>written</p>");
written.contentDocument.close();
</script>
</body></html>)"));
    view_->loadRequest(requestFor(site_.url("/framed")));
    // The page loads and finishes even though one of its frames is refused.
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"start", "finish"}));
    // Only two questions are asked: the page itself and the frame from the other host.
    // Address-less frames and same-origin frames are not asked about.
    ASSERT_EQ(delegate_.questions.size(), 2u);
    EXPECT_EQ(delegate_.questions[0].url, site_.url("/framed"));
    EXPECT_EQ(delegate_.questions[1].url, other + "/elsewhere-frame");
    // Each of these frames really loaded its content, which the page can read because they share
    // its origin.
    for (const char* frame : {"srcdoc", "same", "written"})
        EXPECT_NE(view_->stringByEvaluatingJavaScript(std::string("document.getElementById('") + frame +
                                                      "').contentDocument.getElementById('said').innerText"),
                  "")
            << frame;

    // A page going to a data: address itself is refused, unlike a frame.
    view_->stringByEvaluatingJavaScript("location.href = 'data:text/html,<title>taken</title>'");
    // Waits for a navigation that must not happen, then checks the page is still the framed one.
    platform::RunLoop::main().runFor(0.5);
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("document.title"), "framed");
}

// The dialog's result address reached from a frame, by its redirect or a link in it, is put to the
// delegate whole, as the page's would be; the page itself goes on.
TEST_F(WebKitViewTest, TheDialogsResultAddressIsAskedFromAFrame) {
    // One frame redirects to the result address; the other links to it.
    site_.reply("/to-result", redirectTo("cfbkit://success#access_token=T2&expires_in=60"));
    site_.reply("/with-link",
                testsupport::htmlPage("<a id='result' href='cfbkit://success#access_token=T3'>done</a>"));
    site_.reply("/outer", testsupport::htmlPage(R"(<!DOCTYPE html>
<html><head><title>outer</title></head><body>
<iframe id="redirected" src="/to-result"></iframe>
<iframe id="linking" src="/with-link"></iframe>
</body></html>)"));
    delegate_.declinedPrefix = "cfbkit://";
    view_->loadRequest(requestFor(site_.url("/outer")));
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"start", "finish"}));
    // The page is the first question and the redirected frame's result address the second. The
    // linking frame's same-origin load is not asked about.
    ASSERT_EQ(delegate_.questions.size(), 2u);
    EXPECT_EQ(delegate_.questions[1].url, "cfbkit://success#access_token=T2&expires_in=60");

    view_->stringByEvaluatingJavaScript(
        "document.getElementById('linking').contentDocument.getElementById('result').click()");
    // The click inside the frame is asked about as a link click with its full address, while the
    // outer page stays loaded.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        platform::RunLoop::main().runFor(0.01);
        return delegate_.questions.size() == 3;
    }));
    EXPECT_EQ(delegate_.questions[2].url, "cfbkit://success#access_token=T3");
    EXPECT_EQ(delegate_.questions[2].type, WebViewNavigationType::LinkClicked);
    EXPECT_EQ(view_->stringByEvaluatingJavaScript("document.title"), "outer");
}

}  // namespace
