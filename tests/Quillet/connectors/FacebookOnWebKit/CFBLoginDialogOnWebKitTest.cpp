#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/connectors/Facebook/CFBLoginDialog.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/web/WebKitView.h"
#include "tests/platform/web/WebEngineTest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using platform::Value;

constexpr double kNow = 700000000;  // seconds since 2001

class RecordingLoginDelegate : public CFBLoginDialogDelegate {
public:
    void fbDialogLogin(const std::string& token, const std::optional<Value::Date>& expiry) override {
        outcome = "login " + token + " " + (expiry ? std::to_string(expiry->secondsSince2001 - kNow) : "-");
    }
    void fbDialogNotLogin(bool cancelled) override { outcome = cancelled ? "cancelled" : "failed"; }
    std::string outcome;
};

using testsupport::redirectTo;

/// The sign-in dialog over the real engine, in a virtual X server, against a sign-in site of
/// our own on loopback whose form sends the browser to the dialog's result URL.
class CFBLoginDialogOnWebKitTest : public testsupport::WebEngineTest {
protected:
    void SetUp() override {
        if (const auto why = whyTheEngineCannotRun()) GTEST_SKIP() << *why;
        previousCalendar_ = platform::CalendarClock::setSource([] { return kNow; });
        site_.reply("/authorize",
                    testsupport::htmlPage(R"(<!DOCTYPE html><html><head><title>Sign in</title></head><body>
<form action="/login" method="get"><input name="user" value="ann"></form></body></html>)"));
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        if (previousCalendar_) platform::CalendarClock::setSource(previousCalendar_);
    }

    /// Shows the dialog, waits for the sign-in page and submits its form.
    platform::Ref<CFBLoginDialog> showAndSubmit() {
        view_ = platform::makeRef<platform::web::WebKitView>();
        auto dialog =
            platform::makeRef<CFBLoginDialog>(view_.get(), site_.url("/authorize"),
                                              Value(Value::Dictionary{{"type", "user_agent"}}), &delegate_);
        dialog->show();
        EXPECT_TRUE(testsupport::waitUntil([&] {
            turn();
            return dialog->title() == "Sign in";
        }));
        view_->stringByEvaluatingJavaScript("document.forms[0].submit()");
        return dialog;
    }
    /// Signs in through the form and waits for the end.
    std::string signIn() {
        const auto dialog = showAndSubmit();
        EXPECT_TRUE(testsupport::waitUntil([&] {
            turn();
            return !delegate_.outcome.empty();
        }));
        return delegate_.outcome;
    }
    static void turn() { platform::RunLoop::main().runFor(0.01); }

    platform::Ref<platform::web::WebKitView> view_;
    testsupport::LoopbackServer site_;
    RecordingLoginDelegate delegate_;
    platform::Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
    platform::CalendarClock::Source previousCalendar_;
};

TEST_F(CFBLoginDialogOnWebKitTest, TheFormsResultRedirectSignsInWithoutBeingFetched) {
    site_.reply("/login", redirectTo("cfbkit://success#access_token=T%2F1&expires_in=3600"));
    EXPECT_EQ("login T/1 3600.000000", signIn());
    for (const auto& request : site_.requests()) EXPECT_EQ(std::string::npos, request.target.find("cfbkit"));
}

// A sign-in page with frames of no address shows as any other, and its form signs in.
TEST_F(CFBLoginDialogOnWebKitTest, ASignInPageWithFramesShowsAndSignsIn) {
    site_.reply("/authorize",
                testsupport::htmlPage(R"(<!DOCTYPE html><html><head><title>Sign in</title></head><body>
<iframe></iframe><iframe srcdoc="<p>help</p>"></iframe>
<form action="/login" method="get"><input name="user" value="ann"></form></body></html>)"));
    site_.reply("/login", redirectTo("cfbkit://success#access_token=T%2F1&expires_in=3600"));
    EXPECT_EQ("login T/1 3600.000000", signIn());
}

TEST_F(CFBLoginDialogOnWebKitTest, AResultURLThatIsNoURLFailsTheSignInCleanly) {
    site_.reply("/login", redirectTo("cfbkit:success"));
    const auto dialog = showAndSubmit();
    // The page's place says it failed until the player closes the dialog, which ends the sign-in.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        turn();
        return dialog->failureLabel() != nullptr;
    }));
    EXPECT_EQ("", delegate_.outcome);
    dialog->closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
    EXPECT_EQ("failed", delegate_.outcome);
}

// The form leads to a page the site does not have: the dialog says so in the page's place, with
// the status, until the player closes it, which ends the sign-in.
TEST_F(CFBLoginDialogOnWebKitTest, AMissingPageShowsItsFailureUntilTheDialogIsClosed) {
    const auto dialog = showAndSubmit();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        turn();
        return dialog->failureLabel() != nullptr;
    }));
    EXPECT_NE(std::string::npos, dialog->failureLabel()->text().find("404 Not Found"));
    EXPECT_FALSE(dialog->failureLabel()->isHidden());
    EXPECT_TRUE(dialog->webView()->isHidden());
    EXPECT_FALSE(dialog->closeButton()->isHidden());
    EXPECT_EQ("", delegate_.outcome);
    dialog->closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
    EXPECT_EQ("failed", delegate_.outcome);
}

}  // namespace
}  // namespace quillet
