#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/connectors/Facebook/CFBDialog.h"
#include "Quillet/connectors/Facebook/CFBLoginDialog.h"
#include "Quillet/connectors/Facebook/CFBRequest.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace quillet {

/// What the client tells about signing in and out. Every call is optional.
class CFBSessionDelegate {
public:
    virtual void fbDidLogin() {}
    virtual void fbDidNotLogin(bool /*cancelled*/) {}
    virtual void fbDidLogout() {}

protected:
    ~CFBSessionDelegate() = default;
};

/// Where the client goes and what it shows its dialogs in. Origins are scheme, host and port.
struct CFacebookConfiguration {
    /// The game's application id at the social network.
    std::string appId = "117386648342";
    /// The Graph interface and its sign-in page.
    std::string graph = "https://graph.facebook.com";
    /// The REST interface.
    std::string rest = "https://api.facebook.com";
    /// The server of the web dialogs.
    std::string web = "https://m.facebook.com";
    /// The pages that set the sign-in cookies; signing out deletes every cookie of its host.
    std::string login = "https://login.facebook.com";
    /// A new view for a dialog's pages. Unset, or nullptr, where none can be shown: a sign-in then
    /// fails as a page that did not load, and other dialogs end as closed.
    std::function<platform::Ref<platform::ui::WebView>()> makeWebView;
    /// Deletes every cookie of a host in the web views' own store, which our connections do not
    /// share.
    std::function<void(const std::string& host)> deleteWebViewCookies;
};

/// The social network's client: the user's access token and its expiry (in memory only), the
/// sign-in dialog, Graph and REST requests, web dialogs, and signing out.
/// Threads: main thread only.
class CFacebook : public platform::Object, private CFBLoginDialogDelegate {
public:
    PF_NO_FACTORY(CFacebook, node);

    static constexpr const char* kResultURL = "cfbkit://success";
    static constexpr const char* kCancelURL = "cfbkit://cancel";

    /// Every client's configuration.
    static const CFacebookConfiguration& configuration();
    static void setConfiguration(CFacebookConfiguration configuration);

    CFacebook() = default;

    /// Shows the sign-in dialog for the application with the permissions asked (none when empty);
    /// `delegate` (not retained) hears how it ends.
    void authorize(const std::string& appId, const std::vector<std::string>& permissions,
                   CFBSessionDelegate* delegate);
    /// Whether there is a token with an expiry later than now.
    bool isSessionValid() const;

    /// A call of the Graph interface at `path` (as "me"); `params` gain the format, the client's
    /// name and, while signed in, the token.
    CFBRequest* requestWithGraphPath(const std::string& path, CFBRequestDelegate* delegate);
    CFBRequest* requestWithGraphPath(const std::string& path, CFBParams params, CFBRequestDelegate* delegate);
    CFBRequest* requestWithGraphPath(const std::string& path, CFBParams params, const std::string& httpMethod,
                                     CFBRequestDelegate* delegate);
    /// A REST call of the method `params` name under "method" (taken out of them); without one it
    /// is logged and nothing is sent (nullptr).
    CFBRequest* requestWithParams(CFBParams params, CFBRequestDelegate* delegate);
    CFBRequest* requestWithMethodName(const std::string& method, CFBParams params,
                                      const std::string& httpMethod, CFBRequestDelegate* delegate);

    /// Shows the web dialog of `action` with `params` (strings); "login" is the sign-in dialog.
    void dialog(const std::string& action, platform::Value::Dictionary params, CFBDialogDelegate* delegate);

    /// Ends the open dialogs as not completed: what opened them has gone.
    void closeDialogs();

    /// Signs out, telling the service to end the session.
    void logout(CFBSessionDelegate* delegate) { logout(delegate, false); }

    const std::optional<std::string>& accessToken() const { return _accessToken; }
    void setAccessToken(std::optional<std::string> token) { _accessToken = std::move(token); }
    const std::optional<platform::Value::Date>& expirationDate() const { return _expirationDate; }
    void setExpirationDate(std::optional<platform::Value::Date> date) { _expirationDate = date; }
    CFBSessionDelegate* sessionDelegate() const { return _sessionDelegate; }
    void setSessionDelegate(CFBSessionDelegate* delegate) { _sessionDelegate = delegate; }
    /// The latest request and dialogs, or nullptr.
    CFBRequest* request() const { return _request.get(); }
    CFBDialog* loginDialog() const { return _loginDialog.get(); }
    CFBDialog* fbDialog() const { return _fbDialog.get(); }

protected:
    ~CFacebook() override = default;

    /// Signs out: unless `clientOnly`, tells the service to end the session; then forgets the
    /// token and deletes the sign-in cookies in both stores, and tells `delegate`.
    void logout(CFBSessionDelegate* delegate, bool clientOnly);

private:
    CFBRequest* openUrl(const std::string& url, CFBParams params, const std::string& httpMethod,
                        CFBRequestDelegate* delegate);
    /// The sign-in dialog on the Graph authorize page in `view`, telling this client.
    platform::Ref<CFBDialog> newLoginDialog(platform::ui::WebView* view, platform::Value::Dictionary params);
    /// A new view for a dialog's pages, from the configuration; nullptr where none can be shown.
    platform::Ref<platform::ui::WebView> newWebView() const;
    void failLoginWithoutView();
    void deleteLoginCookies() const;

    void fbDialogLogin(const std::string& token,
                       const std::optional<platform::Value::Date>& expirationDate) override;
    void fbDialogNotLogin(bool cancelled) override;

    std::optional<std::string> _accessToken;
    std::optional<platform::Value::Date> _expirationDate;
    CFBSessionDelegate* _sessionDelegate = nullptr;
    platform::Ref<CFBRequest> _request;
    platform::Ref<CFBDialog> _loginDialog;
    platform::Ref<CFBDialog> _fbDialog;
};

}  // namespace quillet
