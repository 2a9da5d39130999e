/*
 * Switches the social network's dialogs to the platform web engine by rewriting two hooks of
 * CFacebook's configuration.
 */
#include "Quillet/connectors/FacebookOnWebKit/CFacebookOnWebKit.h"

#include "Quillet/connectors/Facebook/CFacebook.h"
#include "platform/webengine/WebEngine.h"

namespace quillet {

void useWebKitForDialogs() {
    // Reading the current configuration first keeps all its other fields; only the view maker and
    // the cookie deleter change.
    CFacebookConfiguration configuration = CFacebook::configuration();
    configuration.makeWebView = platform::web::makeWebView;
    configuration.deleteWebViewCookies = platform::web::deleteWebCookiesForHost;
    CFacebook::setConfiguration(std::move(configuration));
}

}  // namespace quillet
