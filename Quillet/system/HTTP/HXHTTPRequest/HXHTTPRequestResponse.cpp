// What comes back: the stream's events, the response head read (cookies, redirects, challenges,
// keep-alive), the body kept in memory or written to the download file, and the answer from the cache.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>

#include "Quillet/system/HTTP/HXHTTPRequest/HXBandwidthThrottle.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"

namespace quillet {

using platform::Error;
using platform::Ref;
using namespace platform::net;

namespace {

double systemSecondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

template <class Handler>
void HXHTTPRequest::handleNetworkEvent(Handler handler) {
    // The Ref keeps the request alive through the handler even if it ends and is released
    // meanwhile.
    Ref<HXHTTPRequest> self(this);
    bool redirect = false;
    bool authenticate = false;
    {
        std::lock_guard lock(cancelledLock_);
        // Events after completion or a cancel are ignored.
        if (complete_ || isCancelled()) return;
        handler();
        performThrottling();
        // A redirect or a credentials retry is decided under the lock but run after it is let go,
        // and only once the stream has ended; a redirect wins over authentication.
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
        // The head is read here too, since bytes can arrive before the head event does.
        if (!haveExaminedHeaders_) readResponseHeaders();
        // Reading the head may have finished the request from the cache, so completion is checked
        // again.
        if (complete_ || !readStream_ || !readStream_->hasBytesAvailable()) return;
        // Read in place; the stream is kept for the call, since a failure below lets it go.
        const std::shared_ptr<HTTPStream> stream = readStream_;
        // The piece is cut to what the throttle allows this read; the rest stays in the stream for
        // later events.
        const std::string_view bytes =
            stream->bytesAvailable().substr(0, HXBandwidthThrottle::shared().maxDownloadReadLength(
                                                   readBufferSizeForContentLength(contentLength_)));
        // The only refusal is a body kept in memory outgrowing maximumInflatedSize; the load is
        // cancelled and the request fails.
        if (!takeResponseBytes(bytes)) {
            cancelLoad();
            failWithError(
                networkRequestError(HXConnectionFailureErrorType, "The response is larger than the " +
                                                                      std::to_string(maximumInflatedSize()) +
                                                                      " bytes a body may take in memory"));
        }
        // Consumed even after a failure: the local copy of the stream is still valid here.
        stream->consume(bytes.size());
    });
}

// Returning false leaves the bytes in the stream, where streamBytesAvailable picks them up.
bool HXHTTPRequest::streamOffersBytes(HTTPStream&, std::string_view bytes) {
    std::lock_guard lock(cancelledLock_);
    // A body in memory or in a download file takes curl's pieces as they come, never gathered into
    // a copy first; a throttled request reads in measured pieces, and one that must fail does so
    // from the stream's event.
    if (complete_ || isCancelled() || !haveExaminedHeaders_ ||
        HXBandwidthThrottle::shared().maxDownloadReadLength(bytes.size()) < bytes.size())
        return false;
    return takeResponseBytes(bytes);
}

bool HXHTTPRequest::takeResponseBytes(std::string_view bytes) {
    const bool inMemory =
        !writesToDownloadFile() && !(settings_.delegate && settings_.delegate->receivesData());
    // Checked before anything is counted, so a refused piece changes no totals: with 10 bytes kept
    // and a limit of 15, a 6-byte piece is refused.
    if (inMemory && rawResponseData_.size() + bytes.size() > maximumInflatedSize()) return false;
    totalBytesRead_ += bytes.size();
    lastActivityTime_ = streamLoop_->clock()->now();
    HXBandwidthThrottle::shared().incrementBandwidthUsedInLastSecond(bytes.size());
    if (inMemory)
        rawResponseData_.append(bytes);
    else if (!writesToDownloadFile())
        reportData(std::string(bytes));
    else if (keepsResponseBody())
        writeToDownloadFile(bytes);
    return true;
}

void HXHTTPRequest::streamEnded(HTTPStream&) {
    handleNetworkEvent([this] { handleStreamComplete(); });
}

void HXHTTPRequest::streamFailed(HTTPStream&, const HTTPStreamError& streamError) {
    handleNetworkEvent([this, streamError] {
        cancelLoad();
        // A failure already set is told once: nothing more is done.
        if (error_) return;
        // A lost connection is retried on a new one when retryUsingNewConnection agrees; only
        // otherwise does the request fail.
        if (streamError.kind == HTTPStreamError::ConnectionLost && retryUsingNewConnection()) return;
        std::string text = "A connection failure occurred";
        if (streamError.kind == HTTPStreamError::Secure)
            text += ": SSL problem (possibly a bad/expired/self-signed certificate)";
        const Error underlying(kHXHTTPStreamErrorDomain, streamError.kind, streamError.description);
        failWithError(networkRequestError(HXConnectionFailureErrorType, text, &underlying));
    });
}

void HXHTTPRequest::readResponseHeaders() {
    if (haveExaminedHeaders_ || !readStream_ || !readStream_->head().isComplete()) return;
    // The flag is set first, so repeated calls from the head, bytes and end events read the head
    // only once.
    haveExaminedHeaders_ = true;
    const HTTPResponseHead& head = readStream_->head();
    responseHeaders_ = head.fields();
    responseStatusCode_ = head.statusCode();
    responseStatusMessage_ = head.statusLine();
    lastActivityTime_ = streamLoop_->clock()->now();
    responseEncoding_ =
        stringEncodingForContentType(head.value("Content-Type"), settings_.defaultResponseEncoding);
    responseCookies_ =
        HTTPCookie::cookiesWithResponseHeaderFields(head.fields(), url_, systemSecondsSince1970());
    // Cookies are always parsed into responseCookies_; they are stored and added to the session
    // only with cookie persistence.
    if (settings_.useCookiePersistence) {
        std::string error;
        if (!HTTPCookieStorage::sharedHTTPCookieStorage()->setCookies(responseCookies_, &error))
            platform::logAt(platform::LogLevel::Warning, "HXHTTPRequest: cookies not saved: %s",
                            error.c_str());
        for (const HTTPCookie& received : responseCookies_) addSessionCookie(received);
    }
    // A cached answer may stand in for this one; when used, the request is already finished and
    // nothing below runs.
    if (settings_.downloadCache && settings_.cachePolicy == HXReloadIfDifferentCachePolicy &&
        useDataFromCache())
        return;
    // 1 marks a server challenge (401), 2 a proxy challenge (407), 0 none.
    authenticationNeeded_ = head.statusCode() == 401 ? 1 : head.statusCode() == 407 ? 2 : 0;
    storeBasicCredentialsThatWorked();

    const int status = responseStatusCode_;
    // Redirects follow only these four statuses and a Location that resolves against the current
    // address.
    if (settings_.shouldRedirect && head.has("Location") &&
        (status == 301 || status == 302 || status == 303 || status == 307))
        if (const std::optional<URL> target = url_.resolve(head.value("Location")))
            followRedirectHeaders(*target, status);
    // A redirect's own length is not counted: its body is dropped.
    if (!needsRedirect_) readExpectedLength(head);
    if (settings_.shouldAttemptPersistentConnection) {
        const HXKeepAlive keepAlive = keepAliveForResponse(head);
        connectionCanBeReused_ = keepAlive.reusable;
        if (keepAlive.reusable && keepAlive.timeoutSeconds)
            settings_.persistentConnectionTimeoutSeconds = *keepAlive.timeoutSeconds;
    }
    // A response that does not allow keep-alive, or one not asked for it, keeps the connection
    // from being reused.
    if (!connectionCanBeReused_) readStream_->forbidConnectionReuse();
    // Only a body kept in memory is reserved, capped at the memory limit: a Content-Length of
    // 5000000 under a limit of 1000000 reserves 1000000.
    if (contentLength_ > 0 && keepsResponseBody() && !writesToDownloadFile() &&
        !(settings_.delegate && settings_.delegate->receivesData()))
        // The body is taken into one allocation, never grown by copying what came before.
        rawResponseData_.reserve(std::min<std::uint64_t>(contentLength_, maximumInflatedSize()));
    reportToDelegate(&HXRequestSettings::didReceiveResponseHeadersSelector,
                     &HXHTTPRequestDelegate::requestReceivedResponseHeaders);
}

void HXHTTPRequest::followRedirectHeaders(const URL& target, int status) {
    // A 307 always keeps its method and body; with RFC 2616 behaviour 301 and 302 keep them too,
    // and a 303 always becomes a GET.
    const bool keepsMessage = status == 307 || (settings_.shouldUseRFC2616RedirectBehaviour && status != 303);
    if (keepsMessage) {
        // Cookies are chosen again for the new address; credentials stay with their own server.
        removeRequestHeader("Cookie");
        if (target.origin() != url_.origin()) removeRequestHeader("Authorization");
    } else {
        settings_.requestMethod = "GET";
        settings_.postBody.clear();
        compressedPostBody_.clear();
        (void)removePostDataFile();  // the redirect sends no body: one left behind fails nothing
        settings_.postBodyFilePath.clear();
        postLength_ = 0;
        const std::string agent = requestHeader("User-Agent");
        settings_.requestHeaders.clear();
        if (!agent.empty()) addRequestHeader("User-Agent", agent);
        // Cleared headers are built again for the new request, with only User-Agent carried over.
        haveBuiltRequestHeaders_ = false;
    }
    // A login stays with its own server too.
    if (target.origin() != url_.origin()) serverAuthentication_.login.reset();
    url_ = target;
    needsRedirect_ = true;
    // Cookies are chosen again for the new address: right away when the headers are kept,
    // otherwise when they are rebuilt.
    settings_.requestCookies.clear();
    if (keepsMessage) applyCookieHeader();
}

void HXHTTPRequest::handleStreamComplete() {
    downloadComplete_ = true;
    readResponseHeaders();
    // The previous count is kept before the final one is read, so upload progress reports only the
    // difference.
    lastBytesSent_ = totalBytesSent_;
    if (readStream_) totalBytesSent_ = readStream_->bytesWritten();
    // complete_ is set before the progress update, so a request without accurate progress still
    // gets its one final report.
    complete_ = true;
    updateProgressIndicators();
    releaseConnectionEntry(connectionCanBeReused_);
    destroyReadStream();
    // handleNetworkEvent performs the redirect after this returns.
    if (needsRedirect_) return;
    if (authenticationNeeded_ != 0) {
        // Waiting for credentials is no silence to time out on.
        if (statusTimer_) statusTimer_->invalidate();
        statusTimer_.reset();
        return;
    }
    // The body file goes first; failing to delete it fails the request as well.
    std::optional<Error> failure = removePostDataFile();
    if (!failure && writesToDownloadFile())
        failure = finishDownload();
    else if (!failure && isResponseCompressed() && !responseData())
        failure = networkRequestError(HXFileManagementError,
                                      "Decompression of " + url_.absoluteString() + " failed");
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
    // Any false return leaves the live response to go on as if the cache had not been asked.
    if (!headers || !path) return false;
    // A stale cached answer is removed, so the next request does not ask for it again.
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
    // A cached answer without Content-Length gives 0, since strtoull finds no digits; the bytes
    // read match it so progress shows the body complete.
    contentLength_ = std::strtoull(responseHeader("Content-Length").c_str(), nullptr, 10);
    totalBytesRead_ = contentLength_;
    responseEncoding_ =
        stringEncodingForContentType(responseHeader("Content-Type"), settings_.defaultResponseEncoding);
    responseCookies_ =
        HTTPCookie::cookiesWithResponseHeaderFields(responseHeaders_, url_, systemSecondsSince1970());
    complete_ = true;
    downloadComplete_ = true;
    reportToDelegate(&HXRequestSettings::didFinishSelector, &HXHTTPRequestDelegate::requestFinished);
    markAsFinished();
    return true;
}

}  // namespace quillet
