// What sits around a running request: progress reports, throttling, the HEAD request sent ahead of
// a download, and class services for bodies.
#include <filesystem>

#include "Quillet/system/HTTP/HXHTTPRequest/HXBandwidthThrottle.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkQueue.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/MediaTypes.h"

namespace quillet {

using platform::Ref;

/// How a HEAD request ended, for the request it was sent for. Handed over under a lock of its own,
/// not the main request's: a cancel of the main request may hold that while it cancels the HEAD
/// request.
struct HXHEADRequestOutcome {
    std::mutex mutex;
    std::optional<platform::Error> failure;
};

void HXHTTPRequest::passFailureToMainRequest(const platform::Error& error) {
    std::lock_guard lock(headRequestOutcome_->mutex);
    headRequestOutcome_->failure = error;
}

std::optional<platform::Error> HXHTTPRequest::failureOfHEADRequest() const {
    if (!headRequestOutcome_ || mainRequest_) return std::nullopt;
    std::lock_guard lock(headRequestOutcome_->mutex);
    return headRequestOutcome_->failure;
}

// MARK: Receivers

HXNetworkQueue* HXHTTPRequest::queue() const {
    std::lock_guard lock(cancelledLock_);
    return queue_;
}

void HXHTTPRequest::setQueue(HXNetworkQueue* queue) {
    std::lock_guard lock(cancelledLock_);
    queue_ = queue;
}

HXProgressDelegate* HXHTTPRequest::progressDelegate(HXProgressDelegate* HXRequestSettings::*field) const {
    std::lock_guard lock(cancelledLock_);
    return settings_.*field;
}

HXProgressDelegate* HXHTTPRequest::uploadProgressDelegate() const {
    return progressDelegate(&HXRequestSettings::uploadProgressDelegate);
}

void HXHTTPRequest::setUploadProgressDelegate(HXProgressDelegate* delegate) {
    std::lock_guard lock(cancelledLock_);
    settings_.uploadProgressDelegate = delegate;
}

HXProgressDelegate* HXHTTPRequest::downloadProgressDelegate() const {
    return progressDelegate(&HXRequestSettings::downloadProgressDelegate);
}

void HXHTTPRequest::setDownloadProgressDelegate(HXProgressDelegate* delegate) {
    std::lock_guard lock(cancelledLock_);
    settings_.downloadProgressDelegate = delegate;
}

// MARK: Reports on the main thread

void HXHTTPRequest::runOnMainThread(std::function<void()> call) {
    HXNetworkThread::runOnMainThread(std::move(call));
}

void HXHTTPRequest::reportToDelegate(HXRequestSelector HXRequestSettings::*selector,
                                     HXRequestSelector queueMethod) {
    // A failure is told once; nothing else after it. A HEAD request tells nothing itself.
    if (mainRequest_ || (error_ && selector != &HXRequestSettings::didFailSelector)) return;
    Ref<HXHTTPRequest> self(this);
    // Receivers are read when the call runs: one cleared meanwhile is not called.
    runOnMainThread([self, selector, queueMethod] {
        HXHTTPRequestDelegate* delegate = self->delegate();
        const HXRequestSelector method = self->settings_.*selector;
        if (delegate && method) (delegate->*method)(self.get());
        if (HXNetworkQueue* queue = self->queue()) (queue->*queueMethod)(self.get());
    });
}

void HXHTTPRequest::reportProgress(HXProgressSelector method, HXProgressDelegate* HXRequestSettings::*field,
                                   std::int64_t amount) {
    Ref<HXHTTPRequest> self(this);
    runOnMainThread([self, method, field, amount] {
        if (HXNetworkQueue* queue = self->queue()) (queue->*method)(self.get(), amount);
        if (HXProgressDelegate* target = self->progressDelegate(field)) (target->*method)(self.get(), amount);
    });
}

void HXHTTPRequest::updateProgressIndicator(HXProgressDelegate* HXRequestSettings::*field, std::uint64_t done,
                                            std::uint64_t total) {
    Ref<HXHTTPRequest> self(this);
    runOnMainThread(
        [self, field, done, total] { setProgressOf(self->progressDelegate(field), done, total); });
}

// MARK: Progress

void HXHTTPRequest::incrementDownloadSizeBy(std::int64_t bytes) {
    reportProgress(&HXProgressDelegate::requestIncrementDownloadSizeBy,
                   &HXRequestSettings::downloadProgressDelegate, bytes);
}

void HXHTTPRequest::incrementUploadSizeBy(std::int64_t bytes) {
    reportProgress(&HXProgressDelegate::requestIncrementUploadSizeBy,
                   &HXRequestSettings::uploadProgressDelegate, bytes);
}

void HXHTTPRequest::removeUploadProgressSoFar() {
    reportProgress(&HXProgressDelegate::requestDidSendBytes, &HXRequestSettings::uploadProgressDelegate,
                   -static_cast<std::int64_t>(totalBytesSent_));
    updateProgressIndicator(&HXRequestSettings::uploadProgressDelegate, 0, postLength_);
}

void HXHTTPRequest::resetProgress() {
    if (mainRequest_) return;
    if (settings_.shouldResetUploadProgress) {
        incrementUploadSizeBy(settings_.showAccurateProgress ? static_cast<std::int64_t>(postLength_) : 1);
        updateProgressIndicator(&HXRequestSettings::uploadProgressDelegate, 0, 1);
    }
    // A resumed download goes on from where its receiver already stands.
    if (settings_.shouldResetDownloadProgress && partialDownloadSize_ == 0)
        updateProgressIndicator(&HXRequestSettings::downloadProgressDelegate, 0, 1);
}

void HXHTTPRequest::updateProgressIndicators() {
    if (mainRequest_) return;
    if (settings_.showAccurateProgress || (complete_ && !updatedProgress_)) {
        updateUploadProgress();
        updateDownloadProgress();
    }
}

void HXHTTPRequest::updateDownloadProgress() {
    if (!haveExaminedHeaders_ || needsRedirect_ || (contentLength_ == 0 && !complete_)) return;
    const std::uint64_t soFar = totalBytesRead_;
    std::int64_t amount = 1;
    if (settings_.showAccurateProgress && contentLength_ > 0) {
        amount = static_cast<std::int64_t>(soFar - lastBytesRead_);
        if (amount == 0) return;
    } else {
        updatedProgress_ = true;
    }
    reportProgress(&HXProgressDelegate::requestDidReceiveBytes, &HXRequestSettings::downloadProgressDelegate,
                   amount);
    updateProgressIndicator(&HXRequestSettings::downloadProgressDelegate, soFar + partialDownloadSize_,
                            contentLength_ + partialDownloadSize_);
    lastBytesRead_ = soFar;
}

void HXHTTPRequest::updateUploadProgress() {
    if (isCancelled() || totalBytesSent_ == 0) return;
    if (uploadBufferSize_ == 0 && totalBytesSent_ != postLength_) {
        // What went out before the first look sat in the system's send buffer: it is not counted.
        uploadBufferSize_ = totalBytesSent_;
        incrementUploadSizeBy(-static_cast<std::int64_t>(uploadBufferSize_));
    }
    std::int64_t amount = 1;
    if (settings_.showAccurateProgress) {
        if (totalBytesSent_ < postLength_ && lastBytesSent_ == 0) return;
        amount = static_cast<std::int64_t>(totalBytesSent_ - lastBytesSent_);
    } else {
        updatedProgress_ = true;
    }
    if (amount == 0) return;
    reportProgress(&HXProgressDelegate::requestDidSendBytes, &HXRequestSettings::uploadProgressDelegate,
                   amount);
    updateProgressIndicator(&HXRequestSettings::uploadProgressDelegate, totalBytesSent_ - uploadBufferSize_,
                            postLength_ - uploadBufferSize_);
}

void HXHTTPRequest::readExpectedLength(const platform::net::HTTPResponseHead& head) {
    HXHTTPRequest* receiver = mainRequest_ ? mainRequest_.get() : this;
    const bool counting = settings_.showAccurateProgress && settings_.shouldResetDownloadProgress;
    const bool known = head.has("Content-Length");
    const std::uint64_t length = known ? std::strtoull(head.value("Content-Length").c_str(), nullptr, 10) : 0;
    // A HEAD answer of 20 bytes from a server that compresses is taken as a compressed empty
    // body, which says nothing of the real size.
    if (!known || (mainRequest_ && settings_.allowCompressedResponse && length == 20)) {
        if (counting) {
            receiver->settings_.showAccurateProgress = false;
            receiver->incrementDownloadSizeBy(1);
        }
        return;
    }
    receiver->contentLength_ = length;
    if (counting)
        receiver->incrementDownloadSizeBy(static_cast<std::int64_t>(length + receiver->partialDownloadSize_));
}

// MARK: Throttling

void HXHTTPRequest::performThrottling() {
    std::lock_guard lock(cancelledLock_);
    if (!readStream_) return;
    if (HXBandwidthThrottle::shared().readStreamShouldBeScheduled(readStreamIsScheduled_))
        scheduleReadStream();
    else
        unscheduleReadStream();
}

// MARK: HEAD request

HXHTTPRequest* HXHTTPRequest::HEADRequest() {
    HXHTTPRequest* head = platform::autoreleased(new HXHTTPRequest(url_));
    {
        std::lock_guard lock(cancelledLock_);
        head->settings_ = settings_;
    }
    // It asks what the main request will be answered, through the same connection settings and
    // credentials; it sends no body, keeps no body and tells nobody but its main request.
    HXRequestSettings& own = head->settings_;
    own.requestMethod = "HEAD";
    own.postBody.clear();
    own.shouldStreamPostDataFromDisk = false;
    own.postBodyFilePath.clear();
    own.shouldCompressRequestBody = false;
    own.downloadDestinationPath.clear();
    own.temporaryFileDownloadPath.clear();
    own.allowResumeForFileDownloads = false;
    own.delegate = nullptr;
    own.uploadProgressDelegate = nullptr;
    own.downloadProgressDelegate = nullptr;
    head->mainRequest_ = this;
    headRequestOutcome_ = std::make_shared<HXHEADRequestOutcome>();
    head->headRequestOutcome_ = headRequestOutcome_;
    return head;
}

// MARK: Class services

std::optional<std::string> HXHTTPRequest::mimeTypeForFileAtPath(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return platform::net::MediaTypes::system().typeForExtension(extension).value_or(
        "application/octet-stream");
}

}  // namespace quillet
