#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace platform {

class OperationQueue;

/// A unit of work that runs on its own once started (it may hand itself to another thread) and
/// says when it has finished.
class Operation : public Object {
public:
    PF_NO_FACTORY(Operation, node);

    /// Begins the work; called once, by a queue or by hand.
    virtual void start() = 0;
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }

protected:
    Operation() = default;
    ~Operation() override = default;
    void setExecuting(bool executing) { executing_ = executing; }
    /// Marks the work done; the queue that started it starts the next waiting operation.
    void setFinished();

private:
    friend class OperationQueue;
    std::atomic<bool> cancelled_ = false;
    std::atomic<bool> executing_ = false;
    std::atomic<bool> finished_ = false;
    std::atomic<OperationQueue*> queue_ = nullptr;
};

/// Starts operations in the order they were added, at most `maxConcurrentOperationCount` of them
/// running at once; each is retained until it finishes. Threads: safe from any thread.
class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrentOperationCount) : maximum_(maxConcurrentOperationCount) {}
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(Operation* operation);
    int operationCount() const;
    int maxConcurrentOperationCount() const { return maximum_; }

private:
    friend class Operation;
    void operationFinished(Operation* operation);
    void startWhatFits();

    const int maximum_;
    mutable std::mutex mutex_;
    std::deque<Ref<Operation>> waiting_;
    std::vector<Ref<Operation>> running_;
};

}  // namespace platform
