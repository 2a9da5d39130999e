#include "platform/webengine/WebEngine.h"

#include <dlfcn.h>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"

namespace platform::web {

std::string webModulePath() {
    // Where cmake/Install.cmake puts it under an install prefix.
    static const std::string path = FileLocations::shippedFile(
        "vantorals_web.so", "lib/vantorals/vantorals_web.so", VANTORALS_WEB_MODULE);
    return path;
}

namespace {
/// The module's entry, opened at the first call; nullptr for good when it could not be.
const WebEngineEntry* openedEngine() {
    static const WebEngineEntry* const entry = []() -> const WebEngineEntry* {
        // Its symbols of the toolkit and the platform bind to the game's own, which the game
        // exports for it.
        void* module = dlopen(webModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            logMessage(
                "WebEngine: the web engine's module could not be opened (%s); web pages cannot be shown",
                dlerror());
            return nullptr;
        }
        const auto* found = static_cast<const WebEngineEntry*>(dlsym(module, kWebEngineEntryName));
        if (!found)
            logMessage("WebEngine: %s has no %s; web pages cannot be shown", webModulePath().c_str(),
                       kWebEngineEntryName);
        return found;
    }();
    return entry;
}
}  // namespace

Ref<ui::WebView> makeWebViewIfAvailable() {
    const WebEngineEntry* engine = openedEngine();
    return engine ? engine->makeIfAvailable() : nullptr;
}

void deleteWebCookiesForHost(const std::string& host) {
    if (const WebEngineEntry* engine = openedEngine()) engine->deleteCookiesForHost(host);
}

}  // namespace platform::web
