/*
 * An operation queue that accepts only HXHTTPRequests and is their delegate. It passes what they
 * report on to its own delegate through member-function selectors, and it adds their byte counts
 * into one upload and one download progress receiver. addOperation counts each request, adds to
 * the progress totals, points the request at this queue and keeps it in reporting_.
 * requestFinished and requestFailed call countDown, which releases the request and fires
 * queueDidFinishSelector_ at zero. The queue starts suspended, and nothing runs until go.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkQueue.h"

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/foundation/Exception.h"

namespace quillet {

namespace {
// The base queue runs at most four operations at once.
constexpr int kMaximumConcurrentRequests = 4;
constexpr int kHEADRequestPriority = 10;
}  // namespace

HXNetworkQueue::HXNetworkQueue() : platform::OperationQueue(kMaximumConcurrentRequests) {
    // Suspended, so that GETs added before go can wait for HEAD requests to learn their sizes.
    setSuspended(true);
}

HXNetworkQueue::~HXNetworkQueue() {
    // Detaches requests still in the operation queue and those that have left it but are held in
    // reporting_.
    for (const auto& operation : operations())
        if (auto* request = dynamic_cast<HXHTTPRequest*>(operation.get())) request->setQueue(nullptr);
    for (const auto& request : reporting_) request->setQueue(nullptr);
}

// Handed to platform::autoreleased, where copy adopts its new queue into a Ref instead.
HXNetworkQueue* HXNetworkQueue::queue() { return platform::autoreleased(new HXNetworkQueue()); }

void HXNetworkQueue::go() { setSuspended(false); }

void HXNetworkQueue::reset() {
    // This goes through the override, so the byte counters are zeroed too; requestsCount_,
    // reporting_ and the two switches are not touched.
    cancelAllOperations();
    delegate_ = nullptr;
    uploadProgressDelegate_ = nullptr;
    downloadProgressDelegate_ = nullptr;
    requestDidStartSelector_ = nullptr;
    requestDidReceiveResponseHeadersSelector_ = nullptr;
    requestDidFinishSelector_ = nullptr;
    requestDidFailSelector_ = nullptr;
    queueDidFinishSelector_ = nullptr;
    setSuspended(true);
}

void HXNetworkQueue::cancelAllOperations() {
    // The counters are zeroed before the requests are cancelled.
    bytesUploadedSoFar_ = 0;
    totalBytesToUpload_ = 0;
    bytesDownloadedSoFar_ = 0;
    totalBytesToDownload_ = 0;
    platform::OperationQueue::cancelAllOperations();
}

void HXNetworkQueue::addOperation(platform::Operation* operation) {
    auto* request = dynamic_cast<HXHTTPRequest*>(operation);
    // Anything that is not an HXHTTPRequest is refused through platform::raise.
    if (!request)
        platform::raise("AttemptToAddInvalidRequest",
                        "Attempted to add an object that was not an HXHTTPRequest to an HXNetworkQueue");
    ++requestsCount_;
    if (showAccurateProgress_) {
        // Building the body first lets postLength below give its real size.
        request->buildPostBody();
        // Only a batch not yet running waits for the sizes its HEAD requests learn.
        if (request->requestMethod() == "GET" && isSuspended()) {
            HXHTTPRequest* head = request->HEADRequest();
            addHEADOperation(head);
            // The GET depends on its HEAD, which is not counted in requestsCount_ or held in
            // reporting_ here.
            request->addDependency(head);
            if (request->shouldResetDownloadProgress()) {
                // The download receiver is set back to 0 once, and the request's flag is cleared
                // so that this does not happen again.
                setProgressOf(downloadProgressDelegate_, 0, 1);
                request->setShouldResetDownloadProgress(false);
            }
        }
        totalBytesToUpload_ += request->postLength();
    } else {
        // Without accurate progress, each request adds one unit to each total; three requests give
        // totals of 3 and 3.
        ++totalBytesToDownload_;
        ++totalBytesToUpload_;
    }
    if (request->shouldResetUploadProgress()) {
        setProgressOf(uploadProgressDelegate_, 0, 1);
        request->setShouldResetUploadProgress(false);
    }
    request->setShowAccurateProgress(showAccurateProgress_);
    request->setQueue(this);
    // The Ref keeps the request alive after it leaves the operation queue, until countDown drops
    // it.
    reporting_.emplace_back(request);
    platform::OperationQueue::addOperation(request);
}

void HXNetworkQueue::addHEADOperation(HXHTTPRequest* request) {
    request->setRequestMethod("HEAD");
    request->setQueuePriority(kHEADRequestPriority);
    request->setShowAccurateProgress(true);
    request->setQueue(this);
    platform::OperationQueue::addOperation(request);
}

platform::Ref<HXNetworkQueue> HXNetworkQueue::copy() const {
    // The counters, requestsCount_ and reporting_ are not copied, and the new queue is suspended,
    // as the constructor leaves it.
    auto made = platform::Ref<HXNetworkQueue>::adopt(new HXNetworkQueue());
    made->delegate_ = delegate_;
    made->requestDidStartSelector_ = requestDidStartSelector_;
    made->requestDidReceiveResponseHeadersSelector_ = requestDidReceiveResponseHeadersSelector_;
    made->requestDidFinishSelector_ = requestDidFinishSelector_;
    made->requestDidFailSelector_ = requestDidFailSelector_;
    made->queueDidFinishSelector_ = queueDidFinishSelector_;
    made->uploadProgressDelegate_ = uploadProgressDelegate_;
    made->downloadProgressDelegate_ = downloadProgressDelegate_;
    made->shouldCancelAllRequestsOnFailure_ = shouldCancelAllRequestsOnFailure_;
    made->showAccurateProgress_ = showAccurateProgress_;
    made->userInfo_ = userInfo_;
    return made;
}

void HXNetworkQueue::setUploadProgressDelegate(HXProgressDelegate* delegate) {
    uploadProgressDelegate_ = delegate;
    // A new receiver starts at 0 of 1.
    setProgressOf(delegate, 0, 1);
}

void HXNetworkQueue::setDownloadProgressDelegate(HXProgressDelegate* delegate) {
    downloadProgressDelegate_ = delegate;
    setProgressOf(delegate, 0, 1);
}

// MARK: What its requests report

void HXNetworkQueue::tellDelegate(HXRequestSelector selector, HXHTTPRequest* request) {
    // Calls the delegate's member through the pointer; a null delegate or selector means no call.
    if (delegate_ && selector) (delegate_->*selector)(request);
}

void HXNetworkQueue::countDown(HXHTTPRequest* request) {
    // Dropping the Ref may free the request, which is why callers tell the delegate before
    // counting down.
    std::erase_if(reporting_, [request](const auto& held) { return held.get() == request; });
    --requestsCount_;
    // The batch's end is told only when the count reaches exactly zero, and only with both a
    // delegate and a selector.
    if (requestsCount_ == 0 && delegate_ && queueDidFinishSelector_)
        (delegate_->*queueDidFinishSelector_)(this);
}

void HXNetworkQueue::requestStarted(HXHTTPRequest* request) {
    tellDelegate(requestDidStartSelector_, request);
}

void HXNetworkQueue::requestReceivedResponseHeaders(HXHTTPRequest* request) {
    tellDelegate(requestDidReceiveResponseHeadersSelector_, request);
}

void HXNetworkQueue::requestFinished(HXHTTPRequest* request) {
    // The Ref keeps this queue alive if a delegate call releases its last other reference.
    platform::Ref<HXNetworkQueue> keep(this);
    tellDelegate(requestDidFinishSelector_, request);
    countDown(request);
}

void HXNetworkQueue::requestFailed(HXHTTPRequest* request) {
    platform::Ref<HXNetworkQueue> keep(this);
    tellDelegate(requestDidFailSelector_, request);
    countDown(request);
    // The rest are cancelled only when some remain, and the cancellation zeroes the byte counters.
    if (shouldCancelAllRequestsOnFailure_ && requestsCount_ > 0) cancelAllOperations();
}

void HXNetworkQueue::requestDidReceiveBytes(HXHTTPRequest*, std::int64_t bytes) {
    bytesDownloadedSoFar_ += bytes;
    // Progress is reported as bytes so far against the total learned so far.
    setProgressOf(downloadProgressDelegate_, bytesDownloadedSoFar_, totalBytesToDownload_);
}

void HXNetworkQueue::requestDidSendBytes(HXHTTPRequest*, std::int64_t bytes) {
    bytesUploadedSoFar_ += bytes;
    setProgressOf(uploadProgressDelegate_, bytesUploadedSoFar_, totalBytesToUpload_);
}

void HXNetworkQueue::requestIncrementDownloadSizeBy(HXHTTPRequest*, std::int64_t bytes) {
    // Totals grow as requests learn their sizes, so the fraction shown can fall back.
    totalBytesToDownload_ += bytes;
}

void HXNetworkQueue::requestIncrementUploadSizeBy(HXHTTPRequest*, std::int64_t bytes) {
    totalBytesToUpload_ += bytes;
}

}  // namespace quillet
