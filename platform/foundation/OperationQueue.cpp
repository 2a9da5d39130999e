#include "platform/foundation/OperationQueue.h"

#include <algorithm>

namespace platform {

void Operation::setFinished() {
    executing_ = false;
    finished_ = true;
    if (OperationQueue* queue = queue_.exchange(nullptr)) queue->operationFinished(this);
}

void OperationQueue::addOperation(Operation* operation) {
    if (!operation) return;
    {
        std::lock_guard lock(mutex_);
        operation->queue_ = this;
        waiting_.emplace_back(operation);
    }
    startWhatFits();
}

int OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size() + running_.size());
}

void OperationQueue::operationFinished(Operation* operation) {
    Ref<Operation> keep(operation);
    {
        std::lock_guard lock(mutex_);
        // One finished while it waited (cancelled before its turn) is never started.
        const auto same = [operation](const Ref<Operation>& r) { return r.get() == operation; };
        std::erase_if(running_, same);
        std::erase_if(waiting_, same);
    }
    startWhatFits();
}

void OperationQueue::startWhatFits() {
    while (true) {
        Ref<Operation> next;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty() || static_cast<int>(running_.size()) >= maximum_) return;
            next = waiting_.front();
            waiting_.pop_front();
            running_.push_back(next);
        }
        // Started outside the lock: an operation may finish (and come back here) inside start.
        next->start();
    }
}

}  // namespace platform
