#pragma once

#include <string>

#include "platform/foundation/Ref.h"
#include "platform/ui/WebView.h"

namespace platform::web {

// The web engine (WebKitGTK, with GTK and all they load) is a module of its own, opened when the
// first page needs it: a game that shows no page maps none of it. Opening it takes a second or
// more, so no frame waits for it: the module is opened on a thread of its own while the web view
// stands in, loading. Once it is open, the engine starts, and a screen refresh later the engine's
// own view takes the web view's place with the load asked for meanwhile: a frame may come between
// the two.
// Threads: the module is opened on a thread of its own, started by the first call; every call,
// and everything the views do, on the main thread.

/// The engine's module: vantorals_web.so beside the executable, else under its install prefix, else
/// in the build folder the program was built in (FileLocations::shippedFile).
std::string webModulePath();

/// A load of a web view whose engine cannot start (no module, or no display): the page fails.
inline constexpr int kWebViewErrorNoEngine = 4;

/// A new web view. While the engine's module opens, the view is loading: what it was asked to load
/// is loaded once the engine's view stands in it. Where the engine cannot start, every load fails
/// with kWebViewErrorNoEngine (the reason is logged once).
[[nodiscard]] Ref<ui::WebView> makeWebView();

/// Deletes every cookie the engine keeps that it would send to `host` (see
/// WebKitView::deleteCookiesForHost), waiting for the module when it is not open yet. Does
/// nothing when the engine cannot start.
void deleteWebCookiesForHost(const std::string& host);

/// What the module gives whoever opens it: its one exported symbol, named kWebEngineEntryName.
struct WebEngineEntry {
    Ref<ui::WebView> (*makeIfAvailable)();
    void (*deleteCookiesForHost)(const std::string& host);
    /// Starts the engine (the toolkit, its display, the engine's shared context) ahead of the
    /// first view; false where it cannot start.
    bool (*startEngine)();
};

inline constexpr const char* kWebEngineEntryName = "vantorals_web_engine";

}  // namespace platform::web
