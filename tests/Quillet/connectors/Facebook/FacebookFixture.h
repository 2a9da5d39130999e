#pragma once

#include <string>
#include <vector>

#include "DialogFixture.h"
#include "Quillet/connectors/Facebook/CFacebook.h"
#include "platform/foundation/FileLocations.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

/// The social network client's surroundings: its dialogs in the scripted view, its cookies (and
/// what else the documents folder keeps) in a folder of the test's own, and the web view's cookie
/// deletions written down.
class FacebookFixture : public DialogFixture {
protected:
    static constexpr const char* kAppId = "123456789012";
    static constexpr const char* kWebOrigin = "https://web.social.example";
    static constexpr const char* kLoginHost = "login.social.example";

    FacebookFixture() : previousDocuments_(platform::FileLocations::documentsPath()) {
        platform::FileLocations::setDocumentsPath(documents_.path().string());
        platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
    }
    ~FacebookFixture() override {
        quillet::CFacebook::setConfiguration({});
        platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
        platform::FileLocations::setDocumentsPath(previousDocuments_);
    }

    /// Graph and REST calls go to `origin`; the dialog server and the sign-in host are made up.
    void configure(const std::string& origin) {
        quillet::CFacebookConfiguration configuration;
        configuration.appId = kAppId;
        configuration.graph = origin;
        configuration.rest = origin;
        configuration.web = kWebOrigin;
        configuration.login = std::string("https://") + kLoginHost;
        configuration.makeWebView = [this] { return platform::Ref<platform::ui::WebView>(webView_.get()); };
        configuration.deleteWebViewCookies = [this](const std::string& host) {
            webCookiesDeleted.push_back(host);
        };
        quillet::CFacebook::setConfiguration(std::move(configuration));
    }
    std::string lastLoaded() const { return webView_->loadedRequests.back().url().absoluteString(); }

    TempFolder documents_;
    std::vector<std::string> webCookiesDeleted;

private:
    std::string previousDocuments_;
};

}  // namespace testsupport
