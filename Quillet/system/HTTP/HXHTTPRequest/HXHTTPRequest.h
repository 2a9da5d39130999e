#pragma once

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXAuthentication.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadCache.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequestDelegate.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXProgressDelegate.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXRequestSettings.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Ref.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/URL.h"

namespace platform {
class RunLoop;
class Timer;
}  // namespace platform

namespace quillet {

/// One connection of the pool (HXConnectionPool.h).
struct HXConnectionEntry;
class HXDownloadFileWriter;
struct HXHEADRequestOutcome;
class HXInputStream;
class HXNetworkQueue;

inline constexpr const char* NetworkRequestErrorDomain = "HXHTTPRequestErrorDomain";
/// The domain of a connection failure's cause: the code is the stream's HTTPStreamError::Kind.
inline constexpr const char* kHXHTTPStreamErrorDomain = "HXHTTPStreamErrorDomain";

enum HXNetworkErrorType : int {
    HXConnectionFailureErrorType = 1,
    HXRequestTimedOutErrorType = 2,
    HXAuthenticationErrorType = 3,
    HXRequestCancelledErrorType = 4,
    HXUnableToCreateRequestErrorType = 5,
    HXInternalErrorWhileBuildingRequestType = 6,
    HXInternalErrorWhileApplyingCredentialsType = 7,
    HXFileManagementError = 8,
    HXTooMuchRedirectionErrorType = 9,
    HXUnhandledExceptionError = 10,
};

/// An error of the request's domain, with the failure that caused it when there is one.
platform::Error networkRequestError(int code, const std::string& text,
                                    const platform::Error* underlying = nullptr);

/// The private loop mode a synchronous request runs its caller's loop in.
inline constexpr const char* HXHTTPRequestRunLoopMode = "HXHTTPRequestRunLoopMode";

/// What the default user agent is made of: the application's name and versions, the device.
struct HXApplicationInfo {
    std::string displayName;  // preferred over `name`
    std::string name;
    std::string shortVersion;
    std::string bundleVersion;
    std::string deviceModel;
    std::string systemName;
    std::string systemVersion;
    std::string localeIdentifier;
};

/// One HTTP exchange. Started asynchronously it runs, with every other request, on one network
/// thread (at most four at once through sharedQueue), except that one started on the main thread
/// that touches no file (touchesFiles) runs on the main thread's loop; started synchronously it
/// runs on the caller's thread in a private loop mode. It follows redirects itself (at most five), keeps
/// cookies in the shared cookie storage, reuses kept-alive connections, times out after
/// timeOutSeconds of silence (retrying when asked) and reports to its delegate on the main
/// thread. Threads: set it up before starting; cancel and the delegate may be touched from any
/// thread.
class HXHTTPRequest : public platform::Operation, private platform::net::HTTPStreamClient {
public:
    PF_NO_FACTORY(HXHTTPRequest, node);

    /// A new autoreleased request; nullptr for a URL that is not absolute http or https.
    static HXHTTPRequest* requestWithURL(const std::string& url);

    /// A new request of the same class for the same address, not started, carrying all the caller's
    /// settings (a body file the request made itself is copied for the new one; a compressed body is
    /// compressed again). Results, queue and counters start fresh.
    virtual platform::Ref<HXHTTPRequest> copy() const;
    /// What the caller set on the request.
    const HXRequestSettings& settings() const { return settings_; }

    // Running.
    void startAsynchronous();
    void startSynchronous();
    /// Runs the request (what the shared queue calls): on the main thread's loop when started
    /// there and it touches no file, otherwise handed to the network thread.
    void start() override;
    /// Whether running the request may read or write a file: a body on disk, a download into a
    /// file, the download cache, lasting cookies or saved credentials.
    virtual bool touchesFiles() const;
    /// Ends a running request with code 4, reported once; nothing for a finished one.
    void cancel() override;

