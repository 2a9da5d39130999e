#pragma once

#include <optional>
#include <string>

#include "platform/ui/KeyInput.h"
#include "platform/ui/WebView.h"

// The engine's types, named here so that only this library includes its headers.
struct _GtkWidget;
struct _WebKitWebView;
struct _WebKitResponsePolicyDecision;
struct _cairo_surface;

namespace platform::web {

/// The web engine's process ended under the view (a crash or a kill): the page is gone.
inline constexpr int kWebViewErrorEngineEnded = 3;

/// A web view over WebKitGTK. The page is laid out by the engine in an offscreen GTK window of the
/// view's size; a picture of it is taken after each load and repaint and drawn into the view's
/// layer. The
/// view's touches reach the page as pointer events of that window. The engine's work runs on the
/// GLib main context, which the main run loop iterates while a view lives. Cookies are kept in
/// the documents folder, shared by every view. Main thread only.
class WebKitView : public ui::WebView, public ui::KeyInput {
public:
    /// Whether the engine can start: GTK needs a display. Without one the reason is logged once.
    static bool isAvailable();
    /// A new view where the engine can start, else nullptr. The engine starts at the first call
    /// (a display connection, GTK and the engine's network process), not before.
    static Ref<ui::WebView> makeIfAvailable();

    /// Deletes every cookie the engine keeps that it would send to `host`: secure ones and those
    /// set for a parent domain too. Waits, running the engine's work, until they are gone (ten
    /// seconds at most). Does nothing when the engine cannot start.
    static void deleteCookiesForHost(const std::string& host);

    /// Needs isAvailable().
    explicit WebKitView(CGRect frame = CGRectZero);
    ~WebKitView() override;

    void loadRequest(const net::URLRequest& request) override;
    void loadHTMLString(const std::string& html, const std::optional<net::URL>& baseURL) override;
    void stopLoading() override;
    void reload() override;
    bool isLoading() const override { return loading_; }
    /// The page's own title as it stands, even before the engine passed it on.
    std::string title() override;
    /// Waits, running the engine's work, until the page answers (ten seconds at most).
    std::string stringByEvaluatingJavaScript(const std::string& script) override;

    void drawRect(CGRect rect) override;
    void layoutSubviews() override;
    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event* event) override;

    // Typed text goes to the page's focused element as key presses while the view is the first
    // responder (a touch on the view makes it so).
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool hasText() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

private:
    struct Signals;
    void loadStarted();
    void loadFinished();
    void loadFailed(const Error& error);
    /// Whether a navigation may go on: markup with no address is loaded as the engine loads it, a
    /// frame's (`inFrame`) page of the page's origin too; every other is put to the delegate, and only
    /// http and https addresses are loaded, but for the view's own load (`own`) of what it was given.
    bool shouldStart(const char* uri, ui::WebViewNavigationType type, bool own, bool inFrame);
    /// Refuses (and answers true) the answer of a data: page the page went to: only the view's own
    /// load shows one.
    bool refusesAnswer(_WebKitResponsePolicyDecision* decision);
    void forwardPointer(int type, const ui::TouchSet& touches);
    /// A press and release of the key with the engine's key value `keyval`.
    void forwardKey(unsigned keyval);
    /// Asks the engine for the page's pixels; the view draws them when they come.
    void requestPicture();

    _GtkWidget* window_;
    _WebKitWebView* page_;
    _cairo_surface* picture_ = nullptr;
    bool pictureRequested_ = false;
    bool loading_ = false;
    /// A load of loadRequest or loadHTMLString whose navigation the engine has not yet put to us.
    bool ownLoadPending_ = false;
    /// The page's navigation under way is the view's own load.
    bool ownPage_ = false;
    /// The page's load is past its commit and not yet ended: its frames load.
    bool committed_ = false;
    bool failed_ = false;
};

}  // namespace platform::web
