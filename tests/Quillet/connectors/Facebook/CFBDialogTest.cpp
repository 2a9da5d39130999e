/*
 * Checks CFBDialog from the outside: each test builds a dialog over the fixture's scripted web
 * view with a recording delegate, shows it, then drives the page, the close button, Escape, a
 * notification or the keyboard. It checks the delegate's calls in order, the view tree, frames and
 * transforms, and pixels of a window snapshot. Time moves only through the fixture's run(seconds),
 * so show, bounce and fade animations finish on that clock. The table test reuses one delegate and
 * clears it per case. The two static helpers, generateURL and getStringFromUrl, are tested without
 * a fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Quillet/connectors/Facebook/CFBDialog.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "tests/Quillet/connectors/Facebook/DialogFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"

namespace quillet {
namespace {

using platform::CGRectMake;
using platform::Value;
using testsupport::ScriptedWebView;

constexpr const char* kServer = "https://www.social.example/dialog/oauth";
// What show() is expected to load for kServer when the dialog is given the parameter
// display=touch, as makeDialog does: the server with that parameter joined as its query.
constexpr const char* kLoading = "https://www.social.example/dialog/oauth?display=touch";

/// Writes down every call, in order.
class RecordingDelegate : public CFBDialogDelegate {
public:
    void dialogCompleteWithUrl(const platform::net::URL& url) override {
        // Keeps the full absolute string, so a case can tell a cancel URL with a query from one
        // without.
        calls.push_back("completeWithUrl " + url.absoluteString());
    }
    void dialogDidNotCompleteWithUrl(const std::optional<platform::net::URL>& url) override {
        // "-" marks an end with no URL, as the close button and Escape give.
        calls.push_back("notCompleteWithUrl " + (url ? url->absoluteString() : "-"));
    }
    void dialogDidComplete(CFBDialog&) override { calls.push_back("didComplete"); }
    void dialogDidNotComplete(CFBDialog&) override { calls.push_back("didNotComplete"); }
    void dialogDidFailWithError(CFBDialog&, const platform::Error& error) override {
        calls.push_back("fail " + error.domain() + " " + std::to_string(error.code()) + " " + error.text());
    }
    bool dialogShouldOpenURLInExternalBrowser(CFBDialog&, const platform::net::URL& url) override {
        // Records the question before answering, so a declined link still shows that it was asked.
        calls.push_back("askOutside " + url.absoluteString());
        return opensOutside;
    }
    // True unless a case sets it; the table test sets it anew for every case.
    bool opensOutside = true;
    std::vector<std::string> calls;
};

/// A frame worked out through a quarter turn, to whole points.
platform::CGRect rounded(platform::CGRect r) {
    // Frames worked out through a rotation carry small float errors, so they are rounded before
    // being compared with whole-point rectangles.
    return CGRectMake(std::round(r.origin.x), std::round(r.origin.y), std::round(r.size.width),
                      std::round(r.size.height));
}

class CFBDialogTest : public testsupport::DialogFixture {
protected:
    // Uses the fixture's web view and passes display=touch, so the first load is kLoading; a test
    // can pass another server, as the bad-address test does.
    platform::Ref<CFBDialog> makeDialog(std::string server = kServer) {
        return platform::makeRef<CFBDialog>(webView_.get(), std::move(server),
                                            Value(Value::Dictionary{{"display", "touch"}}), &delegate_);
    }
    // Each dialog holds a pointer to this delegate, and the delegate outlives the dialogs made in
    // a test body.
    RecordingDelegate delegate_;
};

/// What the page does once the dialog has loaded it, and what the dialog makes of it.
struct NavigationCase {
    const char* name;
    // PageGoesTo is navigation the page makes by itself, TapLink a link the user taps, and
    // SubmitForm a form the page sends.
    enum Act { PageGoesTo, TapLink, SubmitForm } act;
    std::string url;
    bool delegateOpensOutside;
    // The delegate's calls expected in order, as RecordingDelegate writes them.
    std::vector<std::string> calls;
    // The URLs expected in the fixture's list of those sent to the browser.
    std::vector<std::string> opened;
    /// Whether the view shows the page (the dialog let it load inside).
    bool loadsInside;
};

TEST_F(CFBDialogTest, NavigationsEndTheDialogLoadInsideOrGoToTheBrowser) {
    const std::vector<NavigationCase> cases = {
        {"success",
         NavigationCase::PageGoesTo,
         "cfbkit://success?post_id=7",
         true,
         {"completeWithUrl cfbkit://success?post_id=7", "didComplete"},
         {},
         false},
        {"cancel",
         NavigationCase::PageGoesTo,
         "cfbkit://cancel",
         true,
         {"notCompleteWithUrl cfbkit://cancel", "didNotComplete"},
         {},
         false},
        {"error 190",
         NavigationCase::PageGoesTo,
         "cfbkit://cancel?error_code=190&error_msg=Bad%20token%26more",
         true,
         {"fail facebookErrDomain 190 Bad token&more"},
         {},
         false},
        {"short result URL",
         NavigationCase::PageGoesTo,
         "cfbkit://can",
         true,
         {"completeWithUrl cfbkit://can", "didComplete"},
         {},
         false},
        {"page's own navigation",
         NavigationCase::PageGoesTo,
         "https://m.social.example/login",
         true,
         {},
         {},
         true},
        {"page's own navigation within the server's host",
         NavigationCase::PageGoesTo,
         "http://www.social.example/checkpoint",
         true,
         {},
         {},
         true},
        // Whatever a page does by itself stays with the sign-in server.
        {"form to another host",
         NavigationCase::SubmitForm,
         "https://other.example/form",
         true,
         {},
         {},
         false},
        {"script to another host",
         NavigationCase::PageGoesTo,
         "https://other.example/x",
         true,
         {},
         {},
         false},
        {"script to a host ending alike",
         NavigationCase::PageGoesTo,
         "https://evilsocial.example/x",
         true,
         {},
         {},
         false},
        {"script to another scheme",
         NavigationCase::PageGoesTo,
         "ftp://www.social.example/x",
         true,
         {},
         {},
         false},
        {"tapped link",
         NavigationCase::TapLink,
         "https://other.example/help",
         true,
         {"askOutside https://other.example/help"},
         {"https://other.example/help"},
         false},
        {"tapped link declined",
         NavigationCase::TapLink,
         "https://other.example/help",
         false,
         {"askOutside https://other.example/help"},
         {},
         false},
        {"tapped link of another scheme",
         NavigationCase::TapLink,
         "ftp://other.example/file",
         true,
         {"askOutside ftp://other.example/file"},
         {},
         false},
        {"tapped link to the loading URL", NavigationCase::TapLink, kLoading, true, {}, {}, true},
    };
    // Every case gets a fresh web view, so scripts and loaded requests from earlier cases cannot
    // leak in; the shared delegate and the opened list are cleared by hand instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate_.calls.clear();
        delegate_.opensOutside = c.delegateOpensOutside;
        opened.clear();
        auto webView = platform::makeRef<ScriptedWebView>();
        // The target is scripted to show a titled page, so the title at the end shows whether the
        // dialog let it load.
        webView->script(c.url, titled("Next page"));
        auto dialog = platform::makeRef<CFBDialog>(
            webView.get(), kServer, Value(Value::Dictionary{{"display", "touch"}}), &delegate_);
        dialog->show();
        // Showing makes exactly one request, before the page acts.
        ASSERT_EQ(1u, webView->loadedRequests.size());
        EXPECT_EQ(kLoading, webView->loadedRequests[0].url().absoluteString());
        switch (c.act) {
            case NavigationCase::PageGoesTo:
                webView->pageNavigates(c.url);
                break;
            case NavigationCase::TapLink:
                webView->tapLink(c.url);
                break;
            case NavigationCase::SubmitForm:
                webView->submitForm(c.url);
                break;
        }
        EXPECT_EQ(c.calls, delegate_.calls);
        EXPECT_EQ(c.opened, opened);
        // An empty title means the dialog kept the page from loading the target.
        EXPECT_EQ(c.loadsInside ? "Next page" : "", webView->title());
        // Ends the dialog before the next case; anything this adds to the delegate is cleared at
        // the top of the loop.
        dialog->cancel();
    }
}

// The loading URL redirects to another host, and the dialog follows it inside with no delegate
// call; the page's title replaces kDefaultTitle and the spinner hides once the page has loaded.
TEST_F(CFBDialogTest, ARedirectOfTheFirstLoadStaysInsideAndItsTitleIsShown) {
    webView_->script(kLoading, redirecting("https://m.social.example/dialog"));
    webView_->script("https://m.social.example/dialog", titled("Log in"));
    auto dialog = makeDialog();
    EXPECT_EQ(CFBDialog::kDefaultTitle, dialog->title());
    dialog->show();
    EXPECT_EQ("Log in", dialog->title());
    EXPECT_TRUE(dialog->spinner()->isHidden());
    EXPECT_TRUE(delegate_.calls.empty());
}

TEST_F(CFBDialogTest, TheCloseButtonEndsTheDialogOnceAndItFadesOutOfTheWindow) {
    auto dialog = makeDialog();
    dialog->show();
    // Lets the show animation finish first, so the close starts from rest.
    run(1);
    ASSERT_EQ(window_.get(), dialog->superview());
    dialog->closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
    // The second tap must add nothing.
    dialog->closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
    // A result arriving after the end is ignored too.
    webView_->pageNavigates("cfbkit://success");
    EXPECT_EQ((std::vector<std::string>{"notCompleteWithUrl -", "didNotComplete"}), delegate_.calls);
    EXPECT_TRUE(dialog->hasEnded());
    // Ending is at once, but removal waits for the fade.
    EXPECT_EQ(window_.get(), dialog->superview()) << "still fading";
    // After 0.31 s of the fixture's clock the fade is over and the panel has left the window.
    run(0.31);
    EXPECT_EQ(nullptr, dialog->superview());
}

/// A kind of dialog that writes down its hooks beside the delegate's calls, and whether the panel
/// was in the window then.
class HookedDialog : public CFBDialog {
public:
    // An empty parameter dictionary is enough here; these tests never look at the loaded URL.
    HookedDialog(platform::ui::WebView* webView, RecordingDelegate& delegate)
        : CFBDialog(webView, kServer, Value(Value::Dictionary{}), &delegate), delegate_(delegate) {}

private:
    void dialogWillAppear() override { note("willAppear"); }
    void dialogWillDisappear() override { note("willDisappear"); }
    // Writes into the delegate's list, so the hooks' order against the delegate's calls can be
    // checked in one vector.
    void note(const std::string& hook) {
        delegate_.calls.push_back(hook + (superview() ? " in the window" : " outside it"));
    }
    RecordingDelegate& delegate_;
};

// Two taps still give a single willDisappear, and it comes after the delegate hears of the end and
// while the panel is still in the window.
TEST_F(CFBDialogTest, AKindOfDialogHearsItIsInTheWindowAndWhenItStartsToGoOnce) {
    auto dialog = platform::makeRef<HookedDialog>(webView_.get(), delegate_);
    dialog->show();
    run(1);
    dialog->closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
    dialog->closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
    run(0.31);
    EXPECT_EQ(nullptr, dialog->superview());
    EXPECT_EQ((std::vector<std::string>{"willAppear in the window", "notCompleteWithUrl -", "didNotComplete",
                                        "willDisappear in the window"}),
              delegate_.calls);
}

TEST_F(CFBDialogTest, LoadFailuresShowInThePanelAndEndTheDialogAsItClosesButNotTheLoadsItRefusedItself) {
    // A first load that redirects to the result URL is refused by the dialog itself and ends it as
    // a success; no failure is reported for the refused load.
    webView_->script(kLoading, redirecting("cfbkit://success"));
    auto refused = makeDialog();
    refused->show();
    EXPECT_EQ((std::vector<std::string>{"completeWithUrl cfbkit://success", "didComplete"}), delegate_.calls);

    delegate_.calls.clear();
    webView_->script(kLoading, failing(platform::Error("SoupHTTPErrorDomain", 7, "Could not connect")));
    auto broken = makeDialog();
    broken->show();
    // The delegate hears nothing while the failure is on screen.
    run(1);
    // The panel stays with the failure's words where the page was, and its close button.
    EXPECT_TRUE(delegate_.calls.empty());
    EXPECT_EQ(window_.get(), broken->superview());
    ASSERT_TRUE(broken->failureLabel());
    EXPECT_EQ(broken, broken->failureLabel()->superview());
    EXPECT_NE(std::string::npos, broken->failureLabel()->text().find("Could not connect"));
    EXPECT_FALSE(broken->failureLabel()->isHidden());
    // The label is given room well beyond one line of text.
    EXPECT_GT(broken->failureLabel()->frame().size.height, 100);
    EXPECT_TRUE(broken->webView()->isHidden());
    EXPECT_TRUE(broken->spinner()->isHidden());
    EXPECT_FALSE(broken->closeButton()->isHidden());
    // Closing it ends the dialog with the failure.
    broken->closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
    EXPECT_EQ((std::vector<std::string>{"fail SoupHTTPErrorDomain 7 Could not connect"}), delegate_.calls);
    EXPECT_TRUE(broken->hasEnded());
}

/// Counts the Escape presses that reach it.
class EscapeCounter : public platform::ui::View {
public:
    using View::View;
    bool cancelOperation() override {
        ++presses;
        // Returning true takes the press, so the window's cancelTopmost reports it as handled.
        return true;
    }
    int presses = 0;
};

TEST_F(CFBDialogTest, EscapeEndsTheTopmostDialogAsCancelledBeforeAnythingUnderIt) {
    // Added before the dialog, so the dialog lies above it.
    auto under = platform::makeRef<EscapeCounter>(window_->bounds());
    window_->addSubview(under.get());
    auto dialog = makeDialog();
    dialog->show();
    run(1);
    // The first Escape reaches only the dialog, which ends as cancelled.
    EXPECT_TRUE(window_->cancelTopmost());
    EXPECT_EQ((std::vector<std::string>{"notCompleteWithUrl -", "didNotComplete"}), delegate_.calls);
    EXPECT_EQ(0, under->presses);
    // While it fades out, the next press goes to what lies under it.
    EXPECT_TRUE(window_->cancelTopmost());
    EXPECT_EQ(1, under->presses);
    EXPECT_EQ(2u, delegate_.calls.size());
}

// Where the close button after a failed load reports the failure, close() from the code that
// opened the dialog reports a cancel, and a second close() adds nothing.
TEST_F(CFBDialogTest, ClosedByWhatOpenedItTheDialogEndsAsCancelledEvenAfterAFailedLoad) {
    webView_->script(kLoading, failing(platform::Error("SoupHTTPErrorDomain", 7, "Could not connect")));
    auto dialog = makeDialog();
    dialog->show();
    run(1);
    ASSERT_TRUE(dialog->failureLabel());
    dialog->close();
    dialog->close();
    EXPECT_EQ((std::vector<std::string>{"notCompleteWithUrl -", "didNotComplete"}), delegate_.calls);
    run(0.31);
    EXPECT_EQ(nullptr, dialog->superview());
}

/// A page that never comes: the view loads for as long as the test runs.
class EndlessWebView : public platform::ui::WebView {
public:
    using WebView::WebView;
    // Only marks loading; nothing ever reports the load as finished or failed.
    void loadRequest(const platform::net::URLRequest&) override { loading_ = true; }
    void loadHTMLString(const std::string&, const std::optional<platform::net::URL>&) override {
        loading_ = true;
    }
    void stopLoading() override { loading_ = false; }
    void reload() override {}
    bool isLoading() const override { return loading_; }
    std::string title() override { return ""; }
    std::string stringByEvaluatingJavaScript(const std::string&) override { return ""; }

private:
    bool loading_ = false;
};

// A red view behind the dialog would show through if the page's place were not painted.
TEST_F(CFBDialogTest, WhileItsPageLoadsThePanelHidesWhatLiesBehindAndItsSpinnerShowsOnIt) {
    auto behind = platform::makeRef<platform::ui::View>(window_->bounds());
    behind->setBackgroundColor(platform::Color{1, 0, 0, 1});
    window_->addSubview(behind.get());
    const auto page = platform::makeRef<EndlessWebView>();
    auto dialog = platform::makeRef<CFBDialog>(page.get(), kServer, Value(Value::Dictionary{}), &delegate_);
    dialog->show();
    // 0.55 s covers the bounce, which comes to rest after 0.21 + 0.34 s in the tablet test.
    run(0.55);
    ASSERT_TRUE(dialog->spinner()->isAnimating());
    window_->displayIfNeeded();
    const auto screen = window_->snapshot();
    // The window stands upright on the landscape screen: its point (x, y) shows at (y, 768 - x).
    const platform::CGRect area = dialog->convertRectToView(page->frame(), window_.get());
    // E.g. window point (100, 50) is read from screen pixel (50, 668).
    auto at = [&](float x, float y) { return testsupport::pixelAt(*screen, int(y), int(768 - x)); };
    EXPECT_EQ((testsupport::RGBA{255, 255, 255, 255}), at(area.origin.x + 20, area.origin.y + 20))
        << "the page's place is white, not the red behind the panel";
    // The spinner's centre in window points, around which a 21 by 21 square is sampled.
    const platform::CGPoint centre = dialog->convertPointToView(dialog->spinner()->center(), window_.get());
    int dark = 0;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
            const testsupport::RGBA pixel = at(centre.x + float(dx), centre.y + float(dy));
            // A pixel counts as dark when each of red, green and blue is under 160.
            dark += pixel.r < 160 && pixel.g < 160 && pixel.b < 160 ? 1 : 0;
        }
    EXPECT_GT(dark, 20) << "the spinner's spokes stand out on the white";
}

// An address that is not a URL fails the dialog before any request is made.
TEST_F(CFBDialogTest, AnAddressThatIsNoURLFailsTheDialogWithoutLoadingAnything) {
    auto dialog = makeDialog("no address at all");
    dialog->show();
    EXPECT_TRUE(webView_->loadedRequests.empty());
    ASSERT_EQ(1u, delegate_.calls.size());
    // "fail URLErrorDomain -1002" is 25 characters, so only the domain and code are compared and
    // the error's text is left free.
    EXPECT_EQ("fail URLErrorDomain -1002", delegate_.calls[0].substr(0, 25));
}

// Percent-escapes each value, including characters such as ':', '/', '&', '=', ',', ' ', '!', '*',
// ''', '(' and ')', and keeps the parameters in the order given. Joins them with '&' after a query
// already there, or after '?' otherwise; a null or empty parameter value leaves the base as it is.
TEST(CFBDialogURLTest, ParametersAreEscapedAndJoinTheQueryTheURLHasAlready) {
    const struct {
        const char* base;
        // Value() is a null value, not an empty dictionary; both are tried.
        Value params;
        const char* url;
    } cases[] = {
        {"https://m.social.example/dialog", Value(), "https://m.social.example/dialog"},
        {"https://m.social.example/dialog", Value(Value::Dictionary{}), "https://m.social.example/dialog"},
        {"https://m.social.example/dialog",
         Value(Value::Dictionary{{"next", "cfbkit://success"}, {"a", "x&y=z"}}),
         "https://m.social.example/dialog?next=cfbkit%3A%2F%2Fsuccess&a=x%26y%3Dz"},
        {"https://m.social.example/dialog?sdk=2", Value(Value::Dictionary{{"scope", "a,b c!*'()"}}),
         "https://m.social.example/dialog?sdk=2&scope=a%2Cb%20c%21%2A%27%28%29"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.url, CFBDialog::generateURL(c.base, c.params)) << c.base;
}

// Finds the needle and reads to the next '&' or the end, then unescapes: "a%2Fb" gives "a/b". A
// needle with nothing after it gives an empty string, a missing needle no value.
TEST(CFBDialogURLTest, AValueIsReadUpToTheNextAmpersandAndUnescaped) {
    const struct {
        const char* url;
        const char* needle;
        std::optional<std::string> value;
    } cases[] = {
        {"cfbkit://success#access_token=a%2Fb&expires_in=60", "access_token=", "a/b"},
        {"cfbkit://success#access_token=a%2Fb&expires_in=60", "expires_in=", "60"},
        {"cfbkit://success#access_token=", "access_token=", ""},
        {"cfbkit://success", "access_token=", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, CFBDialog::getStringFromUrl(c.url, c.needle)) << c.url;
}

// E.g. with a title 22 high, the icon is at (18, 13, 16, 16), the title at (42, 10, 372, 22), the
// close button at (408, 10, 22, 22), and the web view at (11, 32, 418, 551).
TEST_F(CFBDialogTest, OnTheTabletThePanelTakesSixTenthsOfTheWindowAndBouncesToRest) {
    auto dialog = makeDialog();
    dialog->show();
    const float titleHeight = dialog->titleLabel()->frame().size.height;
    EXPECT_EQ(CGRectMake(0, 0, 440, 594), dialog->bounds());
    EXPECT_EQ(platform::CGPointMake(384, 512), dialog->center());
    EXPECT_GT(titleHeight, 18);
    EXPECT_EQ(CGRectMake(18, std::floor(titleHeight / 2 - 8) + 10, 16, 16), dialog->iconView()->frame());
    EXPECT_EQ(CGRectMake(42, 10, 418 - (titleHeight - 8 + 16 + 16), titleHeight),
              dialog->titleLabel()->frame());
    EXPECT_EQ(CGRectMake(440 - (titleHeight + 10), 10, titleHeight, titleHeight),
              dialog->closeButton()->frame());
    EXPECT_EQ(CGRectMake(11, titleHeight + 10, 418, 594 - (titleHeight + 21)), dialog->webView()->frame());
    EXPECT_EQ(dialog->webView()->center(), dialog->spinner()->center());
    // It grows past its size, shrinks under it, then comes to rest.
    EXPECT_FLOAT_EQ(1.1f, dialog->transform().a);
    run(0.21);
    EXPECT_FLOAT_EQ(0.9f, dialog->transform().a);
    run(0.34);
    EXPECT_TRUE(platform::CGAffineTransformIsIdentity(dialog->transform()));
}

TEST_F(CFBDialogTest, ASidewaysStatusBarTurnsThePanelAndSwapsItsSides) {
    // A sideways orientation, given without animation.
    platform::Application::sharedApplication().setStatusBarOrientation(3, false);
    auto dialog = makeDialog();
    dialog->show();
    run(0.55);
    EXPECT_EQ(CGRectMake(0, 0, 594, 440), dialog->bounds());
    // The frame stays centred at (384, 512) as when upright: 384 - 440/2 = 164 and 512 - 594/2 =
    // 215, with width and height swapped back by the turn.
    EXPECT_EQ(CGRectMake(164, 215, 440, 594), rounded(dialog->frame()));
    EXPECT_NEAR(1, dialog->transform().b, 1e-6f) << "a quarter turn";
}

TEST_F(CFBDialogTest, TheFrameIsGreyAndTheTitleBarBlue) {
    auto dialog = makeDialog();
    dialog->show();
    run(0.55);
    window_->displayIfNeeded();
    const auto screen = window_->snapshot();
    // The window stands upright on the landscape screen: its point (x, y) shows at (y, 768 - x).
    const platform::CGPoint origin = dialog->frame().origin;
    // Reads a point given in the panel's own coordinates, placed with the panel's frame origin.
    auto at = [&](float x, float y) {
        return testsupport::pixelAt(*screen, int(origin.y + y), int(768 - (origin.x + x)));
    };
    // The title bar starts 10 points down, so this is the middle of its height.
    const float titleMiddle = 10 + dialog->titleLabel()->frame().size.height / 2;
    // Premultiplied: grey 0.3 at 0.8 cover; the blue bar is opaque.
    EXPECT_EQ((testsupport::RGBA{61, 61, 61, 204}), at(5, 300));
    EXPECT_EQ((testsupport::RGBA{109, 131, 179, 255}), at(13, titleMiddle));
    // The point column x shows at screen row 768 - x, so the edge line on column 10 is read at 11.
    EXPECT_EQ((testsupport::RGBA{58, 89, 153, 255}), at(11, titleMiddle)) << "the title bar's edge";
    // The panel's corner point is left clear by the rounding.
    EXPECT_EQ((testsupport::RGBA{0, 0, 0, 0}), at(1, 1)) << "the rounded corner";
}

TEST_F(CFBDialogTest, ThePanelComesToTheFrontWhenThePopoversAreMadeAgain) {
    auto dialog = makeDialog();
    dialog->show();
    auto popover = platform::makeRef<platform::ui::View>(CGRectMake(0, 0, 100, 100));
    window_->addSubview(popover.get());
    // The new view lies on top before the notification.
    ASSERT_EQ(popover, window_->subviews().back());
    platform::NotificationCenter::defaultCenter().postNotification(CFBDialog::kPopoversRecreatedNotification);
    // After it, the dialog is above that view again.
    EXPECT_EQ(dialog.get(), window_->subviews().back().get());
}

TEST_F(CFBDialogTest, OnAPhoneHeldSidewaysTheKeyboardEnlargesThePageAndGivesItsRoomBack) {
    platform::DeviceProfile phone;
    phone.idiom = platform::UserInterfaceIdiom::Phone;
    platform::Device::setCurrent(phone);
    platform::Application::sharedApplication().setStatusBarOrientation(3, false);
    auto dialog = makeDialog();
    dialog->show();
    const platform::CGRect page = dialog->webView()->frame();
    const float titleHeight = dialog->titleLabel()->frame().size.height;
    platform::ui::Keyboard::post(true, window_->bounds().size);
    // A negative inset grows the frame: 20 points more on each side, and 20 plus the title's
    // height more at the top and bottom.
    EXPECT_EQ(platform::CGRectInset(page, -20, -(20 + titleHeight)), dialog->webView()->frame());
    platform::ui::Keyboard::post(false, window_->bounds().size);
    // Hiding the keyboard restores the page's frame exactly.
    EXPECT_EQ(page, dialog->webView()->frame());
}

}  // namespace
}  // namespace quillet
