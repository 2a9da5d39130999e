#pragma once

#include <string>

#include "platform/foundation/Ref.h"
#include "platform/ui/WebView.h"

namespace platform::web {

// The web engine (WebKitGTK, with GTK and all they load) is a module of its own, opened when the
// first page needs it: a game that shows no page maps none of it. Main thread only.

/// The engine's module: vantorals_web.so beside the executable, else under its install prefix, else
/// in the build folder the program was built in (FileLocations::shippedFile).
std::string webModulePath();

/// A new web view where the engine can start, else nullptr: the module could not be opened, or the
/// engine found no display (the reason is logged once).
[[nodiscard]] Ref<ui::WebView> makeWebViewIfAvailable();

/// Deletes every cookie the engine keeps that it would send to `host` (see
/// WebKitView::deleteCookiesForHost). Does nothing when the engine cannot start.
void deleteWebCookiesForHost(const std::string& host);

/// What the module gives whoever opens it: its one exported symbol, named kWebEngineEntryName.
struct WebEngineEntry {
    Ref<ui::WebView> (*makeIfAvailable)();
    void (*deleteCookiesForHost)(const std::string& host);
};

inline constexpr const char* kWebEngineEntryName = "vantorals_web_engine";

}  // namespace platform::web