    // Set up.
    const platform::net::URL& url() const { return url_; }
    const std::optional<platform::net::URL>& originalURL() const { return originalURL_; }
    HXHTTPRequestDelegate* delegate() const;
    void setDelegate(HXHTTPRequestDelegate* delegate);
    void setDidStartSelector(HXRequestSelector selector) { settings_.didStartSelector = selector; }
    void setDidReceiveResponseHeadersSelector(HXRequestSelector selector) {
        settings_.didReceiveResponseHeadersSelector = selector;
    }
    void setDidFinishSelector(HXRequestSelector selector) { settings_.didFinishSelector = selector; }
    void setDidFailSelector(HXRequestSelector selector) { settings_.didFailSelector = selector; }
    const std::string& requestMethod() const { return settings_.requestMethod; }
    void setRequestMethod(std::string method) { settings_.requestMethod = std::move(method); }
    /// Appends bytes to the body, in memory or, when streaming from disk, to the body file.
    void appendPostData(const std::string& data);
    /// Appends a file's contents to the body in 256 KiB pieces; false when it cannot be read.
    [[nodiscard]] bool appendPostDataFromFile(const std::string& path);
    bool haveBuiltPostBody() const { return haveBuiltPostBody_; }
    const std::string& postBody() const { return settings_.postBody; }
    /// Builds the body in a file instead of memory and sends it from there, never loaded whole.
    bool shouldStreamPostDataFromDisk() const { return settings_.shouldStreamPostDataFromDisk; }
    void setShouldStreamPostDataFromDisk(bool stream) { settings_.shouldStreamPostDataFromDisk = stream; }
    /// The file the body is sent from. Unset, appending to a streamed body makes one in the private
    /// temporary folder, which the request deletes when it ends.
    const std::string& postBodyFilePath() const { return settings_.postBodyFilePath; }
    void setPostBodyFilePath(std::string path) { settings_.postBodyFilePath = std::move(path); }
    bool didCreateTemporaryPostDataFile() const { return didCreateTemporaryPostDataFile_; }
    /// Sends the body gzip-compressed, with "Content-Encoding: gzip"; a body file is compressed into
    /// a file of the request's own.
    bool shouldCompressRequestBody() const { return settings_.shouldCompressRequestBody; }
    void setShouldCompressRequestBody(bool compress) { settings_.shouldCompressRequestBody = compress; }
    const std::string& compressedPostBodyFilePath() const { return compressedPostBodyFilePath_; }
    /// Sets a header, replacing an earlier value of the same name.
    void addRequestHeader(const std::string& name, const std::string& value);
    /// The value of a header to send, "" when there is none.
    std::string requestHeader(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const {
        return settings_.requestHeaders;
    }
    std::vector<platform::net::HTTPCookie>& requestCookies() { return settings_.requestCookies; }
    void setUseCookiePersistence(bool use) { settings_.useCookiePersistence = use; }
    void setAllowCompressedResponse(bool allow) { settings_.allowCompressedResponse = allow; }
    /// Credentials sent ahead as Basic authorization, to the request's first address only, once
    /// both are set (an empty user name or password is one to send) and no account domain is.
    void setUsername(std::string username) { settings_.username = std::move(username); }
    void setPassword(std::string password) { settings_.password = std::move(password); }
    /// The account domain an NTLM server knows the user in (none at first).
    void setDomain(std::string domain) { settings_.domain = std::move(domain); }
    double timeOutSeconds() const { return settings_.timeOutSeconds; }
    void setTimeOutSeconds(double seconds) { settings_.timeOutSeconds = seconds; }
    void setNumberOfTimesToRetryOnTimeout(int times) { settings_.numberOfTimesToRetryOnTimeout = times; }
    int retryCount() const { return retryCount_; }
    void setShouldRedirect(bool redirect) { settings_.shouldRedirect = redirect; }
    void setShouldUseRFC2616RedirectBehaviour(bool rfc) { settings_.shouldUseRFC2616RedirectBehaviour = rfc; }
    int redirectCount() const { return redirectCount_; }
    void setValidatesSecureCertificate(bool validates) { settings_.validatesSecureCertificate = validates; }
    void setUseHTTPVersionOne(bool one) { settings_.useHTTPVersionOne = one; }
    void setShouldAttemptPersistentConnection(bool attempt) {
        settings_.shouldAttemptPersistentConnection = attempt;
    }
    double persistentConnectionTimeoutSeconds() const { return settings_.persistentConnectionTimeoutSeconds; }
    void setPersistentConnectionTimeoutSeconds(double seconds) {
        settings_.persistentConnectionTimeoutSeconds = seconds;
    }
    /// A proxy auto-configuration script to take proxies from. No script engine runs here, so a
    /// request given one fails to start (code 6).
    void setPACurl(std::string url) { settings_.PACurl = std::move(url); }
    bool connectionCanBeReused() const { return connectionCanBeReused_; }
    /// The "id" of the pooled connection the request last used (0: none).
    int connectionID() const;
    void setDefaultResponseEncoding(unsigned encoding) { settings_.defaultResponseEncoding = encoding; }

    // Downloading into a file.
    /// Where the body goes instead of memory: written to a temporary file as it arrives, then
    /// moved (or, when it came compressed, inflated) into place once the response is whole.
    const std::string& downloadDestinationPath() const { return settings_.downloadDestinationPath; }
    void setDownloadDestinationPath(std::string path) { settings_.downloadDestinationPath = std::move(path); }
    /// The file the body is written to while it arrives; made in the private temporary folder
    /// unless set, and cleared once moved into place.
    const std::string& temporaryFileDownloadPath() const { return settings_.temporaryFileDownloadPath; }
    void setTemporaryFileDownloadPath(std::string path) {
        settings_.temporaryFileDownloadPath = std::move(path);
    }
    /// Keeps the temporary file of an interrupted download and asks only for the rest of the body
    /// ("Range") the next time.
    bool allowResumeForFileDownloads() const { return settings_.allowResumeForFileDownloads; }
    void setAllowResumeForFileDownloads(bool allow) { settings_.allowResumeForFileDownloads = allow; }
    /// The bytes already in the temporary file that this request resumes from.
    std::uint64_t partialDownloadSize() const { return partialDownloadSize_; }

    // Progress, reported on the main thread to the queue first, then to the progress delegate.
    HXNetworkQueue* queue() const;
    void setQueue(HXNetworkQueue* queue);
    HXProgressDelegate* uploadProgressDelegate() const;
    void setUploadProgressDelegate(HXProgressDelegate* delegate);
    HXProgressDelegate* downloadProgressDelegate() const;
    void setDownloadProgressDelegate(HXProgressDelegate* delegate);
    /// Progress in bytes; otherwise one unit for the whole request. On by default.
    bool showAccurateProgress() const { return settings_.showAccurateProgress; }
    void setShowAccurateProgress(bool accurate) { settings_.showAccurateProgress = accurate; }
    /// Whether starting adds this request's sizes to its progress receivers. On by default.
    bool shouldResetUploadProgress() const { return settings_.shouldResetUploadProgress; }
    void setShouldResetUploadProgress(bool reset) { settings_.shouldResetUploadProgress = reset; }
    bool shouldResetDownloadProgress() const { return settings_.shouldResetDownloadProgress; }
    void setShouldResetDownloadProgress(bool reset) { settings_.shouldResetDownloadProgress = reset; }
    std::uint64_t postLength() const { return postLength_; }
    std::uint64_t totalBytesSent() const { return totalBytesSent_; }
    /// Sizes the body and makes a method without one carry it as POST (once); subclasses build
    /// their body first.
    virtual void buildPostBody();
    /// A new HEAD request for the same address, headers, cookies and settings, sent ahead of this
    /// one to learn its size: it reports to nobody, and its failure is this request's.
    HXHTTPRequest* HEADRequest();
    /// The request a HEAD request was made for, nullptr for any other request.
    HXHTTPRequest* mainRequest() const { return mainRequest_.get(); }
    /// Rests the read stream while the bandwidth throttle says so, and resumes it after.
    void performThrottling();
    /// Whether any request's read stream is running.
    static bool isNetworkInUse();

    // Response cache (only GET requests use it).
    HXDownloadCache* downloadCache() const { return settings_.downloadCache; }
    /// The cache is not owned: it must outlive the request.
    void setDownloadCache(HXDownloadCache* cache) { settings_.downloadCache = cache; }
    int cachePolicy() const { return settings_.cachePolicy; }
    void setCachePolicy(int policy) { settings_.cachePolicy = policy; }
    int cacheStoragePolicy() const { return settings_.cacheStoragePolicy; }
    void setCacheStoragePolicy(int policy) { settings_.cacheStoragePolicy = policy; }
    /// The maximum age a stored response is given; 0 leaves it to the server's headers.
    double secondsToCache() const { return settings_.secondsToCache; }
    void setSecondsToCache(double seconds) { settings_.secondsToCache = seconds; }
    bool didUseCachedResponse() const { return didUseCachedResponse_; }

    // Authentication (answered in HXHTTPRequestAuthentication.cpp).
    const std::optional<std::string>& username() const { return settings_.username; }
    const std::optional<std::string>& password() const { return settings_.password; }
    const std::optional<std::string>& domain() const { return settings_.domain; }
    /// A proxy of the request's own, instead of the one the environment names.
    void setProxyHost(std::string host) { settings_.proxyHost = std::move(host); }
    void setProxyPort(int port) { settings_.proxyPort = port; }
    const std::optional<std::string>& proxyUsername() const { return settings_.proxyUsername; }
    const std::optional<std::string>& proxyPassword() const { return settings_.proxyPassword; }
    void setProxyUsername(std::string username) { settings_.proxyUsername = std::move(username); }
    void setProxyPassword(std::string password) { settings_.proxyPassword = std::move(password); }
    const std::optional<std::string>& proxyDomain() const { return settings_.proxyDomain; }
    /// The account domain an NTLM proxy knows the user in.
    void setProxyDomain(std::string domain) { settings_.proxyDomain = std::move(domain); }
    /// Credentials that worked are saved across runs (HXKeychain) and looked for there.
    void setUseKeychainPersistence(bool use) { settings_.useKeychainPersistence = use; }
    /// Credentials that worked are reused by later requests of this run (true at first).
    void setUseSessionPersistence(bool use) { settings_.useSessionPersistence = use; }
    void setShouldPresentAuthenticationDialog(bool present) {
        settings_.shouldPresentAuthenticationDialog = present;
    }
    void setShouldPresentProxyAuthenticationDialog(bool present) {
        settings_.shouldPresentProxyAuthenticationDialog = present;
    }
    /// Whether known credentials go with the first request, before any challenge (true at first).
    void setShouldPresentCredentialsBeforeChallenge(bool present) {
        settings_.shouldPresentCredentialsBeforeChallenge = present;
    }
    /// What the request waits for: 0 nothing, 1 server credentials (401), 2 proxy credentials (407).
    int authenticationNeeded() const { return authenticationNeeded_; }
    const std::string& authenticationScheme() const { return serverAuthentication_.scheme; }
    const std::string& authenticationRealm() const { return serverAuthentication_.realm; }
    const std::string& proxyAuthenticationScheme() const { return proxyAuthentication_.scheme; }
    const std::string& proxyAuthenticationRealm() const { return proxyAuthentication_.realm; }
    /// The proxy the request goes through (type None: straight to the server).
    platform::net::Proxy proxyForRequest() const;
    /// How often credentials were presented after a challenge; a request presents them five times
    /// at most, to a server and to a proxy each, then fails with the authentication error.
    int authenticationRetryCount() const { return serverAuthentication_.retryCount; }
    int proxyAuthenticationRetryCount() const { return proxyAuthentication_.retryCount; }
    /// Answers the challenge the request waits on with the user names and passwords set since.
    void retryUsingSuppliedCredentials();
    /// Ends a request waiting for credentials with code 3.
    void cancelAuthentication();
    /// Forgets the server credentials and session cookies of this run and empties the default
    /// cache's session store; proxy credentials stay.
    static void clearSession();
    /// The cookies received during this run (with cookie persistence on).
    static std::vector<platform::net::HTTPCookie> sessionCookies();
    /// Replaces the list, deleting the cookies of the old one from the shared cookie storage.
    static void setSessionCookies(const std::vector<platform::net::HTTPCookie>& cookies);
    /// Appends the cookie, dropping one of the same domain, path and name.
    static void addSessionCookie(const platform::net::HTTPCookie& cookie);

    // Results.
    bool complete() const { return complete_; }
    bool inProgress() const { return inProgress_; }
    const std::optional<platform::Error>& error() const { return error_; }
    int responseStatusCode() const { return responseStatusCode_; }
    const std::string& responseStatusMessage() const { return responseStatusMessage_; }
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const {
        return responseHeaders_;
    }
    /// A response header's value, "" when absent.
    std::string responseHeader(const std::string& name) const;
    const std::vector<platform::net::HTTPCookie>& responseCookies() const { return responseCookies_; }
    unsigned responseEncoding() const { return responseEncoding_; }
    std::uint64_t contentLength() const { return contentLength_; }
    std::uint64_t totalBytesRead() const { return totalBytesRead_; }
    const std::string& rawResponseData() const { return rawResponseData_; }
    bool isResponseCompressed() const;
    /// The body, inflated when it came gzip-compressed; nullopt when it does not inflate.
    std::optional<std::string> responseData() const;
    /// The body read in responseEncoding; nullopt without a body or when it is no such text.
    std::optional<std::string> responseString() const;

    // Class-wide settings.
    static platform::OperationQueue& sharedQueue();
    /// The cache new requests get (none unless set); not owned.
    static HXDownloadCache* defaultCache();
    static void setDefaultCache(HXDownloadCache* cache);
    static double defaultTimeOutSeconds();
    static void setDefaultTimeOutSeconds(double seconds);
    static void setApplicationInfo(const HXApplicationInfo& info);
    /// The user agent sent when the caller sets none; nullopt when the application has no name.
    static std::optional<std::string> defaultUserAgentString();
    /// The media type of a file by its name's extension ("application/octet-stream" for one the
    /// system's table does not know); nullopt when no file is there.
    static std::optional<std::string> mimeTypeForFileAtPath(const std::string& path);
    /// The most a body kept in memory may take, as it arrives and inflated (64 MiB unless
    /// changed); a longer one fails the request.
    static std::size_t maximumInflatedSize();
    static void setMaximumInflatedSize(std::size_t bytes);
    /// The proxies the auto-configuration script at `scriptURL` names for the URL: empty when the
    /// script cannot be loaded, nullopt when it cannot be run to a usable answer. A script and its
    /// answers are kept for a while (HXProxyScriptCache).
    static std::optional<std::vector<platform::net::Proxy>> proxiesForURL(const platform::net::URL& url,
                                                                          const std::string& scriptURL);

protected:
    explicit HXHTTPRequest(platform::net::URL url);
    ~HXHTTPRequest() override;

    /// Ends the request with the error, reported once to the delegate.
    void failWithError(const platform::Error& error);
    /// Gives a new request the settings copy() carries.
    void copySettingsTo(HXHTTPRequest& copy) const;

private:
    /// Whether start() serves the request on the calling thread, the main thread.
    bool servedOnMainThread() const;
    // Building.
    void main();
    void buildRequestHeaders();
    void applyCookieHeader();
    void applyAuthorizationHeader();
    void removeRequestHeader(const std::string& name);
    /// Opens the body file for writing (made in the private temporary folder when unset).
    void setupPostBody();
    /// Closes and sizes the body file; false (the request failed with code 8) when that is not
    /// possible.
    [[nodiscard]] bool buildPostBodyFile();
    /// Deletes the body files the request made itself; the first failure, when there is one.
    [[nodiscard]] std::optional<platform::Error> removePostDataFile();
    /// What a request that ended without success leaves behind: its own body file, and the
    /// temporary download file unless resuming may use it.
    void discardTemporaryFiles();

    // Downloading into a file.
    /// Sizes what the temporary file holds when resuming and asks for the rest of the body; false
    /// when the request failed (code 8).
    bool applyRangeHeader();
    /// Whether the body goes to the download file (not to a delegate that takes the data).
    bool writesToDownloadFile() const;
    /// Whether this response's body is the one the request keeps (not a redirect's or a challenge's).
    bool keepsResponseBody() const;
    void writeToDownloadFile(std::string_view bytes);
    /// Opens the temporary file for this response: appended to when it carries the rest of what
    /// is there, written from its start otherwise.
    void openDownloadFile();
    /// Closes the temporary file; false when what was written did not all reach it.
    [[nodiscard]] bool closeDownloadFile();
    /// Moves (or inflates) the whole download into place; the failure, when there is one.
    [[nodiscard]] std::optional<platform::Error> finishDownload();
    /// Deletes the temporary download file unless resuming may use it.
    void discardTemporaryDownloadFile();
    /// Writes a cached body to the download destination; false when it cannot.
    bool deliverCachedFile(const std::string& cachedPath);

    // Running.
    void startRequest();
    /// Looks the proxy for the address up in the auto-configuration script, then starts the request
    /// again: off the network thread for a request started asynchronously, so other requests go
    /// on meanwhile; with the request's own time-out for fetching the script.
    void lookUpScriptProxy();
    void takeConnectionEntry(bool& freshConnection);
    void updateStatus(platform::Timer& timer);
    bool shouldTimeOut() const;
    void performRedirect();
    bool retryUsingNewConnection();
    void cancelLoad();
    void destroyReadStream();
    void scheduleReadStream();
    void unscheduleReadStream();
    void releaseConnectionEntry(bool keepForReuse);

    // Responses.
    void streamHeadComplete(platform::net::HTTPStream& stream) override;
    void streamBytesAvailable(platform::net::HTTPStream& stream) override;
    bool streamOffersBytes(platform::net::HTTPStream& stream, std::string_view bytes) override;
    /// Counts body bytes and puts them where the body goes (memory, the delegate or the download
    /// file); false, taking nothing, when memory would hold more than a body may take.
    bool takeResponseBytes(std::string_view bytes);
    void streamEnded(platform::net::HTTPStream& stream) override;
    void streamFailed(platform::net::HTTPStream& stream,
                      const platform::net::HTTPStreamError& error) override;
    /// Runs one stream event under the request's lock, then a redirect it asked for.
    template <class Handler>
    void handleNetworkEvent(Handler handler);
    void readResponseHeaders();
    /// A HEAD request's failure is its main request's, told when that one would start.
    void passFailureToMainRequest(const platform::Error& error);
    [[nodiscard]] std::optional<platform::Error> failureOfHEADRequest() const;
    /// Takes the expected length from the response (for the main request of a HEAD request).
    void readExpectedLength(const platform::net::HTTPResponseHead& head);
    void followRedirectHeaders(const platform::net::URL& target, int status);
    void handleStreamComplete();
    /// Answers the request from its cache and finishes it; false when the cache has no usable copy.
    bool useDataFromCache();
    void markAsFinished();

    // Authentication.
    enum class HXAuthenticationTarget { Server, Proxy };
    /// What one side (server or proxy) of the request's authentication holds.
    struct HXAuthenticationState {
        std::shared_ptr<HXAuthentication> authentication;
        std::shared_ptr<const HXCredentials> credentials;  // last applied
        bool own = false;                                  // whether they are the request's own
        /// NTLM credentials, presented by the connection itself.
        std::optional<platform::net::HTTPConnectionLogin> login;
        std::string scheme;
        std::string realm;
        int retryCount = 0;
    };
    HXAuthenticationState& authenticationState(HXAuthenticationTarget target);
    /// After a 401 or 407: finds credentials and starts again, waits for an answer, or fails.
    void attemptToApplyCredentialsAndResume();
    bool makeAuthentication(HXAuthenticationTarget target);
    bool applyCredentials(HXAuthenticationTarget target,
                          const std::shared_ptr<const HXCredentials>& credentials, bool own);
    bool applySessionCredentials(HXAuthenticationTarget target);
    /// Puts the credentials in the request's header for the target, or gives them to its
    /// connection for NTLM; false when they cannot be presented.
    bool presentCredentials(HXAuthenticationTarget target, HXAuthentication& authentication,
                            const HXCredentials& credentials);
    /// The credentials in the request's URL or set on it (the proxy's ones for a proxy).
    std::shared_ptr<const HXCredentials> ownCredentials(HXAuthenticationTarget target) const;
    std::shared_ptr<const HXCredentials> keychainCredentials(HXAuthenticationTarget target) const;
    /// Hands the question to the delegate or the sheet, or parks the request behind another one
    /// already asking; false when nobody can be asked.
    bool askForCredentials(HXAuthenticationTarget target);
    /// Lets requests parked behind this one's question look for its answer.
    void releaseRequestsWaitingForCredentials();
    void storeBasicCredentialsThatWorked();

    // Reports on the main thread.
    static void runOnMainThread(std::function<void()> call);
    /// Tells the delegate by its selector, then the queue by `queueMethod`.
    void reportToDelegate(HXRequestSelector HXRequestSettings::*selector, HXRequestSelector queueMethod);
    void reportData(std::string data);

    // Progress.
    void updateProgressIndicators();
    void updateDownloadProgress();
    void updateUploadProgress();
    void incrementDownloadSizeBy(std::int64_t bytes);
    void incrementUploadSizeBy(std::int64_t bytes);
    void removeUploadProgressSoFar();
    void resetProgress();
    /// Sends `method` with the amount to the queue, then to the progress delegate in `field`.
    void reportProgress(HXProgressSelector method, HXProgressDelegate* HXRequestSettings::*field,
                        std::int64_t amount);
    /// Tells the progress delegate in `field` how far it has come.
    void updateProgressIndicator(HXProgressDelegate* HXRequestSettings::*field, std::uint64_t done,
                                 std::uint64_t total);
    HXProgressDelegate* progressDelegate(HXProgressDelegate* HXRequestSettings::*field) const;

    platform::net::URL url_;
    std::optional<platform::net::URL> originalURL_;
    // The first proxy the script named for this attempt's URL (it can name none: going direct).
    std::optional<platform::net::Proxy> scriptProxy_;
    /// The address `scriptProxy_` is the script's answer for.
    std::string scriptProxyURL_;
    std::string credentialOrigin_;  // where the Basic credentials may go
    mutable std::recursive_mutex cancelledLock_;
    HXRequestSettings settings_;
    HXNetworkQueue* queue_ = nullptr;
    // Retained, so the HEAD request can hand over what it learns (the main request keeps the
    // HEAD request only until it finishes).
    platform::Ref<HXHTTPRequest> mainRequest_;
    // How the HEAD request sent ahead ended, shared by both requests.
    std::shared_ptr<HXHEADRequestOutcome> headRequestOutcome_;
    bool updatedProgress_ = false;
    bool didCreateTemporaryPostDataFile_ = false;
    std::unique_ptr<std::ofstream> postBodyWriteStream_;
    std::string compressedPostBody_;
    std::string compressedPostBodyFilePath_;
    std::uint64_t partialDownloadSize_ = 0;
    std::unique_ptr<HXDownloadFileWriter> downloadFile_;
    std::uint64_t postLength_ = 0;
    std::vector<platform::net::HTTPCookie> responseCookies_;
    int retryCount_ = 0;
    bool needsRedirect_ = false;
    int redirectCount_ = 0;
    bool connectionCanBeReused_ = false;
    std::shared_ptr<HXConnectionEntry> connectionInfo_;
    bool needsNewConnection_ = false;  // the next start opens a new connection
    int requestID_ = 0;
    std::string runLoopMode_;
    std::shared_ptr<platform::Timer> statusTimer_;
    platform::RunLoop* streamLoop_ = nullptr;
    std::shared_ptr<platform::net::HTTPStream> readStream_;
    bool readStreamIsScheduled_ = false;
    bool haveBuiltPostBody_ = false;
    bool haveBuiltRequestHeaders_ = false;
    bool haveExaminedHeaders_ = false;
    bool downloadComplete_ = false;
    std::atomic<bool> complete_ = false;
    std::atomic<bool> inProgress_ = false;
    std::optional<platform::Error> error_;
    double lastActivityTime_ = 0;
    int responseStatusCode_ = 0;
    std::string responseStatusMessage_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    unsigned responseEncoding_;
    std::uint64_t contentLength_ = 0;
    std::uint64_t totalBytesRead_ = 0;
    std::uint64_t totalBytesSent_ = 0;
    std::uint64_t lastBytesRead_ = 0;
    std::uint64_t lastBytesSent_ = 0;
    std::uint64_t uploadBufferSize_ = 0;
    std::string rawResponseData_;
    bool didUseCachedResponse_ = false;
    std::atomic<int> authenticationNeeded_ = 0;
    HXAuthenticationState serverAuthentication_;
    HXAuthenticationState proxyAuthentication_;
};

}  // namespace quillet
