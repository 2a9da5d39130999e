#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadCache.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequestDelegate.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXProgressDelegate.h"
#include "platform/net/HTTPCookie.h"

namespace quillet {

/// Everything the caller sets on a request before starting it, and nothing a run changes: a copy of
/// a request, the HEAD request sent ahead of it and a queued request take it whole.
struct HXRequestSettings {
    // What is sent.
    std::string requestMethod = "GET";
    std::string postBody;
    bool shouldStreamPostDataFromDisk = false;
    std::string postBodyFilePath;
    bool shouldCompressRequestBody = false;
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    std::vector<platform::net::HTTPCookie> requestCookies;
    bool useCookiePersistence = true;
    bool allowCompressedResponse = true;

    // Where the body goes.
    std::string downloadDestinationPath;
    std::string temporaryFileDownloadPath;
    bool allowResumeForFileDownloads = false;
    unsigned defaultResponseEncoding = 0;
    HXDownloadCache* downloadCache = nullptr;
    int cachePolicy = HXUseDefaultCachePolicy;
    int cacheStoragePolicy = HXCacheForSessionDurationCacheStoragePolicy;
    double secondsToCache = 0;

    // The connection.
    double timeOutSeconds = 0;
    int numberOfTimesToRetryOnTimeout = 0;
    bool shouldRedirect = true;
    bool shouldUseRFC2616RedirectBehaviour = false;
    bool validatesSecureCertificate = true;
    bool useHTTPVersionOne = false;
    bool shouldAttemptPersistentConnection = true;
    double persistentConnectionTimeoutSeconds = 60;
    std::string PACurl;
    std::string proxyHost;
    int proxyPort = 0;

    // Credentials: unset is none, while an empty user name or password is sent as it is.
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> proxyUsername;
    std::optional<std::string> proxyPassword;
    std::optional<std::string> domain;  // NTLM's account domains
    std::optional<std::string> proxyDomain;
    bool useKeychainPersistence = false;
    bool useSessionPersistence = true;
    bool shouldPresentAuthenticationDialog = false;
    bool shouldPresentProxyAuthenticationDialog = true;
    bool shouldPresentCredentialsBeforeChallenge = true;

    // Who is told.
    HXHTTPRequestDelegate* delegate = nullptr;
    HXProgressDelegate* uploadProgressDelegate = nullptr;
    HXProgressDelegate* downloadProgressDelegate = nullptr;
    bool showAccurateProgress = true;
    bool shouldResetUploadProgress = true;
    bool shouldResetDownloadProgress = true;
    HXRequestSelector didStartSelector = &HXHTTPRequestDelegate::requestStarted;
    HXRequestSelector didReceiveResponseHeadersSelector =
        &HXHTTPRequestDelegate::requestReceivedResponseHeaders;
    HXRequestSelector didFinishSelector = &HXHTTPRequestDelegate::requestFinished;
    HXRequestSelector didFailSelector = &HXHTTPRequestDelegate::requestFailed;

    bool operator==(const HXRequestSettings&) const = default;
};

}  // namespace quillet
