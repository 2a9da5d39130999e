/*
 * Runs one HTTP request as an operation. `main` builds the body and headers, consults the download
 * cache, then `startRequest` opens an HTTPStream on the current run loop, and a repeating status
 * timer checks time-outs, throttling and upload progress. Class-wide defaults live in file-level
 * statics guarded by `settingsMutex`, and each new request copies some of them when it is made.
 * Per-request work mostly runs under `cancelledLock_`. Every failure goes through `failWithError`,
 * which releases the connection and stream, may fall back to the cache, records the first error,
 * reports it and finishes the operation through `markAsFinished`.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"

#include <strings.h>

#include <exception>
#include <limits>

#include "Quillet/system/HTTP/HXHTTPRequest/HXBandwidthThrottle.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXConnectionPool.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadFileWriter.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXInputStream.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkThread.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXProxyScript.h"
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

namespace {

// Period in seconds of the status timer that drives `updateStatus`.
constexpr double kStatusInterval = 0.25;
// `performRedirect` follows up to this many redirects; the next one fails the request.
constexpr int kMaximumRedirects = 5;

std::mutex settingsMutex;
double defaultTimeOut = 10;
HXApplicationInfo applicationInfo;
// 64 << 20 = 67,108,864 bytes: the cap passed when inflating a gzip response.
std::size_t inflateLimit = std::size_t{64} << 20;
HXDownloadCache* defaultDownloadCache = nullptr;

// Header names are compared without regard to case.
bool equalNames(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

HXHTTPRequest::HXHTTPRequest(URL url)
    : url_(std::move(url)),
      credentialOrigin_(url_.origin()),
      runLoopMode_(RunLoop::kDefaultMode),
      responseEncoding_(HXISOLatin1StringEncoding) {
    // The time-out and the cache are read from the class-wide defaults when the request is made;
    // changing a default later does not change requests that already exist.
    settings_.timeOutSeconds = defaultTimeOutSeconds();
    settings_.defaultResponseEncoding = HXISOLatin1StringEncoding;
    settings_.downloadCache = defaultCache();
}

HXHTTPRequest::~HXHTTPRequest() {
    releaseRequestsWaitingForCredentials();
    destroyReadStream();
    discardTemporaryFiles();
    // The pool is asked to drop the connection entry tied to this request's ID.
    HXConnectionPool::shared().dropIfUsedBy(connectionInfo_, requestID_);
}

HXHTTPRequest* HXHTTPRequest::requestWithURL(const std::string& url) {
    const std::optional<URL> parsed = URL::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return nullptr;
    return platform::autoreleased(new HXHTTPRequest(*parsed));
}

// MARK: Class-wide settings

platform::OperationQueue& HXHTTPRequest::sharedQueue() {
    // Made once and never deleted, so it stays usable for as long as the process runs.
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
    // The display name wins over the plain name; with neither there is no agent string, and no
    // User-Agent header is added.
    const std::string& name = info.displayName.empty() ? info.name : info.displayName;
    if (name.empty()) return std::nullopt;
    std::string version = info.shortVersion.empty() ? info.bundleVersion : info.shortVersion;
    // For example, short version "2.1" and bundle version "210" give "2.1 rv:210". Equal versions
    // give just "2.1".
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
    // The delegate is read and written under `cancelledLock_`, because reports read it on the main
    // thread while the request may run elsewhere.
    std::lock_guard lock(cancelledLock_);
    return settings_.delegate;
}

void HXHTTPRequest::setDelegate(HXHTTPRequestDelegate* delegate) {
    std::lock_guard lock(cancelledLock_);
    settings_.delegate = delegate;
}

void HXHTTPRequest::addRequestHeader(const std::string& name, const std::string& value) {
    // A header whose name matches is given the new value in its old position; any other header is
    // appended.
    for (auto& [field, old] : settings_.requestHeaders)
        if (field == name) {
            old = value;
            return;
        }
    settings_.requestHeaders.emplace_back(name, value);
}

void HXHTTPRequest::removeRequestHeader(const std::string& name) {
    // Removes every header whose name matches, ignoring case.
    std::erase_if(settings_.requestHeaders, [&](const auto& field) { return equalNames(field.first, name); });
}

std::string HXHTTPRequest::requestHeader(const std::string& name) const {
    for (const auto& [field, value] : settings_.requestHeaders)
        if (equalNames(field, name)) return value;
    // A missing header reads as "", the same as an empty value.
    return "";
}

int HXHTTPRequest::connectionID() const { return HXConnectionPool::shared().idOf(connectionInfo_); }

// MARK: Results

std::string HXHTTPRequest::responseHeader(const std::string& name) const {
    for (const auto& [field, value] : responseHeaders_)
        if (equalNames(field, name)) return value;
    return "";
}

bool HXHTTPRequest::isResponseCompressed() const {
    // Any Content-Encoding that contains "gzip" counts as compressed.
    return responseHeader("Content-Encoding").find("gzip") != std::string::npos;
}

std::optional<std::string> HXHTTPRequest::responseData() const {
    if (!isResponseCompressed()) return rawResponseData_;
    // Inflated on every call, under the class-wide size limit.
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
    // A request cancelled before it starts finishes without doing any work.
    if (isCancelled()) {
        setFinished();
        return;
    }
    inProgress_ = true;
    setExecuting(true);
    if (servedOnMainThread()) {
        main();
        return;
    }
    Ref<HXHTTPRequest> self(this);
    // The Ref keeps the request alive until the network thread runs `main`.
    HXNetworkThread::loop().perform([self] { self->main(); });
}

bool HXHTTPRequest::servedOnMainThread() const {
    // A request that reads and writes no file is a few socket reads and writes between the main
    // loop's other work: served there, it reaches its delegate without a hand-over each way, and
    // the next request asked for from the delegate finds the connection kept on the same loop.
    // The main thread never waits for the disk on a request's behalf.
    return RunLoop::main().isLoopThread() && !touchesFiles();
}

bool HXHTTPRequest::touchesFiles() const {
    std::lock_guard lock(cancelledLock_);
    // Any post body file, streamed body, download path, cache, or cookie or keychain persistence
    // counts as disk work.
    return !settings_.postBodyFilePath.empty() || settings_.shouldStreamPostDataFromDisk ||
           !settings_.downloadDestinationPath.empty() || settings_.downloadCache ||
           settings_.useCookiePersistence || settings_.useKeychainPersistence;
}

void HXHTTPRequest::startSynchronous() {
    // The request runs on the calling thread in its own run-loop mode. The wait below has no
    // deadline, so only the status timer's time-out or a failure ends it.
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
    // An error recorded before the start, such as a missing file added to a form, finishes the
    // request right away.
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
        // A HEAD request (one with a main request) sends no body.
        if (!mainRequest_) buildPostBody();
        // Building the body can fail the request, for example when a subclass finds a file
        // missing.
        if (error_) return;
        // This runs after `buildPostBody`, which may have turned a GET with a body into a POST.
        // Such a request therefore never reads or stores the cache.
        if (settings_.requestMethod != "GET") settings_.downloadCache = nullptr;
        buildRequestHeaders();
        if (settings_.downloadCache) {
            // The default policy is resolved once and stored, so `failWithError` later sees the
            // policy that was actually used.
            if (settings_.cachePolicy == HXUseDefaultCachePolicy)
                settings_.cachePolicy = settings_.downloadCache->defaultCachePolicy();
            // When the cache answers, the request is done without any network use.
            if (settings_.cachePolicy == HXOnlyLoadIfNotCachedCachePolicy && useDataFromCache()) return;
            // Revalidation sends the stored Etag as If-None-Match and the stored Last-Modified as
            // If-Modified-Since.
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
        // Exceptions from any build step become an HXUnhandledExceptionError failure instead of
        // escaping the operation.
        failWithError(networkRequestError(HXUnhandledExceptionError, exception.what()));
    }
}

void HXHTTPRequest::buildPostBody() {
    if (haveBuiltPostBody_) return;
    if (!settings_.postBodyFilePath.empty()) {
        if (!buildPostBodyFile()) return;
    } else if (settings_.shouldCompressRequestBody) {
        // The compressed copy is kept apart from the original, and its size is the one sent as
        // Content-Length.
        compressedPostBody_ = compressData(settings_.postBody);
        postLength_ = compressedPostBody_.size();
    } else {
        postLength_ = settings_.postBody.size();
    }
    if (postLength_ > 0) {
        // For example, a GET with a 10-byte body is sent as a POST with "Content-Length: 10".
        if (settings_.requestMethod == "GET" || settings_.requestMethod == "DELETE" ||
            settings_.requestMethod == "HEAD")
            settings_.requestMethod = "POST";
        addRequestHeader("Content-Length", std::to_string(postLength_));
    }
    haveBuiltPostBody_ = true;
}

void HXHTTPRequest::buildRequestHeaders() {
    if (haveBuiltRequestHeaders_) return;
    // The flag is set before the main request is consulted, so the headers are built only once,
    // even when `main` runs again for a redirect.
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
    // Cookies stored for the current URL are added to the ones the request already carries.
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
    HXConnectionPool& pool = HXConnectionPool::shared();
    // The ID is given once and kept through retries and redirects.
    if (requestID_ == 0) requestID_ = pool.newRequestID();
    if (settings_.shouldAttemptPersistentConnection) {
        pool.take(connectionInfo_, url_, requestID_, freshConnection);
    } else {
        // Without persistent connections, the old entry is released unkept and a fresh connection
        // is always used.
        pool.release(connectionInfo_, false, 0);
        freshConnection = true;
    }
}

void HXHTTPRequest::startRequest() {
    if (isCancelled()) return;
    // A proxy script is consulted only when no proxy host is set. The lookup runs once per URL,
    // because `scriptProxyURL_` records the URL it answered. A redirect to a new URL therefore
    // starts a new lookup.
    if (!settings_.PACurl.empty() && settings_.proxyHost.empty() &&
        scriptProxyURL_ != url_.absoluteString()) {
        lookUpScriptProxy();
        return;
    }
    reportToDelegate(&HXRequestSettings::didStartSelector, &HXHTTPRequestDelegate::requestStarted);
    downloadComplete_ = false;
    complete_ = false;
    totalBytesRead_ = 0;
    lastBytesRead_ = 0;
    // The original URL is recorded only on the first attempt, not on redirects.
    if (redirectCount_ == 0) originalURL_ = url_;
    // Upload progress already reported for an earlier attempt is taken back before the counters
    // are reset.
    if (lastBytesSent_ > 0) removeUploadProgressSoFar();
    lastBytesSent_ = 0;
    totalBytesSent_ = 0;
    contentLength_ = 0;
    responseHeaders_.clear();
    responseStatusCode_ = 0;
    haveExaminedHeaders_ = false;
    connectionCanBeReused_ = false;
    rawResponseData_.clear();
    // Each attempt decides afresh whether its body continues the temporary file or starts it over;
    // what the last one wrote is checked again by the length it finds.
    (void)closeDownloadFile();
    // A HEAD request skips the range step. When `applyRangeHeader` returns false, this attempt
    // stops here.
    if (!mainRequest_ && !applyRangeHeader()) return;

    HTTPMessage message{
        settings_.requestMethod,    url_.absoluteString(), settings_.requestHeaders, nullptr, postLength_,
        settings_.useHTTPVersionOne};
    // A compressed body file, when there is one, is sent in place of the caller's file.
    if (!settings_.postBodyFilePath.empty())
        message.bodyStream = HXInputStream::inputStreamWithFileAtPath(
            compressedPostBodyFilePath_.empty() ? settings_.postBodyFilePath : compressedPostBodyFilePath_,
            this);
    else if (postLength_ > 0)
        message.bodyStream = HXInputStream::inputStreamWithData(
            settings_.shouldCompressRequestBody ? compressedPostBody_ : settings_.postBody, this);
    if (postLength_ > 0 && !message.bodyStream) {
        // The body file went away after it was sized.
        failWithError(
            networkRequestError(HXInternalErrorWhileBuildingRequestType, "Unable to create read stream"));
        return;
    }
    HTTPStreamSettings settings;
    settings.validatesCertificateChain = settings_.validatesSecureCertificate;
    settings.proxy = proxyForRequest();
    settings.serverLogin = serverAuthentication_.login;
    if (settings.proxy.type != Proxy::None) settings.proxyLogin = proxyAuthentication_.login;
    takeConnectionEntry(settings.freshConnection);
    // A forced new connection is used once and then cleared.
    if (needsNewConnection_) settings.freshConnection = true;
    needsNewConnection_ = false;
    // The stream of an earlier attempt (a time-out retry) is closed here, never left open.
    destroyReadStream();
    readStream_ = HTTPStream::create(std::move(message), settings);
    if (!readStream_) {
        failWithError(
            networkRequestError(HXInternalErrorWhileBuildingRequestType, "Unable to create read stream"));
        return;
    }
    // The stream belongs to this loop; later closes and wake-ups from other threads are posted to
    // it.
    streamLoop_ = &RunLoop::current();
    readStreamIsScheduled_ = false;
    // While the bandwidth throttle's wake-up time lies ahead, the stream is opened unscheduled,
    // and `updateStatus` keeps throttling each tick.
    if (HXBandwidthThrottle::shared().wakeUpTimeLiesAhead())
        readStream_->setScheduled(false);
    else
        scheduleReadStream();
    if (!readStream_->open(*streamLoop_, runLoopMode_, this)) {
        connectionCanBeReused_ = false;
        destroyReadStream();
        failWithError(
            networkRequestError(HXInternalErrorWhileBuildingRequestType, "Unable to start HTTP connection"));
        return;
    }
    resetProgress();
    // Opening counts as activity, so the time-out is measured from now.
    lastActivityTime_ = streamLoop_->clock()->now();
    // Each attempt replaces the status timer of the attempt before it.
    if (statusTimer_) statusTimer_->invalidate();
    Ref<HXHTTPRequest> self(this);
    statusTimer_ = streamLoop_->scheduleTimer(
        kStatusInterval, true, [self](platform::Timer& timer) { self->updateStatus(timer); }, runLoopMode_);
}

void HXHTTPRequest::lookUpScriptProxy() {
    // A request time-out of 0 or less falls back to the class-wide default for the script lookup.
    const double timeOut = settings_.timeOutSeconds > 0 ? settings_.timeOutSeconds : defaultTimeOutSeconds();
    Ref<HXHTTPRequest> self(this);
    const URL asked = url_;
    const auto take = [self, asked](const HXProxyScriptCache::Answer& proxies) {
        std::lock_guard lock(self->cancelledLock_);
        // An answer is ignored when the request was cancelled or failed, or its URL changed (a
        // redirect) while it waited.
        if (self->isCancelled() || self->error_ || self->url_ != asked) return;
        if (!proxies) {
            self->failWithError(
                networkRequestError(HXInternalErrorWhileBuildingRequestType,
                                    "Unable to obtain information on proxy servers needed for request"));
            return;
        }
        // The first proxy listed is used; an empty list gives a default Proxy.
        self->scriptProxy_ = proxies->empty() ? Proxy{} : proxies->front();
        self->scriptProxyURL_ = asked.absoluteString();
        self->startRequest();
    };
    // Posted answers run in passes of the default mode, which a synchronous request's loop does not
    // run: it waits for the script on its own thread.
    if (runLoopMode_ != RunLoop::kDefaultMode)
        take(HXProxyScriptCache::shared().proxiesFor(url_, settings_.PACurl, timeOut));
    else
        HXProxyScriptCache::shared().lookUp(url_, settings_.PACurl, timeOut, RunLoop::current(), take);
}

void HXHTTPRequest::updateStatus(platform::Timer& timer) {
    {
        std::lock_guard lock(cancelledLock_);
        if (!isCancelled() && !complete_ && readStream_) {
            performThrottling();
            if (shouldTimeOut()) {
                // For example, with two retries allowed, the first two time-outs restart the
                // request and the third fails it. The count is shared with
                // `retryUsingNewConnection`.
                if (retryCount_ < settings_.numberOfTimesToRetryOnTimeout) {
                    ++retryCount_;
                    startRequest();
                } else {
                    cancelLoad();
                    failWithError(networkRequestError(HXRequestTimedOutErrorType, "The request timed out"));
                    complete_ = true;
                }
            } else {
                if (postLength_ > 0) {
                    // Bytes that reached the stream since the last tick count as activity and as
                    // bandwidth used.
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
    // The timer stops itself once the request is no longer in progress; this check runs outside
    // the lock.
    if (!inProgress_) timer.invalidate();
}

bool HXHTTPRequest::shouldTimeOut() const {
    // A stream left unscheduled by throttling never times out, and a time-out of 0 or less turns
    // the check off.
    if (!readStream_ || !readStreamIsScheduled_ || settings_.timeOutSeconds <= 0) return false;
    const double idle = streamLoop_->clock()->now() - lastActivityTime_;
    if (idle <= settings_.timeOutSeconds) return false;
    // A body may sit in the system's send buffer for a while before the server reads it.
    const bool pastFirstBuffer = uploadBufferSize_ > 0 && totalBytesSent_ > uploadBufferSize_;
    // For example, take a 10 s time-out and a 32,768-byte send buffer. An upload idle for 12 s
    // with 20,000 bytes sent is still waited on (12 ≤ 15), but at 16 s it times out. A request
    // without a body times out just past 10 s.
    return postLength_ == 0 || pastFirstBuffer || idle > 1.5 * settings_.timeOutSeconds;
}

void HXHTTPRequest::performRedirect() {
    // The finished attempt is marked complete before `main` starts the next one for the new URL.
    complete_ = true;
    needsRedirect_ = false;
    ++redirectCount_;
    // `main` runs again: the body is already built, so only the cache checks and a new start
    // follow.
    if (redirectCount_ <= kMaximumRedirects) {
        main();
        return;
    }
    std::lock_guard lock(cancelledLock_);
    failWithError(networkRequestError(HXTooMuchRedirectionErrorType,
                                      "The request failed because it redirected too many times"));
    complete_ = true;
}

bool HXHTTPRequest::retryUsingNewConnection() {
    // A new connection is tried only once, and never after a time-out retry.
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
    // The error is recorded before `Operation::cancel`, because `failWithError` returns early on
    // an operation that is already cancelled.
    failWithError(networkRequestError(HXRequestCancelledErrorType, "The request was cancelled"));
    complete_ = true;
    cancelLoad();
    Operation::cancel();
}

void HXHTTPRequest::cancelLoad() {
    destroyReadStream();
    (void)closeDownloadFile();  // a cancelled body is no answer, whole or not
    rawResponseData_.clear();
    responseHeaders_.clear();
}

void HXHTTPRequest::scheduleReadStream() {
    if (!readStream_ || readStreamIsScheduled_) return;
    // The pool counts scheduled streams; `isNetworkInUse` depends on that count.
    HXConnectionPool::shared().readStreamScheduled();
    // Scheduling resets the idle clock, so time spent throttled never counts toward a time-out.
    if (streamLoop_) lastActivityTime_ = streamLoop_->clock()->now();
    readStream_->setScheduled(true);
    readStreamIsScheduled_ = true;
}

void HXHTTPRequest::unscheduleReadStream() {
    if (!readStream_ || !readStreamIsScheduled_) return;
    HXConnectionPool::shared().readStreamUnscheduled();
    readStream_->setScheduled(false);
    readStreamIsScheduled_ = false;
}

bool HXHTTPRequest::isNetworkInUse() { return HXConnectionPool::shared().isNetworkInUse(); }

void HXHTTPRequest::destroyReadStream() {
    if (!readStream_) return;
    unscheduleReadStream();
    // `readStream_` is emptied before the close, so nothing reaches the old stream through it.
    std::shared_ptr<HTTPStream> stream = std::move(readStream_);
    // A stream belongs to the thread of its loop; a cancel from elsewhere closes it there.
    if (streamLoop_ && !streamLoop_->isLoopThread())
        streamLoop_->perform([stream] { stream->close(); });
    else
        stream->close();
}

void HXHTTPRequest::releaseConnectionEntry(bool keepForReuse) {
    HXConnectionPool::shared().release(connectionInfo_, keepForReuse,
                                       settings_.persistentConnectionTimeoutSeconds);
}

void HXHTTPRequest::failWithError(const Error& error) {
    complete_ = true;
    discardTemporaryFiles();
    // Authentication and redirect errors leave the connection entry and the stream alone.
    if (error.code() != HXAuthenticationErrorType && error.code() != HXTooMuchRedirectionErrorType) {
        releaseConnectionEntry(false);
        destroyReadStream();
    }
    // Only the first error is kept and reported; a cancelled request reports nothing more.
    if (isCancelled() || error_) return;
    // A request that fails to load (but was not cancelled) may be answered by its cache.
    if (settings_.downloadCache && settings_.cachePolicy == HXUseCacheIfLoadFailsCachePolicy &&
        error.code() != HXRequestCancelledErrorType && useDataFromCache())
        return;
    error_ = error;
    // A HEAD request hands its failure to its main request instead of a delegate.
    if (mainRequest_)
        passFailureToMainRequest(error);
    else
        reportToDelegate(&HXRequestSettings::didFailSelector, &HXHTTPRequestDelegate::requestFailed);
    markAsFinished();
}

Error networkRequestError(int code, const std::string& text, const Error* underlying) {
    return Error(NetworkRequestErrorDomain, code, text, underlying);
}

void HXHTTPRequest::markAsFinished() {
    // The Ref keeps the request alive while it finishes, because `setFinished` may let go of the
    // last other reference.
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
    // The data moves into the call, and `self` keeps the request alive until the main thread runs
    // it.
    auto call = [self, data = std::move(data)] {
        // The delegate is read when the call runs, so a delegate cleared in the meantime receives
        // nothing.
        if (HXHTTPRequestDelegate* delegate = self->delegate(); delegate && delegate->receivesData())
            delegate->requestDidReceiveData(self.get(), data);
    };
    runOnMainThread(std::move(call));
}

}  // namespace quillet
