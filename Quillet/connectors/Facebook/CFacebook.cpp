/*
 * The client's behaviour: a process-wide configuration, the in-memory token and expiry, and the
 * ways into dialogs and requests. authorize and dialog("login") both build a CFBLoginDialog on the
 * Graph authorize page with this object as its delegate, so fbDialogLogin stores the token before
 * the session delegate is told. Every request goes through openUrl, which adds the format, the
 * client name and, while the session is valid, the token, and keeps the latest request in
 * _request. logout forgets the token and deletes the sign-in host's cookies in the connections'
 * store and, through the configuration, in the web views' store.
 */
#include "Quillet/connectors/Facebook/CFacebook.h"

#include "Quillet/core/store/URLString.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URL.h"

namespace quillet {

namespace {

CFacebookConfiguration& sharedConfiguration() {
    // Built on first use; setConfiguration replaces it for every client at once.
    static CFacebookConfiguration configuration;
    return configuration;
}

/// Whether a request to `host` would carry the cookie, whatever its path and secure flag.
bool isCookieOfHost(const platform::net::HTTPCookie& cookie, const std::string& host) {
    // A host-only cookie matches only its exact domain, while a domain cookie also matches
    // subdomains. Domain "example.com" matches host "login.example.com" but not "badexample.com",
    // because of the leading dot.
    return cookie.domain == host || (!cookie.hostOnly && host.ends_with("." + cookie.domain));
}

}  // namespace

const CFacebookConfiguration& CFacebook::configuration() { return sharedConfiguration(); }

void CFacebook::setConfiguration(CFacebookConfiguration configuration) {
    sharedConfiguration() = std::move(configuration);
}

void CFacebook::authorize(const std::string& appId, const std::vector<std::string>& permissions,
                          CFBSessionDelegate* delegate) {
    platform::Value::Dictionary params{{"client_id", appId},
                                       {"type", "user_agent"},
                                       {"redirect_uri", kResultURL},
                                       {"display", "touch"},
                                       {"sdk", "ios"}};
    if (!permissions.empty()) {
        std::string scope;
        // Joined with commas: {"a", "b"} gives "a,b".
        for (const std::string& permission : permissions) scope += (scope.empty() ? "" : ",") + permission;
        params.set("scope", scope);
    }
    // Set before the view check so that the failure below reaches this delegate.
    _sessionDelegate = delegate;
    const platform::Ref<platform::ui::WebView> view = newWebView();
    if (!view) {
        failLoginWithoutView();
        return;
    }
    // Kept in _loginDialog, while dialog("login") keeps the same kind of dialog in _fbDialog.
    _loginDialog = newLoginDialog(view.get(), std::move(params));
    _loginDialog->show();
}

// Where no page can be shown, the sign-in ends as a dialog whose page failed to load does.
void CFacebook::failLoginWithoutView() {
    platform::logMessage("The social network's sign-in has no web view to show its page in");
    // Reported as cancelled = false, the same as a page that failed to load.
    fbDialogNotLogin(false);
}

void CFacebook::fbDialogLogin(const std::string& token,
                              const std::optional<platform::Value::Date>& expirationDate) {
    _accessToken = token;
    _expirationDate = expirationDate;
    if (_sessionDelegate) _sessionDelegate->fbDidLogin();
}

void CFacebook::fbDialogNotLogin(bool cancelled) {
    if (_sessionDelegate) _sessionDelegate->fbDidNotLogin(cancelled);
}

bool CFacebook::isSessionValid() const {
    // A token whose expiry is nullopt counts as not valid, so requests then go out without it.
    return _accessToken && _expirationDate &&
           _expirationDate->secondsSince2001 > platform::CalendarClock::secondsSince2001();
}

CFBRequest* CFacebook::requestWithGraphPath(const std::string& path, CFBRequestDelegate* delegate) {
    return requestWithGraphPath(path, {}, "GET", delegate);
}

CFBRequest* CFacebook::requestWithGraphPath(const std::string& path, CFBParams params,
                                            CFBRequestDelegate* delegate) {
    return requestWithGraphPath(path, std::move(params), "GET", delegate);
}

CFBRequest* CFacebook::requestWithGraphPath(const std::string& path, CFBParams params,
                                            const std::string& httpMethod, CFBRequestDelegate* delegate) {
    return openUrl(configuration().graph + "/" + path, std::move(params), httpMethod, delegate);
}

CFBRequest* CFacebook::requestWithParams(CFBParams params, CFBRequestDelegate* delegate) {
    // "method" must be a text parameter; an image or data value under that key counts as missing.
    const CFBParams::Value* method = params.find("method");
    const std::string* name = method ? std::get_if<std::string>(method) : nullptr;
    if (!name) {
        platform::logMessage("API Method must be specified");
        return nullptr;
    }
    const std::string methodName = *name;
    // Taken out so the method name travels only in the path, not also as a parameter.
    params.remove("method");
    return requestWithMethodName(methodName, std::move(params), "GET", delegate);
}

CFBRequest* CFacebook::requestWithMethodName(const std::string& method, CFBParams params,
                                             const std::string& httpMethod, CFBRequestDelegate* delegate) {
    return openUrl(configuration().rest + "/method/" + method, std::move(params), httpMethod, delegate);
}

CFBRequest* CFacebook::openUrl(const std::string& url, CFBParams params, const std::string& httpMethod,
                               CFBRequestDelegate* delegate) {
    // These overwrite any caller values under the same keys. access_token is only added, so a
    // caller's own token stays when the session is not valid.
    params.set("format", "json");
    params.set("sdk", "ios");
    if (isSessionValid()) params.set("access_token", *_accessToken);
    _request = platform::Ref<CFBRequest>(
        CFBRequest::getRequestWithParams(std::move(params), httpMethod, delegate, url));
    // Held so the request outlives connect() even if a delegate called during it starts another
    // request that replaces _request.
    const platform::Ref<CFBRequest> request = _request;  // a failure at once may replace it
    request->connect();
    return request.get();
}

void CFacebook::dialog(const std::string& action, platform::Value::Dictionary params,
                       CFBDialogDelegate* delegate) {
    params.set("display", "touch");
    params.set("sdk", "ios");
    const platform::Ref<platform::ui::WebView> view = newWebView();
    // The view is made before the action is checked, so both branches can handle a missing one.
    if (action == "login") {
        if (!view) {
            failLoginWithoutView();
            return;
        }
        params.set("type", "user_agent");
        params.set("redirect_uri", kResultURL);
        _fbDialog = newLoginDialog(view.get(), std::move(params));
    } else {
        // Nothing was shown, so nothing was published: the dialog ends as closed.
        if (!view) {
            platform::logMessage("The social network's dialog has no web view to show its page in");
            if (delegate) delegate->dialogDidNotCompleteWithUrl(std::nullopt);
            return;
        }
        params.set("method", action);
        params.set("next", kResultURL);
        params.set("cancel_url", kCancelURL);
        // Here the token goes in percent-decoded; openUrl sends it as stored.
        if (isSessionValid()) params.set("access_token", percentDecodedComponent(*_accessToken));
        // The dialog server is asked over the configured origin whether signed in or not: a page
        // that may take a password never goes over plain http.
        _fbDialog = platform::makeRef<CFBDialog>(view.get(), configuration().web + "/connect/uiserver.php",
                                                 platform::Value(std::move(params)), delegate);
    }
    // Held so the dialog outlives show() even if _fbDialog is replaced during it.
    const platform::Ref<CFBDialog> shown = _fbDialog;
    shown->show();
}

void CFacebook::closeDialogs() {
    // Each is held (by the list's copy) while it ends: its delegate may replace it.
    for (const platform::Ref<CFBDialog>& dialog : {_loginDialog, _fbDialog})
        if (dialog) dialog->close();
}

void CFacebook::logout(CFBSessionDelegate* delegate, bool clientOnly) {
    _sessionDelegate = delegate;
    // The expire-session call has no delegate and still carries the token, because the token is
    // cleared only after this call.
    if (!clientOnly) requestWithMethodName("auth.expireSession", {}, "GET", nullptr);
    _accessToken.reset();
    _expirationDate.reset();
    // Deletes the login host's cookies in the shared store and, when the hook is set, in the web
    // views' store.
    deleteLoginCookies();
    if (_sessionDelegate) _sessionDelegate->fbDidLogout();
}

void CFacebook::deleteLoginCookies() const {
    const auto login = platform::net::URL::parse(configuration().login);
    // A login origin that does not parse skips every deletion, the web-view hook included.
    if (!login) return;
    const std::string& host = login->host();
    const auto storage = platform::net::HTTPCookieStorage::sharedHTTPCookieStorage();
    std::string error;
    // A failed deletion is logged and the loop goes on to the next cookie.
    for (const platform::net::HTTPCookie& cookie : storage->cookies())
        if (isCookieOfHost(cookie, host) && !storage->deleteCookie(cookie, &error))
            platform::logAt(platform::LogLevel::Warning,
                            "CFacebook: a sign-in cookie's deletion not saved: %s", error.c_str());
    if (configuration().deleteWebViewCookies) configuration().deleteWebViewCookies(host);
}

platform::Ref<CFBDialog> CFacebook::newLoginDialog(platform::ui::WebView* view,
                                                   platform::Value::Dictionary params) {
    // Converting this to the private base first gives the dialog the login-delegate side of this
    // client; the dialog is returned as a plain CFBDialog Ref.
    CFBLoginDialogDelegate* loginDelegate = this;
    const auto dialog = platform::makeRef<CFBLoginDialog>(view, configuration().graph + "/oauth/authorize",
                                                          platform::Value(std::move(params)), loginDelegate);
    return platform::Ref<CFBDialog>(dialog.get());
}

platform::Ref<platform::ui::WebView> CFacebook::newWebView() const {
    // No factory, or one returning nullptr, means no view; callers then fail the sign-in or end
    // the dialog as closed.
    return configuration().makeWebView ? configuration().makeWebView() : nullptr;
}

}  // namespace quillet
