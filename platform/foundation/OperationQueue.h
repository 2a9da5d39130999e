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

    /// A queue starts this only once `operation` has finished (or this is cancelled). Made before
    /// this is added to a queue; the queue lets go of it when this finishes.
    void addDependency(Operation* operation);
    /// Among operations ready to start, a queue starts a higher one first (0 unless set).
    int queuePriority() const { return queuePriority_; }
    void setQueuePriority(int priority) { queuePriority_ = priority; }

protected:
    Operation() = default;
    ~Operation() override = default;
    void setExecuting(bool executing) { executing_ = executing; }
    /// Marks the work done; the queue that started it starts the next waiting operation.
    void setFinished();

private:
    friend class OperationQueue;
    bool isReady() const;

    std::atomic<bool> cancelled_ = false;
    std::atomic<bool> executing_ = false;
    std::atomic<bool> finished_ = false;
    std::atomic<int> queuePriority_ = 0;
    std::atomic<OperationQueue*> queue_ = nullptr;
    std::vector<Ref<Operation>> dependencies_;  // guarded by the queue's lock once queued
};

/// Starts operations that are ready (their dependencies finished), the highest priority first and
/// otherwise in the order they were added, at most `maxConcurrentOperationCount` of them running
/// at once; each is retained until it finishes. A suspended queue starts nothing. A queue going
/// away leaves its operations unattached. Threads: safe from any thread.
class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrentOperationCount) : maximum_(maxConcurrentOperationCount) {}
    virtual ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    virtual void addOperation(Operation* operation);
    /// Cancels every operation in the queue, waiting or running.
    virtual void cancelAllOperations();
    /// The operations waiting or running.
    std::vector<Ref<Operation>> operations() const;
    int operationCount() const;
    int maxConcurrentOperationCount() const { return maximum_; }
    bool isSuspended() const;
    void setSuspended(bool suspended);

private:
    friend class Operation;
    void operationFinished(Operation* operation);
    void startWhatFits();

    const int maximum_;
    mutable std::mutex mutex_;
    bool suspended_ = false;
    std::deque<Ref<Operation>> waiting_;
    std::vector<Ref<Operation>> running_;
};

}  // namespace platform
