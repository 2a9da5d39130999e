#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Quillet/connectors/OAuth/OAuth.h"
#include "Quillet/connectors/Twitter/CCPrivateSessionTwitter.h"
#include "Quillet/connectors/Twitter/TwitterConfiguration.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"
#include "tests/Quillet/connectors/Facebook/DialogFixture.h"
#include "tests/support/FakeMicroblogService.h"
#include "tests/support/RecordingTwitterHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace testsupport {

using Calls = std::vector<std::string>;

/// The real session with its Twitter half and a recording host, the dialog's pages in the scripted
/// view, the fake service on loopback, and the preferences and data store in a folder of the test's
/// own.
class TwitterFixture : public DialogFixture {
protected:
    static constexpr const char* kBase = "http://service.test/quillet/";
    static constexpr const char* kMobile = "http://mobile.microblog.example";

    TwitterFixture() : previousDocuments_(platform::FileLocations::documentsPath()) {
        platform::FileLocations::setDocumentsPath(folder_.path().string());
        platform::FileLocations::setPreferencesPath((folder_.path() / "preferences.plist").string());
        platform::Preferences::resetStandard();
        quillet::OAuth::setTwitterOrigins({service_.origin(), service_.origin()});
        quillet::TwitterConfiguration configuration = quillet::twitterConfiguration();
        configuration.mobile = kMobile;
        configuration.makeWebView = [this] { return platform::Ref<platform::ui::WebView>(webView_.get()); };
        quillet::setTwitterConfiguration(std::move(configuration));
        quillet::CCPrivateSession::setServiceBaseURL(kBase);
        session_ = quillet::CCPrivateSession::sharedInstance();
        session_->setTwitterDelegate(&host_);
        session_->setTwitter(std::make_unique<quillet::CCPrivateSessionTwitter>(*session_));
    }
    ~TwitterFixture() override {
        session_->setTwitter(nullptr);
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCPrivateSession::setServiceBaseURL(quillet::CCPrivateSession::defaultServiceBaseURL());
        quillet::CCFetchManager::releaseSharedInstance();
        quillet::CCDataStore::releaseSharedInstance();
        quillet::OAuth::setTwitterOrigins({});
        quillet::setTwitterConfiguration({});
        platform::FileLocations::setPreferencesPath("");
        platform::Preferences::resetStandard();
        platform::FileLocations::setDocumentsPath(previousDocuments_);
    }

    quillet::CCPrivateSessionTwitter& sessionTwitter() const {
        return static_cast<quillet::CCPrivateSessionTwitter&>(session_->twitter());
    }
    quillet::Twitter& client() const { return sessionTwitter().twitter(); }

    /// The authorize page of the request token the provider issues as its `n`th, as the scripted
    /// view shows it.
    std::string authorizeURL(int n = 1) const {
        return service_.origin() + FakeMicroblogService::kAuthorizePath + "?oauth_token=rT" +
               std::to_string(n);
    }
    static ScriptedWebView::Page authorizePage(bool showsPin, const std::string& forms = "0") {
        ScriptedWebView::Page page;
        page.title = "Authorize";
        page.scripts = {{"document.body.innerText", FakeMicroblogService::pageText(showsPin)},
                        {"document.forms.length", forms}};
        return page;
    }
    /// The settings page the host is sent to once signed in with the provider's `n`th access token.
    static std::string signedInPage(int n = 1) {
        return std::string("login ") + kBase + "twitter_settings.cuid?twitterToken=" + std::to_string(n) +
               "-aT&twitterSecretToken=as%2F" + std::to_string(n) + "%2B%26%3D";
    }

    /// Turns the main loop one pass at a time, its clock moving on, until `done`: what a pass
    /// defers to a later turn has not run yet when `done` first holds.
    void runUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(waitUntil([&] {
            clock_->advance(0.01);
            platform::RunLoop::main().runOnce();
            return done();
        }));
    }
    void waitForHostCalls(std::size_t count) {
        runUntil([&] { return host_.calls.size() >= count; });
    }
    /// What the preferences file holds of Twitter, as a new client reads it.
    static std::string savedToken() {
        platform::Preferences::resetStandard();
        auto saved = platform::makeRef<quillet::Twitter>();
        return saved->_twitterOAuth().oauth_token() + (saved->isLoggedIn() ? " signed in" : " signed out");
    }

    TempFolder folder_;
    FakeMicroblogService service_{
        {quillet::twitterConfiguration().consumerKey, quillet::twitterConfiguration().consumerSecret}};
    RecordingTwitterHost host_;
    quillet::CCPrivateSession* session_ = nullptr;

private:
    std::string previousDocuments_;
};

}  // namespace testsupport
