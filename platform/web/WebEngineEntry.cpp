// The web engine's module: the entry through which the game reaches the engine once it opens the
// module (platform/webengine).
#include "platform/web/WebKitView.h"
#include "platform/webengine/WebEngine.h"

extern "C" {
extern __attribute__((visibility("default"))) const platform::web::WebEngineEntry vantorals_web_engine;
const platform::web::WebEngineEntry vantorals_web_engine{platform::web::WebKitView::makeIfAvailable,
                                                         platform::web::WebKitView::deleteCookiesForHost,
                                                         platform::web::WebKitView::isAvailable};
}
