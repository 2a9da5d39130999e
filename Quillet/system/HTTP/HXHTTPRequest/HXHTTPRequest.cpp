#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"

#include <strings.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <future>
#include <limits>
#include <thread>

#include "Quillet/system/HTTP/HXHTTPRequest/HXBandwidthThrottle.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXInputStream.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/ProxySettings.h"

namespace quillet {

using platform::Error;
using platform::Ref;
using platform::RunLoop;
using namespace platform::net;

/// One connection of the pool, kept between requests to the same server while it may be reused.
struct HXConnectionEntry {
    int id = 0;
    std::string host;
    int port = 0;
    std::string scheme;
    int request = 0;       // the request using it, 0 while idle
    double expires = NAN;  // when an idle entry may no longer be used (steady seconds)

    bool serves(const URL& url) const {
        return host == url.host() && port == url.port() && scheme == url.scheme();
    }
};

namespace {

constexpr double kStatusInterval = 0.25;
constexpr int kMaximumRedirects = 5;

std::mutex settingsMutex;
double defaultTimeOut = 10;
HXApplicationInfo applicationInfo;
std::size_t inflateLimit = std::size_t{64} << 20;
HXDownloadCache* defaultDownloadCache = nullptr;

std::recursive_mutex connectionsLock;
std::vector<std::shared_ptr<HXConnectionEntry>>* pool() {
    static auto* entries = new std::vector<std::shared_ptr<HXConnectionEntry>>;
    return entries;
}
int nextConnectionNumber = 0;
int runningRequestCount = 0;  // read streams scheduled on a loop
int nextRequestID = 0;

double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Error requestError(int code, const std::string& text, const Error* underlying = nullptr) {
    return Error(NetworkRequestErrorDomain, code, text, underlying);
}

bool equalNames(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

/// Closes and drops idle entries whose time is up (call with connectionsLock held).
void expirePersistentConnections() {
    const double now = steadyNow();
    std::erase_if(*pool(), [now](const auto& entry) {
        return entry->request == 0 && (std::isnan(entry->expires) || entry->expires <= now);
    });
}

void removeFromPool(const std::shared_ptr<HXConnectionEntry>& entry) { std::erase(*pool(), entry); }

/// The loop of the one network thread, started on first use and run for the life of the process.
RunLoop& networkLoop() {
    static RunLoop* const loop = [] {
        auto made = std::make_shared<std::promise<RunLoop*>>();
        std::future<RunLoop*> ready = made->get_future();
        std::thread([made] {
            RunLoop& own = RunLoop::current();
            made->set_value(&own);
            own.runFor(std::numeric_limits<double>::infinity());
        }).detach();
        return ready.get();
    }();
    return *loop;
}

}  // namespace

HXHTTPRequest::HXHTTPRequest(URL url)
    : url_(std::move(url)),
      credentialOrigin_(url_.origin()),
      runLoopMode_(RunLoop::kDefaultMode),
      responseEncoding_(HXISOLatin1StringEncoding) {
    settings_.timeOutSeconds = defaultTimeOutSeconds();
    settings_.defaultResponseEncoding = HXISOLatin1StringEncoding;
    settings_.downloadCache = defaultCache();
}

HXHTTPRequest::~HXHTTPRequest() {
    releaseRequestsWaitingForCredentials();
    destroyReadStream();
    discardTemporaryFiles();
    std::lock_guard lock(connectionsLock);
    if (connectionInfo_ && connectionInfo_->request == requestID_) removeFromPool(connectionInfo_);
}

HXHTTPRequest* HXHTTPRequest::requestWithURL(const std::string& url) {
    const std::optional<URL> parsed = URL::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return nullptr;
    return platform::autoreleased(new HXHTTPRequest(*parsed));
}

// MARK: Class-wide settings

platform::OperationQueue& HXHTTPRequest::sharedQueue() {
    static auto* const queue = new platform::OperationQueue(4);
    return *queue;
}

HXDownloadCache* HXHTTPRequest::defaultCache() {
    std::lock_guard lock(settingsMutex);
    return defaultDownloadCache;
}

void HXHTTPRequest::setDefaultCache(HXDownloadCache* cache) {
    std::lock_guard lock(settingsMutex);
    defaultDownloadCache = cache;
}

double HXHTTPRequest::defaultTimeOutSeconds() {
    std::lock_guard lock(settingsMutex);
    return defaultTimeOut;
}

void HXHTTPRequest::setDefaultTimeOutSeconds(double seconds) {
    std::lock_guard lock(settingsMutex);
    defaultTimeOut = seconds;
}

void HXHTTPRequest::setApplicationInfo(const HXApplicationInfo& info) {
    std::lock_guard lock(settingsMutex);
    applicationInfo = info;
}

std::optional<std::string> HXHTTPRequest::defaultUserAgentString() {
    std::lock_guard lock(settingsMutex);
    const HXApplicationInfo& info = applicationInfo;
    const std::string& name = info.displayName.empty() ? info.name : info.displayName;
    if (name.empty()) return std::nullopt;
    std::string version = info.shortVersion.empty() ? info.bundleVersion : info.shortVersion;
    if (!info.shortVersion.empty() && !info.bundleVersion.empty() && info.shortVersion != info.bundleVersion)
        version = info.shortVersion + " rv:" + info.bundleVersion;
    return name + " " + version + " (" + info.deviceModel + "; " + info.systemName + " " +
           info.systemVersion + "; " + info.localeIdentifier + ")";
}

std::size_t HXHTTPRequest::maximumInflatedSize() {
    std::lock_guard lock(settingsMutex);
    return inflateLimit;
}

void HXHTTPRequest::setMaximumInflatedSize(std::size_t bytes) {
    std::lock_guard lock(settingsMutex);
    inflateLimit = bytes;
}

// MARK: Set up

HXHTTPRequestDelegate* HXHTTPRequest::delegate() const {
    std::lock_guard lock(cancelledLock_);
    return settings_.delegate;
}

void HXHTTPRequest::setDelegate(HXHTTPRequestDelegate* delegate) {
    std::lock_guard lock(cancelledLock_);
    settings_.delegate = delegate;
}

void HXHTTPRequest::addRequestHeader(const std::string& name, const std::string& value) {
    for (auto& [field, old] : settings_.requestHeaders)
        if (field == name) {
            old = value;
            return;
        }
    settings_.requestHeaders.emplace_back(name, value);
}

void HXHTTPRequest::removeRequestHeader(const std::string& name) {
    std::erase_if(settings_.requestHeaders, [&](const auto& field) { return equalNames(field.first, name); });
}

std::string HXHTTPRequest::requestHeader(const std::string& name) const {
    for (const auto& [field, value] : settings_.requestHeaders)
        if (equalNames(field, name)) return value;
    return "";
}

int HXHTTPRequest::connectionID() const {
    std::lock_guard lock(connectionsLock);
    return connectionInfo_ ? connectionInfo_->id : 0;
}

// MARK: Results

std::string HXHTTPRequest::responseHeader(const std::string& name) const {
    for (const auto& [field, value] : responseHeaders_)
        if (equalNames(field, name)) return value;
    return "";
}

bool HXHTTPRequest::isResponseCompressed() const {
    return responseHeader("Content-Encoding").find("gzip") != std::string::npos;
}

std::optional<std::string> HXHTTPRequest::responseData() const {
    if (!isResponseCompressed()) return rawResponseData_;
    return uncompressZippedData(rawResponseData_, maximumInflatedSize());
}

std::optional<std::string> HXHTTPRequest::responseString() const {
    const std::optional<std::string> data = responseData();
    if (!data) return std::nullopt;
    return stringWithEncoding(*data, responseEncoding_);
}

// MARK: Running

void HXHTTPRequest::startAsynchronous() { sharedQueue().addOperation(this); }

void HXHTTPRequest::start() {
    if (isCancelled()) {
        setFinished();
        return;
    }
    inProgress_ = true;
    setExecuting(true);
    Ref<HXHTTPRequest> self(this);
    networkLoop().perform([self] { self->main(); });
}

void HXHTTPRequest::startSynchronous() {
    runLoopMode_ = HXHTTPRequestRunLoopMode;
    inProgress_ = true;
    if (!isCancelled() && !complete_) {
        main();
        RunLoop::current().runUntil([this] { return complete_.load(); },
                                    std::numeric_limits<double>::infinity(), runLoopMode_);
    }
    inProgress_ = false;
}

void HXHTTPRequest::main() {
    std::lock_guard lock(cancelledLock_);
    if (error_) {
        complete_ = true;
        markAsFinished();
        return;
    }
    if (const std::optional<Error> headFailure = failureOfHEADRequest()) {
        failWithError(*headFailure);
        return;
    }
    complete_ = false;
    try {
        if (!mainRequest_) buildPostBody();
        if (error_) return;
        if (settings_.requestMethod != "GET") settings_.downloadCache = nullptr;
        buildRequestHeaders();
        if (settings_.downloadCache) {
            if (settings_.cachePolicy == HXUseDefaultCachePolicy)
                settings_.cachePolicy = settings_.downloadCache->defaultCachePolicy();
            if (settings_.cachePolicy == HXOnlyLoadIfNotCachedCachePolicy && useDataFromCache()) return;
            if (settings_.cachePolicy == HXReloadIfDifferentCachePolicy)
                if (const auto stored = settings_.downloadCache->cachedHeadersForRequest(*this))
                    for (const auto& [name, value] : *stored) {
                        if (equalNames(name, "Etag")) addRequestHeader("If-None-Match", value);
                        if (equalNames(name, "Last-Modified")) addRequestHeader("If-Modified-Since", value);
                    }
        }
        applyAuthorizationHeader();
        startRequest();
    } catch (const std::exception& exception) {
        failWithError(requestError(HXUnhandledExceptionError, exception.what()));
    }
}

void HXHTTPRequest::buildPostBody() {
    if (haveBuiltPostBody_) return;
    if (!settings_.postBodyFilePath.empty()) {
        if (!buildPostBodyFile()) return;
    } else if (settings_.shouldCompressRequestBody) {
        compressedPostBody_ = compressData(settings_.postBody);
        postLength_ = compressedPostBody_.size();
    } else {
        postLength_ = settings_.postBody.size();
    }
    if (postLength_ > 0) {
        if (settings_.requestMethod == "GET" || settings_.requestMethod == "DELETE" ||
            settings_.requestMethod == "HEAD")
            settings_.requestMethod = "POST";
        addRequestHeader("Content-Length", std::to_string(postLength_));
    }
    haveBuiltPostBody_ = true;
}

void HXHTTPRequest::buildRequestHeaders() {
    if (haveBuiltRequestHeaders_) return;
    haveBuiltRequestHeaders_ = true;
    if (mainRequest_) {
        // A HEAD request asks exactly what its main request will.
        mainRequest_->buildRequestHeaders();
        for (const auto& [name, value] : mainRequest_->settings_.requestHeaders)
            addRequestHeader(name, value);
        return;
    }
    applyCookieHeader();
    if (requestHeader("User-Agent").empty())
        if (const std::optional<std::string> agent = defaultUserAgentString())
            addRequestHeader("User-Agent", *agent);
    if (settings_.allowCompressedResponse) addRequestHeader("Accept-Encoding", "gzip");
    if (settings_.shouldCompressRequestBody) addRequestHeader("Content-Encoding", "gzip");
}

void HXHTTPRequest::applyCookieHeader() {
    if (settings_.useCookiePersistence)
        for (const HTTPCookie& stored : HTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(url_)) {
            // Headers built again after a redirect must not send a cookie twice.
            const bool held = std::any_of(settings_.requestCookies.begin(), settings_.requestCookies.end(),
                                          [&](const HTTPCookie& cookie) { return cookie.replaces(stored); });
            if (!held) settings_.requestCookies.push_back(stored);
        }
    if (!settings_.requestCookies.empty())
        addRequestHeader("Cookie", HTTPCookie::requestHeaderValue(settings_.requestCookies));
}

void HXHTTPRequest::takeConnectionEntry(bool& freshConnection) {
    std::lock_guard lock(connectionsLock);
    expirePersistentConnections();
    if (requestID_ == 0) requestID_ = ++nextRequestID;
    if (!settings_.shouldAttemptPersistentConnection) {
        connectionInfo_.reset();
        freshConnection = true;
        return;
    }
    if (connectionInfo_ && (!connectionInfo_->serves(url_) || connectionInfo_->expires <= steadyNow())) {
        removeFromPool(connectionInfo_);
        connectionInfo_.reset();
    }
    if (!connectionInfo_)
        for (const auto& entry : *pool())
            if (entry->request == 0 && entry->serves(url_)) connectionInfo_ = entry;
    if (!connectionInfo_) {
        connectionInfo_ = std::make_shared<HXConnectionEntry>();
        connectionInfo_->id = ++nextConnectionNumber;
        connectionInfo_->host = url_.host();
        connectionInfo_->port = url_.port();
        connectionInfo_->scheme = url_.scheme();
        pool()->push_back(connectionInfo_);
        freshConnection = true;
    }
    connectionInfo_->request = requestID_;
}

void HXHTTPRequest::startRequest() {
    if (isCancelled()) return;
    reportToDelegate(&HXRequestSettings::didStartSelector, &HXHTTPRequestDelegate::requestStarted);
    downloadComplete_ = false;
    complete_ = false;
    totalBytesRead_ = 0;
    lastBytesRead_ = 0;
    if (redirectCount_ == 0) originalURL_ = url_;
    if (lastBytesSent_ > 0) removeUploadProgressSoFar();
    lastBytesSent_ = 0;
    totalBytesSent_ = 0;
    contentLength_ = 0;
    responseHeaders_.clear();
    responseStatusCode_ = 0;
    haveExaminedHeaders_ = false;
    connectionCanBeReused_ = false;
    rawResponseData_.clear();
    // Each attempt decides afresh whether its body continues the temporary file or starts it over.
    closeDownloadFile();
    if (!mainRequest_ && !applyRangeHeader()) return;

    HTTPMessage message{
        settings_.requestMethod,    url_.absoluteString(), settings_.requestHeaders, nullptr, postLength_,
        settings_.useHTTPVersionOne};
    if (!settings_.postBodyFilePath.empty())
        message.bodyStream = HXInputStream::inputStreamWithFileAtPath(
            compressedPostBodyFilePath_.empty() ? settings_.postBodyFilePath : compressedPostBodyFilePath_,
            this);
    else if (postLength_ > 0)
        message.bodyStream = HXInputStream::inputStreamWithData(
            settings_.shouldCompressRequestBody ? compressedPostBody_ : settings_.postBody, this);
    if (postLength_ > 0 && !message.bodyStream) {
        // The body file went away after it was sized.
        failWithError(requestError(HXInternalErrorWhileBuildingRequestType, "Unable to create read stream"));
        return;
    }
    if (!settings_.PACurl.empty()) {
        // Proxy scripts need a script engine, and there is none.
        failWithError(requestError(HXInternalErrorWhileBuildingRequestType,
                                   "Unable to obtain information on proxy servers needed for request"));
        return;
    }
    HTTPStreamSettings settings;
    settings.validatesCertificateChain = settings_.validatesSecureCertificate;
    settings.proxy = proxyForRequest();
    takeConnectionEntry(settings.freshConnection);
    if (needsNewConnection_) settings.freshConnection = true;
    needsNewConnection_ = false;
    // The stream of an earlier attempt (a time-out retry) is closed here, never left open.
    destroyReadStream();
    readStream_ = HTTPStream::create(std::move(message), settings);
    if (!readStream_) {
        failWithError(requestError(HXInternalErrorWhileBuildingRequestType, "Unable to create read stream"));
        return;
    }
    streamLoop_ = &RunLoop::current();
    readStreamIsScheduled_ = false;
    if (HXBandwidthThrottle::shared().wakeUpTimeLiesAhead())
        readStream_->setScheduled(false);
    else
        scheduleReadStream();
    if (!readStream_->open(*streamLoop_, runLoopMode_, this)) {
        connectionCanBeReused_ = false;
        destroyReadStream();
        failWithError(
            requestError(HXInternalErrorWhileBuildingRequestType, "Unable to start HTTP connection"));
        return;
    }
    resetProgress();
    lastActivityTime_ = streamLoop_->clock()->now();
    if (statusTimer_) statusTimer_->invalidate();
    Ref<HXHTTPRequest> self(this);
    statusTimer_ = streamLoop_->scheduleTimer(
        kStatusInterval, true, [self](platform::Timer& timer) { self->updateStatus(timer); }, runLoopMode_);
}

void HXHTTPRequest::updateStatus(platform::Timer& timer) {
    {
        std::lock_guard lock(cancelledLock_);
        if (!isCancelled() && !complete_ && readStream_) {
            performThrottling();
            if (shouldTimeOut()) {
                if (retryCount_ < settings_.numberOfTimesToRetryOnTimeout) {
                    ++retryCount_;
                    startRequest();
                } else {
                    cancelLoad();
                    failWithError(requestError(HXRequestTimedOutErrorType, "The request timed out"));
                    complete_ = true;
                }
            } else {
                if (postLength_ > 0) {
                    lastBytesSent_ = totalBytesSent_;
                    totalBytesSent_ = readStream_->bytesWritten();
                    if (totalBytesSent_ > lastBytesSent_) {
                        lastActivityTime_ = streamLoop_->clock()->now();
                        HXBandwidthThrottle::shared().incrementBandwidthUsedInLastSecond(totalBytesSent_ -
                                                                                         lastBytesSent_);
                    }
                }
                updateProgressIndicators();
            }
        }
    }
    if (!inProgress_) timer.invalidate();
}

bool HXHTTPRequest::shouldTimeOut() const {
    if (!readStream_ || !readStreamIsScheduled_ || settings_.timeOutSeconds <= 0) return false;
    const double idle = streamLoop_->clock()->now() - lastActivityTime_;
    if (idle <= settings_.timeOutSeconds) return false;
    // A body may sit in the system's send buffer for a while before the server reads it.
    const bool pastFirstBuffer = uploadBufferSize_ > 0 && totalBytesSent_ > uploadBufferSize_;
    return postLength_ == 0 || pastFirstBuffer || idle > 1.5 * settings_.timeOutSeconds;
}

void HXHTTPRequest::performRedirect() {
    complete_ = true;
    needsRedirect_ = false;
    ++redirectCount_;
    if (redirectCount_ <= kMaximumRedirects) {
        main();
        return;
    }
    std::lock_guard lock(cancelledLock_);
    failWithError(requestError(HXTooMuchRedirectionErrorType,
                               "The request failed because it redirected too many times"));
    complete_ = true;
}

bool HXHTTPRequest::retryUsingNewConnection() {
    if (retryCount_ != 0) return false;
    releaseConnectionEntry(false);
    ++retryCount_;
    needsNewConnection_ = true;
    startRequest();
    return true;
}

void HXHTTPRequest::cancel() {
    std::lock_guard lock(cancelledLock_);
    if (isCancelled() || complete_) return;
    failWithError(requestError(HXRequestCancelledErrorType, "The request was cancelled"));
    complete_ = true;
    cancelLoad();
    Operation::cancel();
}

void HXHTTPRequest::cancelLoad() {
    destroyReadStream();
    closeDownloadFile();
    rawResponseData_.clear();
    responseHeaders_.clear();
}

void HXHTTPRequest::scheduleReadStream() {
    if (!readStream_ || readStreamIsScheduled_) return;
    {
        std::lock_guard lock(connectionsLock);
        ++runningRequestCount;
    }
    if (streamLoop_) lastActivityTime_ = streamLoop_->clock()->now();
    readStream_->setScheduled(true);
    readStreamIsScheduled_ = true;
}

void HXHTTPRequest::unscheduleReadStream() {
    if (!readStream_ || !readStreamIsScheduled_) return;
    {
        std::lock_guard lock(connectionsLock);
        --runningRequestCount;
    }
    readStream_->setScheduled(false);
    readStreamIsScheduled_ = false;
}

bool HXHTTPRequest::isNetworkInUse() {
    std::lock_guard lock(connectionsLock);
    return runningRequestCount > 0;
}

void HXHTTPRequest::destroyReadStream() {
    if (!readStream_) return;
    unscheduleReadStream();
    std::shared_ptr<HTTPStream> stream = std::move(readStream_);
    // A stream belongs to the thread of its loop; a cancel from elsewhere closes it there.
    if (streamLoop_ && !streamLoop_->isLoopThread())
        streamLoop_->perform([stream] { stream->close(); });
    else
        stream->close();
}

void HXHTTPRequest::releaseConnectionEntry(bool keepForReuse) {
    std::lock_guard lock(connectionsLock);
    if (!connectionInfo_) return;
    connectionInfo_->request = 0;
    if (keepForReuse) {
        connectionInfo_->expires = steadyNow() + settings_.persistentConnectionTimeoutSeconds;
    } else {
        removeFromPool(connectionInfo_);
        connectionInfo_.reset();
    }
}

// MARK: Responses

template <class Handler>
void HXHTTPRequest::handleNetworkEvent(Handler handler) {
    Ref<HXHTTPRequest> self(this);
    bool redirect = false;
    bool authenticate = false;
    {
        std::lock_guard lock(cancelledLock_);
        if (complete_ || isCancelled()) return;
        handler();
        performThrottling();
        redirect = downloadComplete_ && needsRedirect_;
        authenticate = downloadComplete_ && !error_ && authenticationNeeded_ != 0;
    }
    if (redirect)
        performRedirect();
    else if (authenticate)
        attemptToApplyCredentialsAndResume();
}

void HXHTTPRequest::streamHeadComplete(HTTPStream&) {
    handleNetworkEvent([this] { readResponseHeaders(); });
}

void HXHTTPRequest::streamBytesAvailable(HTTPStream&) {
    handleNetworkEvent([this] {
        if (!haveExaminedHeaders_) readResponseHeaders();
        if (complete_ || !readStream_ || !readStream_->hasBytesAvailable()) return;
        HXBandwidthThrottle& throttle = HXBandwidthThrottle::shared();
        std::string bytes =
            readStream_->read(throttle.maxDownloadReadLength(readBufferSizeForContentLength(contentLength_)));
        totalBytesRead_ += bytes.size();
        lastActivityTime_ = streamLoop_->clock()->now();
        throttle.incrementBandwidthUsedInLastSecond(bytes.size());
        if (writesToDownloadFile()) {
            if (keepsResponseBody()) writeToDownloadFile(bytes);
        } else if (settings_.delegate && settings_.delegate->receivesData()) {
            reportData(std::move(bytes));
        } else if (rawResponseData_.size() + bytes.size() > maximumInflatedSize()) {
            cancelLoad();
            failWithError(
                requestError(HXConnectionFailureErrorType, "The response is larger than the " +
                                                               std::to_string(maximumInflatedSize()) +
                                                               " bytes a body may take in memory"));
        } else {
            rawResponseData_ += bytes;
        }
    });
}

void HXHTTPRequest::streamEnded(HTTPStream&) {
    handleNetworkEvent([this] { handleStreamComplete(); });
}

void HXHTTPRequest::streamFailed(HTTPStream&, const HTTPStreamError& streamError) {
    handleNetworkEvent([this, streamError] {
        cancelLoad();
        if (error_) return;
        if (streamError.kind == HTTPStreamError::ConnectionLost && retryUsingNewConnection()) return;
        std::string text = "A connection failure occurred";
        if (streamError.kind == HTTPStreamError::Secure)
            text += ": SSL problem (possibly a bad/expired/self-signed certificate)";
        const Error underlying("HXHTTPStreamErrorDomain", streamError.kind, streamError.description);
        failWithError(requestError(HXConnectionFailureErrorType, text, &underlying));
    });
}

void HXHTTPRequest::readResponseHeaders() {
    if (haveExaminedHeaders_ || !readStream_ || !readStream_->head().isComplete()) return;
    haveExaminedHeaders_ = true;
    const HTTPResponseHead& head = readStream_->head();
    responseHeaders_ = head.fields();
    responseStatusCode_ = head.statusCode();
    responseStatusMessage_ = head.statusLine();
    lastActivityTime_ = streamLoop_->clock()->now();
    responseEncoding_ =
        stringEncodingForContentType(head.value("Content-Type"), settings_.defaultResponseEncoding);
    responseCookies_ = HTTPCookie::cookiesWithResponseHeaderFields(head.fields(), url_, secondsSince1970());
    if (settings_.useCookiePersistence) {
        HTTPCookieStorage::sharedHTTPCookieStorage()->setCookies(responseCookies_);
        for (const HTTPCookie& received : responseCookies_) addSessionCookie(received);
    }
    if (settings_.downloadCache && settings_.cachePolicy == HXReloadIfDifferentCachePolicy &&
        useDataFromCache())
        return;
    authenticationNeeded_ = head.statusCode() == 401 ? 1 : head.statusCode() == 407 ? 2 : 0;
    storeBasicCredentialsThatWorked();

    const int status = responseStatusCode_;
    if (settings_.shouldRedirect && head.has("Location") &&
        (status == 301 || status == 302 || status == 303 || status == 307))
        if (const std::optional<URL> target = url_.resolve(head.value("Location")))
            followRedirectHeaders(*target, status);
    if (!needsRedirect_) readExpectedLength(head);
    if (settings_.shouldAttemptPersistentConnection) {
        const HXKeepAlive keepAlive = keepAliveForResponse(head);
        connectionCanBeReused_ = keepAlive.reusable;
        if (keepAlive.reusable && keepAlive.timeoutSeconds)
            settings_.persistentConnectionTimeoutSeconds = *keepAlive.timeoutSeconds;
    }
    if (!connectionCanBeReused_) readStream_->forbidConnectionReuse();
    reportToDelegate(&HXRequestSettings::didReceiveResponseHeadersSelector,
                     &HXHTTPRequestDelegate::requestReceivedResponseHeaders);
}

void HXHTTPRequest::followRedirectHeaders(const URL& target, int status) {
    const bool keepsMessage = status == 307 || (settings_.shouldUseRFC2616RedirectBehaviour && status != 303);
    if (keepsMessage) {
        // Cookies are chosen again for the new address; credentials stay with their own server.
        removeRequestHeader("Cookie");
        if (target.origin() != url_.origin()) removeRequestHeader("Authorization");
    } else {
        settings_.requestMethod = "GET";
        settings_.postBody.clear();
        compressedPostBody_.clear();
        removePostDataFile();
        settings_.postBodyFilePath.clear();
        postLength_ = 0;
        const std::string agent = requestHeader("User-Agent");
        settings_.requestHeaders.clear();
        if (!agent.empty()) addRequestHeader("User-Agent", agent);
        haveBuiltRequestHeaders_ = false;
    }
    url_ = target;
    needsRedirect_ = true;
    settings_.requestCookies.clear();
    if (keepsMessage) applyCookieHeader();
}

void HXHTTPRequest::handleStreamComplete() {
    downloadComplete_ = true;
    readResponseHeaders();
    lastBytesSent_ = totalBytesSent_;
    if (readStream_) totalBytesSent_ = readStream_->bytesWritten();
    complete_ = true;
    updateProgressIndicators();
    releaseConnectionEntry(connectionCanBeReused_);
    destroyReadStream();
    if (needsRedirect_) return;
    if (authenticationNeeded_ != 0) {
        // Waiting for credentials is no silence to time out on.
        if (statusTimer_) statusTimer_->invalidate();
        statusTimer_.reset();
        return;
    }
    std::optional<Error> failure = removePostDataFile();
    if (!failure && writesToDownloadFile())
        failure = finishDownload();
    else if (!failure && isResponseCompressed() && !responseData())
        failure =
            requestError(HXFileManagementError, "Decompression of " + url_.absoluteString() + " failed");
    if (failure) {
        failWithError(*failure);
        return;
    }
    if (settings_.downloadCache)
        settings_.downloadCache->storeResponseForRequest(*this, settings_.secondsToCache);
    reportToDelegate(&HXRequestSettings::didFinishSelector, &HXHTTPRequestDelegate::requestFinished);
    markAsFinished();
}

bool HXHTTPRequest::useDataFromCache() {
    const std::optional<HXDownloadCache::Headers> headers =
        settings_.downloadCache->cachedHeadersForRequest(*this);
    const std::optional<std::string> path =
        settings_.downloadCache->pathToCachedResponseDataForRequest(*this);
    if (!headers || !path) return false;
    if (settings_.cachePolicy == HXReloadIfDifferentCachePolicy &&
        !settings_.downloadCache->isCachedDataCurrentForRequest(*this)) {
        settings_.downloadCache->removeCachedDataForRequest(*this);
        return false;
    }
    std::string data;
    if (!settings_.downloadDestinationPath.empty()) {
        if (!deliverCachedFile(*path)) return false;
    } else if (const std::optional<std::string> stored =
                   settings_.downloadCache->cachedResponseDataForRequest(*this)) {
        data = *stored;
    } else {
        return false;
    }
    // A fresh answer still on the wire is dropped with its connection.
    releaseConnectionEntry(false);
    destroyReadStream();
    responseStatusCode_ = 200;
    didUseCachedResponse_ = true;
    responseHeaders_ = *headers;
    rawResponseData_ = std::move(data);
    contentLength_ = std::strtoull(responseHeader("Content-Length").c_str(), nullptr, 10);
    totalBytesRead_ = contentLength_;
    responseEncoding_ =
        stringEncodingForContentType(responseHeader("Content-Type"), settings_.defaultResponseEncoding);
    responseCookies_ =
        HTTPCookie::cookiesWithResponseHeaderFields(responseHeaders_, url_, secondsSince1970());
    complete_ = true;
    downloadComplete_ = true;
    reportToDelegate(&HXRequestSettings::didFinishSelector, &HXHTTPRequestDelegate::requestFinished);
    markAsFinished();
    return true;
}

void HXHTTPRequest::failWithError(const Error& error) {
    complete_ = true;
    discardTemporaryFiles();
    if (error.code() != HXAuthenticationErrorType && error.code() != HXTooMuchRedirectionErrorType) {
        releaseConnectionEntry(false);
        destroyReadStream();
    }
    if (isCancelled() || error_) return;
    // A request that fails to load (but was not cancelled) may be answered by its cache.
    if (settings_.downloadCache && settings_.cachePolicy == HXUseCacheIfLoadFailsCachePolicy &&
        error.code() != HXRequestCancelledErrorType && useDataFromCache())
        return;
    error_ = error;
    if (mainRequest_)
        passFailureToMainRequest(error);
    else
        reportToDelegate(&HXRequestSettings::didFailSelector, &HXHTTPRequestDelegate::requestFailed);
    markAsFinished();
}

void HXHTTPRequest::markAsFinished() {
    Ref<HXHTTPRequest> self(this);
    releaseRequestsWaitingForCredentials();
    inProgress_ = false;
    if (statusTimer_) statusTimer_->invalidate();
    statusTimer_.reset();
    setFinished();
    // A synchronous caller's wait checks `complete_` after this pass.
    if (streamLoop_) streamLoop_->wakeUp();
}

// MARK: Reports on the main thread

void HXHTTPRequest::reportData(std::string data) {
    Ref<HXHTTPRequest> self(this);
    auto call = [self, data = std::move(data)] {
        if (HXHTTPRequestDelegate* delegate = self->delegate(); delegate && delegate->receivesData())
            delegate->requestDidReceiveData(self.get(), data);
    };
    runOnMainThread(std::move(call));
}

}  // namespace quillet
