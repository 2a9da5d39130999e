#include "platform/web/WebKitView.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TouchSet.h"
#include "platform/web/GLibContextSource.h"

namespace platform::web {

namespace {

WebKitCookieManager* cookieManager() {
    return webkit_web_context_get_cookie_manager(webkit_web_context_get_default());
}

/// GTK, the engine's shared context and the run loop's look-in on GLib, kept while views live.
class Engine {
public:
    static Engine& shared() {
        static Engine engine;
        return engine;
    }

    bool started() const { return started_; }

    void viewMade() {
        if (views_++ == 0) RunLoop::main().addSource(source_);
    }
    void viewGone() {
        if (--views_ == 0) RunLoop::main().removeSource(source_.get());
    }

private:
    Engine() : source_(std::make_shared<GLibContextSource>(RunLoop::main().clock())) {
        started_ = gtk_init_check(nullptr, nullptr);
        if (!started_) {
            logMessage("WebKitView: GTK found no display; web pages cannot be shown");
            return;
        }
        const std::string cookies = FileLocations::documentsPath() + "/WebCookies.sqlite";
        webkit_cookie_manager_set_persistent_storage(cookieManager(), cookies.c_str(),
                                                     WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }

    bool started_ = false;
    int views_ = 0;
    std::shared_ptr<GLibContextSource> source_;
};

ui::WebViewNavigationType navigationType(WebKitNavigationAction* action) {
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return ui::WebViewNavigationType::LinkClicked;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return ui::WebViewNavigationType::FormSubmitted;
        default:
            return ui::WebViewNavigationType::Other;
    }
}

/// The engine's failure as the delegate sees it: stopped and declined loads in the view's own
/// domain, the rest in the engine's.
Error errorOf(const GError* error) {
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
        return Error(ui::kWebViewErrorDomain, ui::kWebViewErrorCancelled, error->message);
    if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return Error(ui::kWebViewErrorDomain, ui::kWebViewErrorRefused, error->message);
    return Error(g_quark_to_string(error->domain), error->code, error->message);
}

/// The failure of a page the server answered with an HTTP error status (400 and over): a missing
/// or broken page is no page to show in place of the one asked for.
std::optional<Error> statusFailureOf(WebKitWebView* page) {
    WebKitWebResource* resource = webkit_web_view_get_main_resource(page);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const unsigned status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status < 400) return std::nullopt;
    return Error(ui::kWebViewHTTPErrorDomain, int(status),
                 std::to_string(status) + " " + soup_status_get_phrase(status));
}

/// The value of an evaluated script, filled in when the page answers.
struct Evaluation {
    bool done = false;
    std::string value;
};

void evaluated(GObject* page, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Evaluation>> evaluation(static_cast<std::shared_ptr<Evaluation>*>(data));
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(page), result, nullptr);
    if (value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
        gchar* text = jsc_value_to_string(value);
        (*evaluation)->value = text ? text : "";
        g_free(text);
    }
    if (value) g_object_unref(value);
    (*evaluation)->done = true;
}

/// Runs the engine's work until `done` answers true or ten seconds have passed.
template <typename Done>
void runEngineUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
}

/// A deletion of a host's cookies: listed once the engine gave every cookie, done once each of
/// the host's is deleted too.
struct CookieDeletion {
    std::string host;
    bool listed = false;
    int deleting = 0;
};

void cookieDeleted(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<CookieDeletion>> deletion(
        static_cast<std::shared_ptr<CookieDeletion>*>(data));
    webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
    --(*deletion)->deleting;
}

void cookiesListed(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<CookieDeletion>> deletion(
        static_cast<std::shared_ptr<CookieDeletion>*>(data));
    GList* cookies =
        webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
    for (GList* item = cookies; item; item = item->next) {
        auto* cookie = static_cast<SoupCookie*>(item->data);
        if (!soup_cookie_domain_matches(cookie, (*deletion)->host.c_str())) continue;
        ++(*deletion)->deleting;
        webkit_cookie_manager_delete_cookie(WEBKIT_COOKIE_MANAGER(manager), cookie, nullptr, cookieDeleted,
                                            new std::shared_ptr<CookieDeletion>(*deletion));
    }
    g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
    (*deletion)->listed = true;
}

