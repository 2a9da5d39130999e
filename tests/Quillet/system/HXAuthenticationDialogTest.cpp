/*
 * Drives the HTTP request's authentication sheet end to end. Loopback servers and loopback proxies
 * challenge the requests. The fixture runs the main loop until the shared sheet appears, types
 * into whichever field holds this window's keyboard, and presses the bar buttons. It then checks
 * how each request ended. Each started request gets a RequestOutcome whose text stays empty until
 * the request ends, and runUntilAllEnded waits on that. The static helpers that group requests and
 * word the footer are checked on their own, without any network.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXAuthenticationDialog.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/net/HTTPStream.h"
#include "platform/ui/Animator.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Window.h"
#include "tests/Quillet/system/IsolatedSession.h"
#include "tests/Quillet/system/RequestOutcome.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NTLMGate.h"

namespace quillet {
namespace {

using platform::Ref;
using testsupport::HttpReply;
using testsupport::LoopbackServer;
using testsupport::NTLMGate;

/// Requests challenged by a loopback server, with the sheet shown over a key window; the test
/// plays the person at the sheet.
class HXAuthenticationDialogTest : public ::testing::Test {
protected:
    // type() reads this window's first responder, so the window is made key before any test shows
    // a sheet.
    HXAuthenticationDialogTest() { window_->makeKeyAndVisible(); }

    /// A path (or, on a proxy, an absolute URL) that answers 200 to the `credentials` header and
    /// challenges anything else with `authenticate`.
    void protect(LoopbackServer& server, const std::string& path, const std::string& authenticate,
                 const std::string& credentials) {
        // Both strings are captured by value, so the route keeps working after protect returns.
        server.route(path, [authenticate, credentials](const testsupport::HttpRequest& request) {
            const bool proxy = request.target.starts_with("http://");
            if (request.header(proxy ? "Proxy-Authorization" : "Authorization") == credentials)
                return HttpReply::withStatus(200, "welcome");
            return HttpReply::withStatus(proxy ? 407 : 401)
                .header(proxy ? "Proxy-Authenticate" : "WWW-Authenticate", authenticate);
        });
    }

    /// A request that shows the sheet, started, whose outcome is kept; through the loopback
    /// proxy at `proxyPort` when one is given.
    Ref<HXHTTPRequest> start(const std::string& url, int proxyPort = 0) {
        Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL(url));
        request->setShouldPresentAuthenticationDialog(true);
        // A port of 0 means no proxy; any other port sends the request through the loopback host
        // at that port.
        if (proxyPort) {
            request->setProxyHost("127.0.0.1");
            request->setProxyPort(proxyPort);
        }
        // Each outcome is held by unique_ptr, so the reference passed to listenTo stays valid as
        // the vector grows.
        auto& outcome = *outcomes_.emplace_back(std::make_unique<testsupport::RequestOutcome>());
        // Listening starts before the request does, so even an early end is recorded.
        outcome.listenTo(*request);
        request->startAsynchronous();
        return request;
    }
    std::vector<std::string> outcomes() const {
        std::vector<std::string> ended;
        for (const auto& outcome : outcomes_) ended.push_back(outcome->outcome);
        return ended;
    }

    /// Runs the main loop until a sheet is up (counting each new one), or until `done`.
    HXAuthenticationDialog* nextSheet() {
        // If the previous sheet is still the shared one, this returns it again at once and counts
        // it twice. That is why logIn waits for its own sheet to go.
        runUntil([] { return HXAuthenticationDialog::sharedDialog() != nullptr; });
        if (HXAuthenticationDialog* sheet = HXAuthenticationDialog::sharedDialog()) {
            ++sheetsShown_;
            return sheet;
        }
        // ADD_FAILURE is used because a fatal assertion cannot be used in a function that returns
        // a pointer; callers assert on the null instead.
        ADD_FAILURE() << "no sheet came";
        return nullptr;
    }
    void runUntil(const std::function<bool()>& done) { platform::RunLoop::main().runUntil(done, 30); }
    void runUntilAllEnded() {
        runUntil([this] {
            // An empty outcome text means that request has not ended; with no requests at all, the
            // wait ends at once.
            for (const auto& outcome : outcomes_)
                if (outcome->outcome.empty()) return false;
            return true;
        });
    }
    /// Types into the field that has the keyboard.
    void type(const std::string& text) {
        // If the first responder is not a text input, the fatal assertion returns from type()
        // without typing anything.
        auto* field = dynamic_cast<platform::ui::KeyInput*>(window_->firstResponder());
        ASSERT_NE(nullptr, field);
        field->insertText(text);
    }
    /// The user name and password typed, then Login; the sheet goes away.
    void logIn(HXAuthenticationDialog& sheet, const std::string& user, const std::string& password) {
        // Relies on the user name field holding the keyboard when the sheet first shows.
        type(user);
        sheet.passwordField()->becomeFirstResponder();
        type(password);
        // The right bar button is Login, as the first test checks.
        sheet.navigationBar()->topItem()->rightBarButtonItem()->press();
        // Waits for this sheet, not for every sheet, to go, since another request's sheet may
        // follow it straight away.
        runUntil([&] { return HXAuthenticationDialog::sharedDialog() != &sheet; });
    }

    // Declared first, so it is destroyed last, after the window, the server and the outcomes.
    platform::AutoreleasePool pool_;
    testsupport::IsolatedSession session_;
    Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
    LoopbackServer server_;
    std::vector<std::unique_ptr<testsupport::RequestOutcome>> outcomes_;
    int sheetsShown_ = 0;
};

TEST_F(HXAuthenticationDialogTest, RequestsForOneServerAndRealmGetOneSheetAndOneAnswer) {
    // All three paths share one realm and one accepted answer.
    for (const char* path : {"/a", "/b", "/c"})
        protect(server_, path, "Basic realm=\"r\"", "Basic dXNlcjpyaWdodA==");  // user:right
    // Captures log lines from here on, so the test can check afterwards that the typed password
    // never appears in them.
    testsupport::LogCapture log;
    // All three start before any sheet shows; the single sheet counted below shows that the other
    // two waited for its answer.
    for (const char* path : {"/a", "/b", "/c"}) start(server_.url(path));
    HXAuthenticationDialog* sheet = nextSheet();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ("127.0.0.1", sheet->navigationBar()->topItem()->title());
    EXPECT_EQ("Login", sheet->navigationBar()->topItem()->rightBarButtonItem()->title());
    EXPECT_EQ("", sheet->navigationBar()->topItem()->prompt()) << "no prompt while held sideways";
    EXPECT_EQ(HXAuthenticationDialog::Server, sheet->type());
    EXPECT_EQ("User", sheet->usernameField()->placeholder());
    EXPECT_TRUE(sheet->passwordField()->isSecureTextEntry());
    EXPECT_EQ(1, sheet->tableView()->numberOfSections()) << "a domain is for NTLM alone";
    // Holds a reference, so the sheet can still be inspected after it is dismissed and no longer
    // shared.
    const Ref<HXAuthenticationDialog> kept(sheet);
    logIn(*sheet, "user", "right");
    runUntilAllEnded();
    EXPECT_EQ((std::vector<std::string>{"finished 200", "finished 200", "finished 200"}), outcomes());
    EXPECT_EQ(1, sheetsShown_);
    EXPECT_EQ(nullptr, HXAuthenticationDialog::sharedDialog());
    // What was typed went with the sheet, and was never written to the log.
    EXPECT_EQ("", kept->usernameField()->text());
    EXPECT_EQ("", kept->passwordField()->text());
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("right")) << line;
}

TEST_F(HXAuthenticationDialogTest, AnotherServersRequestGetsItsOwnSheetAfterTheFirst) {
    protect(server_, "/a", "Basic realm=\"r\"", "Basic dXNlcjpyaWdodA==");
    start(server_.url("/a"));
    // Same port and path, but named localhost, so it counts as a different server and gets its own
    // sheet.
    start("http://localhost:" + std::to_string(server_.port()) + "/a");
    std::vector<std::string> hosts;
    for (int sheet = 0; sheet < 2; ++sheet) {
        HXAuthenticationDialog* shown = nextSheet();
        ASSERT_NE(nullptr, shown);
        hosts.push_back(shown->navigationBar()->topItem()->title());
        logIn(*shown, "user", "right");
    }
    runUntilAllEnded();
    // Which server's sheet comes first is not fixed, so the titles are sorted before they are
    // compared.
    std::sort(hosts.begin(), hosts.end());
    EXPECT_EQ((std::vector<std::string>{"127.0.0.1", "localhost"}), hosts);
    EXPECT_EQ((std::vector<std::string>{"finished 200", "finished 200"}), outcomes());
}

TEST_F(HXAuthenticationDialogTest, AnEmptyUserNameTypedIsSent) {
    protect(server_, "/a", "Basic realm=\"r\"", "Basic OnJpZ2h0");  // ":right"
    start(server_.url("/a"));
    HXAuthenticationDialog* sheet = nextSheet();
    ASSERT_NE(nullptr, sheet);
    // Nothing is typed into the user name field. The server accepts only credentials with an empty
    // name, so a 200 shows that the empty name was sent.
    logIn(*sheet, "", "right");
    runUntilAllEnded();
    EXPECT_EQ((std::vector<std::string>{"finished 200"}), outcomes());
    EXPECT_EQ(1, sheetsShown_);
}

TEST_F(HXAuthenticationDialogTest, CancelFailsTheRequestAndTheSheetGoes) {
    protect(server_, "/a", "Basic realm=\"r\"", "Basic dXNlcjpyaWdodA==");
    start(server_.url("/a"));
    HXAuthenticationDialog* sheet = nextSheet();
    ASSERT_NE(nullptr, sheet);
    // The left bar button cancels.
    sheet->navigationBar()->topItem()->leftBarButtonItem()->press();
    runUntilAllEnded();
    // The request ends as a failure with this message instead of finishing with the 401.
    EXPECT_EQ((std::vector<std::string>{"failed 3: Authentication needed"}), outcomes());
    // The sheet may go after the request has ended, so its going is waited for separately.
    runUntil([] { return HXAuthenticationDialog::sharedDialog() == nullptr; });
    EXPECT_EQ(nullptr, HXAuthenticationDialog::sharedDialog());
}

TEST_F(HXAuthenticationDialogTest, ALoopbackProxysChallengeIsAnsweredByTyping) {
    LoopbackServer proxy;
    // The route is keyed by the absolute URL, because a proxy receives the full target.
    protect(proxy, "http://origin.invalid/thing", "Basic realm=\"gate\"",
            "Basic cHVzZXI6cHBhc3M=");  // puser:ppass
    // Names under .invalid never resolve, so only the loopback proxy is contacted.
    start("http://origin.invalid/thing", proxy.port());
    HXAuthenticationDialog* sheet = nextSheet();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(HXAuthenticationDialog::Proxy, sheet->type());
    EXPECT_EQ("127.0.0.1", sheet->navigationBar()->topItem()->title())
        << "the proxy's host, not the server's";
    // The section header is the challenge's realm, and Basic over plain http gets the in-the-clear
    // footer.
    auto& table = *sheet->tableView();
    auto& source = *table.dataSource();
    EXPECT_EQ("gate", source.titleForHeaderInSection(table, 0));
    EXPECT_EQ("Password will be sent in the clear.", source.titleForFooterInSection(table, 0));
    logIn(*sheet, "puser", "ppass");
    runUntilAllEnded();
    EXPECT_EQ((std::vector<std::string>{"finished 200"}), outcomes());
}

TEST_F(HXAuthenticationDialogTest, AnNTLMChallengeAsksForTheDomainTooAndTheTypedOneIsSent) {
    if (!platform::net::HTTPStream::supportsConnectionLogins()) GTEST_SKIP() << "libcurl without NTLM";
    // A server's sheet, then a proxy's (which answers for the server behind it).
    const testsupport::NTLMAccount account{"EXAMPLE", "alice", "s3cret"};
    // Two gates on one account, one answering as the server and one as the proxy; each keeps the
    // verdicts checked at the end.
    NTLMGate serverGate(NTLMGate::Server, account), proxyGate(NTLMGate::Proxy, account);
    server_.route("/inside", [&](const testsupport::HttpRequest& request) {
        // While a gate's handshake is unfinished its reply is sent; once it returns nothing, the
        // page answers 200.
        return serverGate.stop(request).value_or(HttpReply::withStatus(200, "inside"));
    });
    LoopbackServer proxy;
    proxy.route("http://origin.invalid/page", [&](const testsupport::HttpRequest& request) {
        return proxyGate.stop(request).value_or(HttpReply::withStatus(200, "through"));
    });
    testsupport::LogCapture log;
    // Runs the server case first and then the proxy case, with the same typing in each.
    for (const bool throughProxy : {false, true}) {
        SCOPED_TRACE(throughProxy ? "proxy" : "server");
        // Cleared so that each pass checks only its own request's outcome.
        outcomes_.clear();
        if (throughProxy)
            start("http://origin.invalid/page", proxy.port());
        else
            start(server_.url("/inside"));
        HXAuthenticationDialog* sheet = nextSheet();
        ASSERT_NE(nullptr, sheet);
        auto& table = *sheet->tableView();
        auto& source = *table.dataSource();
        // NTLM adds a second section for the domain: two rows in the first section and one in the
        // second.
        ASSERT_EQ(2, table.numberOfSections());
        EXPECT_EQ(2, table.numberOfRowsInSection(0));
        EXPECT_EQ(1, table.numberOfRowsInSection(1));
        EXPECT_EQ("Domain", sheet->domainField()->placeholder());
        EXPECT_EQ("", source.titleForHeaderInSection(table, 0)) << "NTLM names no realm";
        EXPECT_EQ("", source.titleForFooterInSection(table, 0)) << "the footer goes under the last section";
        EXPECT_EQ("Password will be sent securely.", source.titleForFooterInSection(table, 1));
        // The first section's expected height is the header room plus two rows, with no footer. On
        // a Pad that is 54 + 2 × rowHeight; on other idioms it is 30 + 2 × rowHeight.
        const float realmRoom =
            platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad ? 54 : 30;
        EXPECT_EQ(realmRoom + 2 * table.rowHeight(), table.rectForSection(0).size.height)
            << "no footer under the first section";
        // The second section is one row plus 30, with no header room above it.
        EXPECT_EQ(table.rowHeight() + 30, table.rectForSection(1).size.height) << "no room over the domain's";
        const Ref<HXAuthenticationDialog> kept(sheet);
        type("alice");
        sheet->passwordField()->becomeFirstResponder();
        type("s3cret");
        // The domain's row may lie below the keyboard: scrolled to first, as a person would.
        table.scrollToRowAtIndexPath({1, 0}, platform::ui::TableViewScrollPosition::None, false);
        // Lays the table out after the scroll, so the scroll has taken effect before the domain
        // field is asked to take the keyboard.
        table.layoutIfNeeded();
        sheet->domainField()->becomeFirstResponder();
        type("EXAMPLE");
        // Login is pressed here, and both waits follow.
        sheet->navigationBar()->topItem()->rightBarButtonItem()->press();
        runUntilAllEnded();
        // The request can end before the sheet is gone. Waiting for both keeps the next pass's
        // nextSheet() from finding this sheet.
        runUntil([] { return HXAuthenticationDialog::sharedDialog() == nullptr; });
        EXPECT_EQ((std::vector<std::string>{"finished 200"}), outcomes());
        // The domain field is emptied once the sheet is done, as the user name and password fields
        // are.
        EXPECT_EQ("", kept->domainField()->text());
    }
    // Each gate saw exactly one accepted handshake, with the typed domain joined to the user name
    // by a backslash.
    EXPECT_EQ((std::vector<std::string>{"EXAMPLE\\alice accepted"}), serverGate.verdicts());
    EXPECT_EQ((std::vector<std::string>{"EXAMPLE\\alice accepted"}), proxyGate.verdicts());
    // No log line from either pass contains the typed password.
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("s3cret")) << line;
}

/// Where the screen shows the navigation bar's own colour, as the player sees the screen (origin
/// top-left); nothing else on the screen has it.
std::optional<platform::CGRect> barOnScreen(const platform::Image& screen) {
    // A pixel matches when each colour channel lies within 2 of these values and alpha is fully
    // opaque.
    const auto isBar = [](const std::uint8_t* pixel) {
        return std::abs(pixel[0] - 110) <= 2 && std::abs(pixel[1] - 133) <= 2 &&
               std::abs(pixel[2] - 163) <= 2 && pixel[3] == 255;
    };
    // Reads the pixels as packed RGBA rows of 4 bytes each, top row first, as the indexing below
    // assumes.
    const std::uint8_t* pixels = screen.raster().rgba.get();
    const int width = int(screen.width()), height = int(screen.height());
    // The box starts inverted, so the first match sets all four edges; if right is still -1
    // afterwards, nothing matched.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The index is computed in size_t, so y × width × 4 is not limited to int range.
            if (!isBar(pixels + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4)) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (right < 0) return std::nullopt;
    // Edges are inclusive, so one is added to width and height: a bar from x 242 to x 781 is 540
    // wide.
    return platform::CGRectMake(float(left), float(top), float(right - left + 1), float(bottom - top + 1));
}

// However the window maps itself onto the landscape screen, and however the device is held, the
// sheet stands upright with its bar along its top: 44 points high, 74 with the prompt a device
// held upright shows. The status bar stands as the window, as the game sets it while its social
// screens show.
TEST_F(HXAuthenticationDialogTest, TheSheetStandsUprightOnTheScreenWithItsBarAlongItsTop) {
    // The device and status bar as they were, whatever happens below.
    struct HeldAsBefore {
        // The destructor restores these on every exit, including an ASSERT that fails partway
        // through the loops.
        platform::DeviceProfile profile = platform::Device::current();
        int held = platform::Device::orientation();
        ~HeldAsBefore() {
            platform::Application::sharedApplication().setStatusBarOrientation(1, false);
            platform::Device::setOrientation(held);
            platform::Device::setCurrent(profile);
        }
    } restore;
    // The tablet sheet is centred on the screen: (1024 − 540) / 2 = 242 across and (768 − 620) / 2
    // = 74 down. The phone sheet fills its screen.
    const struct {
        const char* name;
        platform::UserInterfaceIdiom idiom;
        platform::CGSize screen;
        platform::CGRect sheet;  // on the screen
    } devices[] = {
        {"tablet", platform::UserInterfaceIdiom::Pad, {1024, 768}, {{242, 74}, {540, 620}}},
        {"phone", platform::UserInterfaceIdiom::Phone, {480, 320}, {{0, 0}, {480, 320}}},
    };
    // The window, status bar and device orientations are set separately on each turn. The last
    // turn returns to the starting pair, so the bar must drop back to 44.
    const struct {
        int window, device;
        float barHeight;
    } turns[] = {
        {3, 3, 44},  // as presented
        {4, 4, 44},  // the window turned over with the device
        {4, 1, 74},  // the device held upright
        {3, 2, 74}, {3, 3, 44},
    };
    protect(server_, "/a", "Basic realm=\"r\"", "Basic dXNlcjpyaWdodA==");
    for (const auto& device : devices) {
        SCOPED_TRACE(device.name);
        platform::DeviceProfile profile;
        profile.idiom = device.idiom;
        profile.screenSize = device.screen;
        platform::Device::setCurrent(profile);
        window_ = platform::makeRef<platform::ui::Window>();  // the device's screen
        window_->makeKeyAndVisible();
        start(server_.url("/a"));
        HXAuthenticationDialog* sheet = nextSheet();
        ASSERT_NE(nullptr, sheet);
        for (const auto& turn : turns) {
            SCOPED_TRACE(testing::Message() << "window " << turn.window << ", device " << turn.device);
            window_->setInterfaceOrientation(turn.window);
            platform::Application::sharedApplication().setStatusBarOrientation(turn.window, false);
            platform::Device::setOrientation(turn.device);
            // Orientation changes animate, so the snapshot is taken only once no animation is
            // running.
            runUntil([] { return !platform::ui::Animator::shared().isAnimating(); });
            const std::optional<platform::CGRect> bar = barOnScreen(*window_->snapshot());
            ASSERT_TRUE(bar);
            // The bar's top-left corner and width are checked against the device's sheet, and its
            // height against the turn.
            EXPECT_EQ(device.sheet.origin.x, bar->origin.x);
            EXPECT_EQ(device.sheet.origin.y, bar->origin.y);
            EXPECT_EQ(device.sheet.size.width, bar->size.width);
            EXPECT_EQ(turn.barHeight, bar->size.height);
        }
        // Cancelled, so the next device's request is asked again.
        sheet->navigationBar()->topItem()->leftBarButtonItem()->press();
        runUntil([] { return HXAuthenticationDialog::sharedDialog() == nullptr; });
    }
}

TEST_F(HXAuthenticationDialogTest, AProxysRequestWaitsOutTheServersSheetThenGetsItsOwn) {
    protect(server_, "/a", "Basic realm=\"r\"", "Basic dXNlcjpyaWdodA==");
    LoopbackServer proxy;
    protect(proxy, "http://origin.invalid/thing", "Basic realm=\"gate\"", "Basic cHVzZXI6cHBhc3M=");
    start(server_.url("/a"));
    HXAuthenticationDialog* serverSheet = nextSheet();
    ASSERT_NE(nullptr, serverSheet);
    Ref<HXHTTPRequest> proxied = start("http://origin.invalid/thing", proxy.port());
    // While the server's sheet is up, the proxied request waits, and it is counted as the one
    // waiting request.
    runUntil([] { return HXAuthenticationDialog::waitingRequestCount() == 1; });
    ASSERT_EQ(1u, HXAuthenticationDialog::waitingRequestCount());

    logIn(*serverSheet, "user", "right");
    EXPECT_EQ(std::nullopt, proxied->proxyUsername()) << "the server's answer is not the proxy's";
    HXAuthenticationDialog* proxySheet = nextSheet();
    ASSERT_NE(nullptr, proxySheet);
    EXPECT_EQ(HXAuthenticationDialog::Proxy, proxySheet->type());
    logIn(*proxySheet, "puser", "ppass");
    runUntilAllEnded();
    EXPECT_EQ((std::vector<std::string>{"finished 200", "finished 200"}), outcomes());
    // Two sheets in all: the server's answer did not serve the proxy's request.
    EXPECT_EQ(2, sheetsShown_);
}

TEST(HXAuthenticationDialogGroupingTest, OneAnswerServesOnlyTheSameServerOrTheSameProxy) {
    const auto made = [](const char* url, const char* proxyHost = "", int proxyPort = 0) {
        Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL(url));
        // An empty proxy host leaves the request direct.
        if (*proxyHost) {
            request->setProxyHost(proxyHost);
            request->setProxyPort(proxyPort);
        }
        return request;
    };
    using Dialog = HXAuthenticationDialog;
    const auto shown = made("http://a.example/x");
    // Server answers are shared by scheme, host and port, and an explicit :80 on http matches the
    // URL without a port.
    EXPECT_TRUE(Dialog::needSameCredentials(Dialog::Server, *shown, *made("http://a.example:80/y")));
    EXPECT_FALSE(Dialog::needSameCredentials(Dialog::Server, *shown, *made("http://b.example/x")));
    EXPECT_FALSE(Dialog::needSameCredentials(Dialog::Server, *shown, *made("http://a.example:8080/x")));
    EXPECT_FALSE(Dialog::needSameCredentials(Dialog::Server, *shown, *made("https://a.example/x")));

    const auto proxied = made("http://a.example/x", "proxy.example", 3128);
    // Proxy answers are shared by proxy host and port, whatever scheme or server lies behind them.
    EXPECT_TRUE(Dialog::needSameCredentials(Dialog::Proxy, *proxied,
                                            *made("https://b.example/", "proxy.example", 3128)));
    EXPECT_FALSE(Dialog::needSameCredentials(Dialog::Proxy, *proxied,
                                             *made("http://a.example/x", "proxy.example", 8080)));
    EXPECT_FALSE(Dialog::needSameCredentials(Dialog::Proxy, *proxied,
                                             *made("http://a.example/x", "other.example", 3128)));
}

TEST(HXAuthenticationDialogFooterTest, SaysWhetherThePasswordCrossesTheNetworkReadable) {
    constexpr const char* clear = "Password will be sent in the clear.";
    constexpr const char* secure = "Password will be sent securely.";
    const struct {
        HXAuthenticationDialog::Type type;
        const char* scheme;
        const char* urlScheme;
        const char* footer;
    } cases[] = {
        {HXAuthenticationDialog::Server, "Basic", "http", clear},
        {HXAuthenticationDialog::Server, "Basic", "https", secure},
        {HXAuthenticationDialog::Server, "Digest", "http", secure},
        {HXAuthenticationDialog::Proxy, "Basic", "http", clear},
        // The proxy is reached before any encryption with the server.
        {HXAuthenticationDialog::Proxy, "Basic", "https", clear},
        {HXAuthenticationDialog::Proxy, "Digest", "https", secure},
    };
    // Basic is readable unless the hop that receives it is encrypted: https for a server, and
    // never for a proxy in these cases. Digest is counted as secure on either.
    for (const auto& c : cases)
        EXPECT_EQ(c.footer, HXAuthenticationDialog::footerText(c.type, c.scheme, c.urlScheme))
            << c.type << " " << c.scheme << " " << c.urlScheme;
}

}  // namespace
}  // namespace quillet
