/*
 * Tests HXRequestSettings, the value that gathers a request's settings. The fixture sets every
 * setting away from its default. Tests then check that a copy carries all of them, that a HEAD
 * request carries all but the body, the download and the receivers it tells, and that a queue's
 * HEAD request matches except that it takes the queue's accurate-progress setting. The expected
 * values are built from the request's own settings(), so a field added to the settings is compared
 * here without touching these tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkQueue.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXRequestSettings.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"

namespace quillet {
namespace {

class SettingsListener : public HXHTTPRequestDelegate {
public:
    // Does nothing; only its address is used, as every selector.
    void heard(HXHTTPRequest*) {}
};

// Gives two distinct receivers, so upload and download pointers cannot be swapped unnoticed.
class SilentShare : public HXProgressDelegate {};

/// Every setting a caller has, each away from its default. The three hand-written lists this
/// replaced differed: the copy left out the headers selector, the download cache and its
/// policies; the HEAD request also left out the proxy, its credentials, keychain and session
/// persistence, the credentials sheet switches, redirection and the response encoding.
class HXRequestSettingsTest : public ::testing::Test {
protected:
    // None of these tests starts the request, so the address is never contacted.
    HXRequestSettingsTest() : request_(HXHTTPRequest::requestWithURL("http://127.0.0.1:9/page")) {
        HXHTTPRequest& r = *request_;
        r.addRequestHeader("X-Mine", "yes");
        platform::net::HTTPCookie flavour;
        flavour.name = "flavour";
        flavour.value = "plain";
        flavour.domain = "127.0.0.1";
        r.requestCookies().push_back(flavour);
        r.setUseCookiePersistence(false);
        r.setAllowCompressedResponse(false);
        r.setDownloadDestinationPath("/nowhere/file");
        r.setTemporaryFileDownloadPath("/nowhere/file.part");
        r.setAllowResumeForFileDownloads(true);
        r.setDefaultResponseEncoding(HXUTF8StringEncoding);
        r.setDownloadCache(&cache_);
        r.setCachePolicy(HXOnlyLoadIfNotCachedCachePolicy);
        r.setCacheStoragePolicy(HXCachePermanentlyCacheStoragePolicy);
        r.setSecondsToCache(90);
        r.setTimeOutSeconds(7);
        r.setNumberOfTimesToRetryOnTimeout(2);
        r.setShouldRedirect(false);
        r.setShouldUseRFC2616RedirectBehaviour(true);
        r.setValidatesSecureCertificate(false);
        r.setUseHTTPVersionOne(true);
        r.setShouldAttemptPersistentConnection(false);
        r.setPersistentConnectionTimeoutSeconds(30);
        r.setPACurl("http://127.0.0.1:9/proxy.pac");
        r.setProxyHost("127.0.0.2");
        r.setProxyPort(3128);
        r.setUsername("user");
        r.setPassword("secret");
        r.setProxyUsername("proxy-user");
        r.setProxyPassword("proxy-secret");
        r.setDomain("EXAMPLE");
        r.setProxyDomain("GATEWAY");
        r.setUseKeychainPersistence(true);
        r.setUseSessionPersistence(false);
        r.setShouldPresentAuthenticationDialog(true);
        r.setShouldPresentProxyAuthenticationDialog(false);
        r.setShouldPresentCredentialsBeforeChallenge(false);
        r.setDelegate(&listener_);
        r.setUploadProgressDelegate(&uploads_);
        r.setDownloadProgressDelegate(&downloads_);
        r.setShowAccurateProgress(false);
        r.setShouldResetUploadProgress(false);
        r.setShouldResetDownloadProgress(false);
        // One cast member function serves all four selectors, which still differ from their
        // defaults.
        const auto heard = static_cast<HXRequestSelector>(&SettingsListener::heard);
        r.setDidStartSelector(heard);
        r.setDidReceiveResponseHeadersSelector(heard);
        r.setDidFinishSelector(heard);
        r.setDidFailSelector(heard);
    }

    /// What a HEAD request sent ahead of the request carries: all of it but the body, the download
    /// and those told.
    HXRequestSettings headSettings() const {
        // Starts from the request's own settings and clears only what a HEAD request leaves out:
        // the method, the body fields, the download paths and resume, and the three receivers.
        HXRequestSettings expected = request_->settings();
        expected.requestMethod = "HEAD";
        expected.postBody.clear();
        expected.shouldStreamPostDataFromDisk = false;
        expected.postBodyFilePath.clear();
        expected.shouldCompressRequestBody = false;
        expected.downloadDestinationPath.clear();
        expected.temporaryFileDownloadPath.clear();
        expected.allowResumeForFileDownloads = false;
        expected.delegate = nullptr;
        expected.uploadProgressDelegate = nullptr;
        expected.downloadProgressDelegate = nullptr;
        return expected;
    }

    platform::AutoreleasePool pool_;
    HXDownloadCache cache_;
    SettingsListener listener_;
    SilentShare uploads_;
    SilentShare downloads_;
    platform::Ref<HXHTTPRequest> request_;
};

TEST_F(HXRequestSettingsTest, ACopyCarriesEverySetting) {
    // The body settings are set here too, so the copy is checked for them as well.
    request_->setRequestMethod("PUT");
    request_->setShouldStreamPostDataFromDisk(true);
    request_->setPostBodyFilePath("/nowhere/body");
    request_->setShouldCompressRequestBody(true);
    const HXRequestSettings before = request_->settings();
    // Guards against settings() returning defaults, which would make the comparison below prove
    // nothing.
    ASSERT_NE(HXRequestSettings{}, before);

    EXPECT_EQ(before, request_->copy()->settings());
}

TEST_F(HXRequestSettingsTest, AHEADRequestCarriesEverySettingButTheBodyAndThoseTold) {
    HXHTTPRequest* head = request_->HEADRequest();
    EXPECT_EQ(headSettings(), head->settings());
    // The HEAD request points back at the request it was made for.
    EXPECT_EQ(request_.get(), head->mainRequest());
}

TEST_F(HXRequestSettingsTest, AQueuedRequestsHEADRequestCarriesEverySetting) {
    platform::Ref<HXNetworkQueue> queue(HXNetworkQueue::queue());
    queue->setShowAccurateProgress(true);
    queue->addOperation(request_.get());
    HXHTTPRequest* head = nullptr;
    // The HEAD request is the operation with a mainRequest; the queued request itself has none.
    for (const auto& operation : queue->operations())
        if (auto* request = dynamic_cast<HXHTTPRequest*>(operation.get()); request && request->mainRequest())
            head = request;
    ASSERT_NE(nullptr, head);
    // The queue takes over how progress is shown, for the request and its HEAD request alike.
    HXRequestSettings expected = headSettings();
    // The queue's true overrides the false set in the fixture.
    expected.showAccurateProgress = true;
    EXPECT_EQ(expected, head->settings());
    // Resets the queue before it is released with the request still added.
    queue->reset();
}

}  // namespace
}  // namespace quillet