/// Markup with no address of its own, which the engine makes from what it is given: a frame's first
/// page or one written by script (about:blank), a frame's srcdoc (about:srcdoc), data: addresses.
bool hasNoAddress(const char* uri) {
    return uri && (g_str_has_prefix(uri, "about:") || g_str_has_prefix(uri, "data:"));
}

}  // namespace

/// The engine's signals, handed to the view they were connected for.
struct WebKitView::Signals {
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, WebKitView* view) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return view->refusesAnswer(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const bool own = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                         std::exchange(view->ownLoadPending_, false);
        // The engine does not say whose navigation it is: one that is neither the view's own load
        // nor a redirect, while the page is laid out from its address on (after its commit, before
        // its end), is taken for a frame's, as the page's frames load then. Any other is taken for
        // the page's, and asked about.
        const bool inFrame = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !own &&
                             !webkit_navigation_action_is_redirect(action) && view->committed_;
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !inFrame) view->ownPage_ = own;
        const bool allowed = view->shouldStart(uri, navigationType(action), own, inFrame);
        // A page's new window opens in this view, once allowed as any navigation (a window of
        // markup with no address never is): there is no other to show it.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            webkit_policy_decision_ignore(decision);
            if (allowed && !hasNoAddress(uri)) webkit_web_view_load_uri(view->page_, uri);
        } else if (allowed) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, WebKitView* view) {
        view->committed_ = event == WEBKIT_LOAD_COMMITTED;
        if (event == WEBKIT_LOAD_STARTED) view->loadStarted();
        if (event == WEBKIT_LOAD_FINISHED) view->loadFinished();
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, WebKitView* view) {
        // A navigation declined before its load began never started: nothing to report.
        if (view->loading_) view->loadFailed(errorOf(error));
        return TRUE;  // no error page of the engine's
    }

    /// Whatever was shown or loading is gone with the process: a failure even between loads.
    static void processEnded(WebKitWebView*, WebKitWebProcessTerminationReason, WebKitView* view) {
        view->loadFailed(
            Error(ui::kWebViewErrorDomain, kWebViewErrorEngineEnded, "The web engine's process ended"));
    }

    static gboolean damaged(GtkWidget*, GdkEvent*, WebKitView* view) {
        view->requestPicture();
        return FALSE;
    }

    static void pictured(GObject* page, GAsyncResult* result, gpointer) {
        cairo_surface_t* picture =
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(page), result, nullptr);
        auto* view = static_cast<WebKitView*>(g_object_get_data(page, "platform-web-view"));
        if (!view) {  // the view went while the engine drew
            if (picture) cairo_surface_destroy(picture);
            return;
        }
        view->pictureRequested_ = false;
        if (!picture) return;
        if (view->picture_) cairo_surface_destroy(view->picture_);
        view->picture_ = picture;
        view->setNeedsDisplay();
    }
};

bool WebKitView::isAvailable() { return Engine::shared().started(); }

Ref<ui::WebView> WebKitView::makeIfAvailable() {
    if (!isAvailable()) return nullptr;
    return Ref<ui::WebView>(makeRef<WebKitView>().get());
}

void WebKitView::deleteCookiesForHost(const std::string& host) {
    if (!isAvailable()) return;
    auto deletion = std::make_shared<CookieDeletion>(CookieDeletion{.host = host});
    webkit_cookie_manager_get_all_cookies(cookieManager(), nullptr, cookiesListed,
                                          new std::shared_ptr<CookieDeletion>(deletion));
    runEngineUntil([&] { return deletion->listed && deletion->deleting == 0; });
}

WebKitView::WebKitView(CGRect frame)
    : WebView(frame), window_(gtk_offscreen_window_new()), page_(WEBKIT_WEB_VIEW(webkit_web_view_new())) {
    Engine::shared().viewMade();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(page_));
    g_signal_connect(page_, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
    g_signal_connect(page_, "load-changed", G_CALLBACK(Signals::loadChanged), this);
    g_signal_connect(page_, "load-failed", G_CALLBACK(Signals::loadFailed), this);
    g_signal_connect(page_, "web-process-terminated", G_CALLBACK(Signals::processEnded), this);
    g_signal_connect(window_, "damage-event", G_CALLBACK(Signals::damaged), this);
    g_object_set_data(G_OBJECT(page_), "platform-web-view", this);
    layoutSubviews();
    gtk_widget_show_all(window_);
}

