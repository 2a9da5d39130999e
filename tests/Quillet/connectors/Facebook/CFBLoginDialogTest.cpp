/*
 * Checks CFBLoginDialog, which turns the URL the sign-in page reaches into one report to its login
 * delegate: a token with its expiry, or a not-logged-in call saying whether it was a cancel. The
 * first test runs success URLs through the token and expiry parsing; the second ends the dialog in
 * each way and checks that exactly one report arrives, and that a later result is ignored only
 * once the dialog has ended.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Quillet/connectors/Facebook/CFBLoginDialog.h"
#include "tests/Quillet/connectors/Facebook/DialogFixture.h"

namespace quillet {
namespace {

using platform::Value;

constexpr const char* kAuthorizeServer = "https://graph.social.example/oauth/authorize";
// What showDialog's request is expected to be: the server with type=user_agent joined.
constexpr const char* kLoadingAuthorize = "https://graph.social.example/oauth/authorize?type=user_agent";

class RecordingLoginDelegate : public CFBLoginDialogDelegate {
public:
    void fbDialogLogin(const std::string& token, const std::optional<Value::Date>& expiry) override {
        logins.push_back({token, expiry});
    }
    // Each call adds its cancelled flag, so a repeat would show as an extra entry.
    void fbDialogNotLogin(bool cancelled) override { notLogins.push_back(cancelled); }

    struct Login {
        std::string token;
        std::optional<Value::Date> expiry;
        // Defaulted so whole vectors of logins compare with EXPECT_EQ.
        bool operator==(const Login&) const = default;
    };
    std::vector<Login> logins;
    std::vector<bool> notLogins;
};

class CFBLoginDialogTest : public testsupport::DialogFixture {
protected:
    // Makes and shows a dialog over the fixture's web view, so each test starts from the first
    // load.
    platform::Ref<CFBLoginDialog> showDialog() {
        auto dialog = platform::makeRef<CFBLoginDialog>(
            webView_.get(), kAuthorizeServer, Value(Value::Dictionary{{"type", "user_agent"}}), &delegate_);
        dialog->show();
        return dialog;
    }
    RecordingLoginDelegate delegate_;
};

// The token is unescaped ("AB%2Fc%3D" gives "AB/c="); expires_in counts seconds from the fixture's
// kNow, 0 means kDistantFuture, and no expires_in gives no expiry. An empty or missing token gives
// a not-logged-in report marked as a cancel, and every case ends the dialog.
TEST_F(CFBLoginDialogTest, TheSuccessURLGivesTheTokenAndItsExpiry) {
    using Login = RecordingLoginDelegate::Login;
    const struct {
        const char* url;
        std::vector<Login> logins;
        std::vector<bool> notLogins;
    } cases[] = {
        {"cfbkit://success#access_token=AB%2Fc%3D&expires_in=3600",
         {{"AB/c=", Value::Date{kNow + 3600}}},
         {}},
        {"cfbkit://success#access_token=tok&expires_in=0", {{"tok", CFBLoginDialog::kDistantFuture}}, {}},
        {"cfbkit://success#access_token=tok", {{"tok", std::nullopt}}, {}},
        {"cfbkit://success#access_token=&expires_in=3600", {}, {true}},
        {"cfbkit://success#expires_in=3600", {}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Clears both lists before each case.
        delegate_ = {};
        auto dialog = showDialog();
        webView_->pageNavigates(c.url);
        EXPECT_EQ(c.logins, delegate_.logins);
        EXPECT_EQ(c.notLogins, delegate_.notLogins);
        EXPECT_TRUE(dialog->hasEnded());
    }
}

// A cancel, whether by close button or the cancel URL, reports true; an error on the cancel URL or
// a closed load failure reports false. A stop by the web view itself ends nothing and reports
// nothing.
TEST_F(CFBLoginDialogTest, EveryEndReachesTheLoginDelegateOnce) {
    const struct {
        const char* name;
        std::function<void(testsupport::ScriptedWebView&, CFBLoginDialog&)> end;
        std::vector<bool> notLogins;
    } cases[] = {
        {"close button twice",
         [](auto&, CFBLoginDialog& dialog) {
             dialog.closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
             dialog.cancel();
         },
         {true}},
        {"cancel URL", [](auto& page, auto&) { page.pageNavigates("cfbkit://cancel"); }, {true}},
        // The service's error on the cancel URL is no cancellation, but the client must hear of it.
        {"error on the cancel URL",
         [](auto& page, auto&) { page.pageNavigates("cfbkit://cancel?error_code=190&error_msg=Expired"); },
         {false}},
        // A page that failed shows so until the player closes the dialog.
        {"load failure, then the close button",
         [](auto& page, CFBLoginDialog& dialog) {
             page.script("https://graph.social.example/next",
                         failing(platform::Error("SoupHTTPErrorDomain", 404, "Not Found")));
             page.pageNavigates("https://graph.social.example/next");
             // The failure alone does not end the dialog; the close that follows does.
             EXPECT_FALSE(dialog.hasEnded());
             dialog.closeButton()->sendActionsForControlEvents(platform::ui::ControlEventTouchUpInside);
         },
         {false}},
        // The web view's own stops are no failures of the sign-in.
        {"stopped load",
         [](auto& page, auto&) {
             page.script("https://graph.social.example/next",
                         failing(platform::Error(platform::ui::kWebViewErrorDomain,
                                                 platform::ui::kWebViewErrorCancelled, "stopped")));
             page.pageNavigates("https://graph.social.example/next");
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate_ = {};
        auto dialog = showDialog();
        ASSERT_EQ(kLoadingAuthorize, webView_->loadedRequests.back().url().absoluteString());
        c.end(*webView_, *dialog);
        const bool ended = dialog->hasEnded();
        // The dialog has ended exactly in the cases that expect a not-logged-in report.
        EXPECT_EQ(!c.notLogins.empty(), ended);
        // A result after the end is ignored; before it, it still signs in.
        webView_->pageNavigates("cfbkit://success#access_token=late");
        EXPECT_EQ(c.notLogins, delegate_.notLogins);
        EXPECT_EQ(ended ? 0u : 1u, delegate_.logins.size());
        // Ends any dialog still open; what this adds is cleared at the next case.
        dialog->cancel();
    }
}

}  // namespace
}  // namespace quillet
