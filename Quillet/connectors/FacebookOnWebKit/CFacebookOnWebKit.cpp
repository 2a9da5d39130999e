#include "Quillet/connectors/FacebookOnWebKit/CFacebookOnWebKit.h"

#include "Quillet/connectors/Facebook/CFacebook.h"
#include "platform/web/WebKitView.h"

namespace quillet {

void useWebKitForDialogs() {
    CFacebookConfiguration configuration = CFacebook::configuration();
    configuration.makeWebView = platform::web::WebKitView::makeIfAvailable;
    configuration.deleteWebViewCookies = platform::web::WebKitView::deleteCookiesForHost;
    CFacebook::setConfiguration(std::move(configuration));
}

}  // namespace quillet
