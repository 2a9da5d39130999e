#include "Quillet/connectors/FacebookOnWebKit/CFacebookOnWebKit.h"

#include "Quillet/connectors/Facebook/CFacebook.h"
#include "platform/web/WebKitView.h"

namespace quillet {

bool useWebKitForDialogs() {
    if (!platform::web::WebKitView::isAvailable()) return false;
    CFacebookConfiguration configuration = CFacebook::configuration();
    configuration.makeWebView = [] {
        return platform::Ref<platform::ui::WebView>(platform::makeRef<platform::web::WebKitView>().get());
    };
    configuration.deleteWebViewCookies = platform::web::WebKitView::deleteCookiesForHost;
    CFacebook::setConfiguration(std::move(configuration));
    return true;
}

}  // namespace quillet
