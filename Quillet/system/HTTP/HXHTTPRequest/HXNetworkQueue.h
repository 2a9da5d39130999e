#pragma once

#include <cstdint>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequestDelegate.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXProgressDelegate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace quillet {

class HXHTTPRequest;
class HXNetworkQueue;

/// Hears a queue's requests through the selectors the queue is given, and the end of its batch.
class HXNetworkQueueDelegate : public HXHTTPRequestDelegate {
public:
    virtual void queueFinished(HXNetworkQueue*) {}
};

/// A call a queue makes about itself; a delegate class may name one of its own methods by
/// static_cast to this type.
using HXQueueSelector = void (HXNetworkQueueDelegate::*)(HXNetworkQueue*);

/// A batch of requests, at most four running at once, that starts suspended (nothing runs before
/// go), adds up its requests' progress for one upload and one download receiver, tells its delegate
/// of each request and of the batch's end, and by default cancels the rest of the batch when one
/// request fails. With accurate progress, a GET added before go is preceded by a HEAD request that
/// learns its size. Threads: requests report to it on the main thread; use it there.
class HXNetworkQueue : public platform::Object,
                       public platform::OperationQueue,
                       public HXHTTPRequestDelegate,
                       public HXProgressDelegate {
public:
    PF_NO_FACTORY(HXNetworkQueue, node);

    static HXNetworkQueue* queue();

    /// Starts running the batch.
    void go();
    /// Cancels everything and clears the delegate, the progress receivers and the selectors, then
    /// suspends the queue as a new one is.
    void reset();
    /// Zeroes the byte counts, then cancels every request.
    void cancelAllOperations() override;
    /// Adds a request; raises "AttemptToAddInvalidRequest" for anything else.
    void addOperation(platform::Operation* operation) override;
    /// Adds a HEAD request ahead of the rest (priority 10), measuring in bytes.
    void addHEADOperation(HXHTTPRequest* request);
    /// A new queue with this one's delegate, selectors, progress receivers, switches and a copy of
    /// its user info.
    platform::Ref<HXNetworkQueue> copy() const;

    HXNetworkQueueDelegate* delegate() const { return delegate_; }
    void setDelegate(HXNetworkQueueDelegate* delegate) { delegate_ = delegate; }
    void setRequestDidStartSelector(HXRequestSelector selector) { requestDidStartSelector_ = selector; }
    void setRequestDidReceiveResponseHeadersSelector(HXRequestSelector selector) {
        requestDidReceiveResponseHeadersSelector_ = selector;
    }
    void setRequestDidFinishSelector(HXRequestSelector selector) { requestDidFinishSelector_ = selector; }
    void setRequestDidFailSelector(HXRequestSelector selector) { requestDidFailSelector_ = selector; }
    void setQueueDidFinishSelector(HXQueueSelector selector) { queueDidFinishSelector_ = selector; }

    /// Receivers of the whole batch's progress; each is set to 0 when given.
    HXProgressDelegate* uploadProgressDelegate() const { return uploadProgressDelegate_; }
    void setUploadProgressDelegate(HXProgressDelegate* delegate);
    HXProgressDelegate* downloadProgressDelegate() const { return downloadProgressDelegate_; }
    void setDownloadProgressDelegate(HXProgressDelegate* delegate);
    std::uint64_t bytesUploadedSoFar() const { return bytesUploadedSoFar_; }
    std::uint64_t totalBytesToUpload() const { return totalBytesToUpload_; }
    std::uint64_t bytesDownloadedSoFar() const { return bytesDownloadedSoFar_; }
    std::uint64_t totalBytesToDownload() const { return totalBytesToDownload_; }

    bool shouldCancelAllRequestsOnFailure() const { return shouldCancelAllRequestsOnFailure_; }
    void setShouldCancelAllRequestsOnFailure(bool cancel) { shouldCancelAllRequestsOnFailure_ = cancel; }
    /// Progress in bytes (with HEAD requests) rather than one unit per request; off for a new queue.
    bool showAccurateProgress() const { return showAccurateProgress_; }
    void setShowAccurateProgress(bool accurate) { showAccurateProgress_ = accurate; }
    /// Requests added and not yet finished or failed.
    int requestsCount() const { return requestsCount_; }
    const platform::Value& userInfo() const { return userInfo_; }
    void setUserInfo(platform::Value userInfo) { userInfo_ = std::move(userInfo); }

    // What its requests report.
    void requestStarted(HXHTTPRequest* request) override;
    void requestReceivedResponseHeaders(HXHTTPRequest* request) override;
    void requestFinished(HXHTTPRequest* request) override;
    void requestFailed(HXHTTPRequest* request) override;
    void requestDidReceiveBytes(HXHTTPRequest* request, std::int64_t bytes) override;
    void requestDidSendBytes(HXHTTPRequest* request, std::int64_t bytes) override;
    void requestIncrementDownloadSizeBy(HXHTTPRequest* request, std::int64_t bytes) override;
    void requestIncrementUploadSizeBy(HXHTTPRequest* request, std::int64_t bytes) override;
    /// Credentials questions of its requests go to its delegate, when that answers them.
    bool answersAuthenticationNeeded() const override {
        return delegate_ && delegate_->answersAuthenticationNeeded();
    }
    void authenticationNeededForRequest(HXHTTPRequest* request) override {
        if (delegate_) delegate_->authenticationNeededForRequest(request);
    }
    bool answersProxyAuthenticationNeeded() const override {
        return delegate_ && delegate_->answersProxyAuthenticationNeeded();
    }
    void proxyAuthenticationNeededForRequest(HXHTTPRequest* request) override {
        if (delegate_) delegate_->proxyAuthenticationNeededForRequest(request);
    }

protected:
    HXNetworkQueue();
    /// Its requests stop reporting to it, those whose last report is still on its way too.
    ~HXNetworkQueue() override;

private:
    void tellDelegate(HXRequestSelector selector, HXHTTPRequest* request);
    /// One request fewer; the batch's end is told when none is left.
    void countDown(HXHTTPRequest* request);

    HXNetworkQueueDelegate* delegate_ = nullptr;
    HXRequestSelector requestDidStartSelector_ = nullptr;
    HXRequestSelector requestDidReceiveResponseHeadersSelector_ = nullptr;
    HXRequestSelector requestDidFinishSelector_ = nullptr;
    HXRequestSelector requestDidFailSelector_ = nullptr;
    HXQueueSelector queueDidFinishSelector_ = nullptr;
    HXProgressDelegate* uploadProgressDelegate_ = nullptr;
    std::uint64_t bytesUploadedSoFar_ = 0;
    std::uint64_t totalBytesToUpload_ = 0;
    HXProgressDelegate* downloadProgressDelegate_ = nullptr;
    std::uint64_t bytesDownloadedSoFar_ = 0;
    std::uint64_t totalBytesToDownload_ = 0;
    bool shouldCancelAllRequestsOnFailure_ = true;
    int requestsCount_ = 0;
    bool showAccurateProgress_ = false;
    platform::Value userInfo_;
    // Requests added and not yet told finished or failed: a request leaves the operation queue
    // when it ends, before its last report has reached this one on the main thread.
    std::vector<platform::Ref<HXHTTPRequest>> reporting_;
};

}  // namespace quillet