WebKitView::~WebKitView() {
    g_signal_handlers_disconnect_by_data(page_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    g_object_set_data(G_OBJECT(page_), "platform-web-view", nullptr);
    if (picture_) cairo_surface_destroy(picture_);
    gtk_widget_destroy(window_);
    Engine::shared().viewGone();
}

void WebKitView::loadRequest(const net::URLRequest& request) {
    WebKitURIRequest* engineRequest = webkit_uri_request_new(request.url().absoluteString().c_str());
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(engineRequest);
    for (const auto& field : request.allHTTPHeaderFields())
        if (headers) soup_message_headers_replace(headers, field.name.c_str(), field.value.c_str());
    ownLoadPending_ = true;
    webkit_web_view_load_request(page_, engineRequest);
    g_object_unref(engineRequest);
}

void WebKitView::loadHTMLString(const std::string& html, const std::optional<net::URL>& baseURL) {
    ownLoadPending_ = true;
    webkit_web_view_load_html(page_, html.c_str(), baseURL ? baseURL->absoluteString().c_str() : nullptr);
}

void WebKitView::stopLoading() { webkit_web_view_stop_loading(page_); }

void WebKitView::reload() { webkit_web_view_reload(page_); }

std::string WebKitView::title() { return stringByEvaluatingJavaScript("document.title"); }

std::string WebKitView::stringByEvaluatingJavaScript(const std::string& script) {
    auto evaluation = std::make_shared<Evaluation>();
    webkit_web_view_evaluate_javascript(page_, script.c_str(), gssize(script.size()), nullptr, nullptr,
                                        nullptr, evaluated, new std::shared_ptr<Evaluation>(evaluation));
    runEngineUntil([&] { return evaluation->done; });
    return evaluation->value;
}

void WebKitView::requestPicture() {
    if (pictureRequested_) return;
    pictureRequested_ = true;
    webkit_web_view_get_snapshot(page_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 Signals::pictured, nullptr);
}

void WebKitView::drawRect(CGRect) {
    if (!picture_) return;
    cairo_t* cairo = ui::GraphicsContext::current()->cairo();
    cairo_save(cairo);
    cairo_set_source_surface(cairo, picture_, bounds().origin.x, bounds().origin.y);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

void WebKitView::layoutSubviews() {
    const int width = std::max(1, int(bounds().size.width)), height = std::max(1, int(bounds().size.height));
    gtk_widget_set_size_request(GTK_WIDGET(page_), width, height);
    gtk_window_resize(GTK_WINDOW(window_), width, height);
}

void WebKitView::loadStarted() {
    loading_ = true;
    failed_ = false;
    if (delegate()) delegate()->webViewDidStartLoad(*this);
}

void WebKitView::loadFinished() {
    const bool failed = failed_;
    loading_ = false;
    failed_ = false;
    requestPicture();
    if (failed || !delegate()) return;
    if (const std::optional<Error> refused = statusFailureOf(page_))
        delegate()->webViewDidFailLoad(*this, *refused);
    else
        delegate()->webViewDidFinishLoad(*this);
}

void WebKitView::loadFailed(const Error& error) {
    loading_ = false;
    committed_ = false;
    failed_ = true;
    if (delegate()) delegate()->webViewDidFailLoad(*this, error);
}

bool WebKitView::shouldStart(const char* uri, ui::WebViewNavigationType type, bool own, bool inFrame) {
    // Markup with no address is loaded as the engine loads it: a frame's is the page's own, and a
    // data: page is refused at its answer (refusesAnswer) but for the view's own load.
    if (hasNoAddress(uri)) return true;
    const auto url = uri ? net::URL::parse(uri) : std::nullopt;
    // Any other address the view cannot read is never loaded, and whoever waits on the page hears
    // that it failed; a frame's leaves the page as it is.
    if (!url) {
        if (!own && !inFrame)
            loadFailed(
                Error(net::kURLErrorDomain, net::kURLErrorUnsupportedURL, "The address cannot be read"));
        return own;
    }
    const bool web = url->scheme() == "http" || url->scheme() == "https";
    // A frame's page of the page's own origin is the page's business; a frame's navigation to
    // another origin (the dialog's result address among them) is asked about as the page's is.
    if (inFrame && web) {
        const char* page = webkit_web_view_get_uri(page_);
        const auto pageURL = page ? net::URL::parse(page) : std::nullopt;
        if (pageURL && pageURL->origin() == url->origin()) return true;
    }
    if (delegate() && !delegate()->webViewShouldStartLoad(*this, net::URLRequest(*url), type)) return false;
    // A page goes to web pages alone: never to data, script, file or other addresses of the engine's.
    return own || web;
}

bool WebKitView::refusesAnswer(_WebKitResponsePolicyDecision* decision) {
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
    if (ownPage_ || !webkit_response_policy_decision_is_main_frame_main_resource(decision) ||
        !g_str_has_prefix(webkit_uri_request_get_uri(request), "data:"))
        return false;
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    return true;
}

void WebKitView::forwardPointer(int type, const ui::TouchSet& touches) {
    const ui::Touch* touch = touches.anyObject();
    GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(page_));
    if (!touch || !target) return;
    const CGPoint point = touch->locationInView(this);
    const double x = point.x - bounds().origin.x, y = point.y - bounds().origin.y;
    GdkEvent* event = gdk_event_new(GdkEventType(type));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_event_set_device(event, pointer);
    if (type == GDK_MOTION_NOTIFY) {
        event->motion.window = GDK_WINDOW(g_object_ref(target));
        event->motion.x = event->motion.x_root = x;
        event->motion.y = event->motion.y_root = y;
        event->motion.state = GDK_BUTTON1_MASK;
        event->motion.time = GDK_CURRENT_TIME;
    } else {
        event->button.window = GDK_WINDOW(g_object_ref(target));
        event->button.x = event->button.x_root = x;
        event->button.y = event->button.y_root = y;
        event->button.button = 1;
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        event->button.time = GDK_CURRENT_TIME;
    }
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void WebKitView::touchesBegan(const ui::TouchSet& touches, ui::Event*) {
    becomeFirstResponder();
    forwardPointer(GDK_BUTTON_PRESS, touches);
}
void WebKitView::touchesMoved(const ui::TouchSet& touches, ui::Event*) {
    forwardPointer(GDK_MOTION_NOTIFY, touches);
}
void WebKitView::touchesEnded(const ui::TouchSet& touches, ui::Event*) {
    forwardPointer(GDK_BUTTON_RELEASE, touches);
}
void WebKitView::touchesCancelled(const ui::TouchSet& touches, ui::Event*) {
    forwardPointer(GDK_BUTTON_RELEASE, touches);
}

bool WebKitView::becomeFirstResponder() {
    if (!WebView::becomeFirstResponder()) return false;
    // Keys go to the offscreen window's focus widget: the page. (The window cannot be told it has
    // the desktop's focus: GTK would ask the X server about a window it never made.)
    gtk_widget_grab_focus(GTK_WIDGET(page_));
    return true;
}

void WebKitView::insertText(const std::string& text) {
    if (!g_utf8_validate(text.c_str(), gssize(text.size()), nullptr)) return;
    for (const char* at = text.c_str(); *at; at = g_utf8_next_char(at)) {
        const gunichar character = g_utf8_get_char(at);
        forwardKey(character == '\n' ? GDK_KEY_Return : gdk_unicode_to_keyval(character));
    }
}

void WebKitView::deleteBackward() { forwardKey(GDK_KEY_BackSpace); }

void WebKitView::forwardKey(unsigned keyval) {
    GdkWindow* target = gtk_widget_get_window(window_);
    if (!target) return;
    GdkDisplay* display = gdk_display_get_default();
    // The key that gives the value on the keyboard's map, when one does: the engine reads both.
    GdkKeymapKey* keys = nullptr;
    gint found = 0;
    guint16 keycode = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &found) &&
        found > 0)
        keycode = guint16(keys[0].keycode);
    g_free(keys);
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.hardware_keycode = keycode;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

}  // namespace platform::web
