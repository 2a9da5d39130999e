#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Ref.h"
#include "platform/net/URL.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

/// What led to a navigation.
enum class WebViewNavigationType { LinkClicked = 0, FormSubmitted = 1, Other = 5 };

/// The domain of the failures a web view reports itself (the engine's own keep their domains).
inline constexpr const char* kWebViewErrorDomain = "WebViewErrorDomain";
/// A load that stopLoading or a newer load ended.
inline constexpr int kWebViewErrorCancelled = 1;
/// A load whose redirect the delegate declined.
inline constexpr int kWebViewErrorRefused = 2;
/// The domain of a page the server answered with an HTTP error status: the code is the status, the
/// text the status and its phrase ("404 Not Found").
inline constexpr const char* kWebViewHTTPErrorDomain = "WebViewHTTPErrorDomain";

class WebView;

/// What a web view tells the one who shows it. Every call comes on the main thread.
class WebViewDelegate {
public:
    /// Asked before every navigation of the page, each redirect hop included: false means the URL
    /// is never fetched, and a load already under way (a redirect hop) fails with
    /// kWebViewErrorRefused.
    virtual bool webViewShouldStartLoad(WebView& webView, const net::URLRequest& request,
                                        WebViewNavigationType type) = 0;
    virtual void webViewDidStartLoad(WebView& webView) = 0;
    virtual void webViewDidFinishLoad(WebView& webView) = 0;
    /// A page answered with an HTTP error status fails too (kWebViewHTTPErrorDomain).
    virtual void webViewDidFailLoad(WebView& webView, const Error& error) = 0;

protected:
    ~WebViewDelegate() = default;
};

/// A view that shows web pages: loads, the delegate's say over each navigation, and scripts run
/// in the page.
class WebView : public View {
public:
    using View::View;

    WebViewDelegate* delegate() const { return delegate_; }
    /// `delegate` is not retained.
    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }

    virtual void loadRequest(const net::URLRequest& request) = 0;
    /// Shows `html` as if it came from `baseURL` (relative links and the page's origin).
    virtual void loadHTMLString(const std::string& html, const std::optional<net::URL>& baseURL) = 0;
    /// Ends the load under way; its delegate hears a failure of kWebViewErrorCancelled.
    virtual void stopLoading() = 0;
    virtual void reload() = 0;
    virtual bool isLoading() const = 0;
    /// The shown page's title, "" when it has none.
    virtual std::string title() = 0;
    /// Runs `script` in the shown page and returns its value as text; "" when it failed or gave
    /// nothing.
    virtual std::string stringByEvaluatingJavaScript(const std::string& script) = 0;

private:
    WebViewDelegate* delegate_ = nullptr;
};

/// What a dialog around a web view shows in the page's place when the page failed to load: a
/// label of dark words on white, centred, growing with the dialog; loadFailureText gives its words.
Ref<Label> makeLoadFailureLabel();
/// "The page could not be shown." and why: a plain sentence where the failure is one a player
/// may meet (the server's name not found, no connection, a time-out, the server's error), else the
/// failure's own words.
std::string loadFailureText(const Error& error);

}  // namespace platform::ui
