#include "platform/foundation/OperationQueue.h"

#include <algorithm>
#include <iterator>

namespace platform {

void Operation::setFinished() {
    executing_ = false;
    finished_ = true;
    if (OperationQueue* queue = queue_.exchange(nullptr)) queue->operationFinished(this);
}

void Operation::addDependency(Operation* operation) {
    if (operation) dependencies_.emplace_back(operation);
}

bool Operation::isReady() const {
    return cancelled_ || std::all_of(dependencies_.begin(), dependencies_.end(),
                                     [](const auto& d) { return d->isFinished(); });
}

OperationQueue::~OperationQueue() {
    std::vector<Ref<Operation>> dependencies;
    std::lock_guard lock(mutex_);
    const auto detach = [this](const Ref<Operation>& operation) {
        OperationQueue* self = this;
        operation->queue_.compare_exchange_strong(self, nullptr);
    };
    std::for_each(running_.begin(), running_.end(), detach);
    std::for_each(waiting_.begin(), waiting_.end(), detach);
    // Operations that never ran let go of theirs too, or one that points back would never go.
    for (const auto& operation : waiting_) {
        std::move(operation->dependencies_.begin(), operation->dependencies_.end(),
                  std::back_inserter(dependencies));
        operation->dependencies_.clear();
    }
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

void OperationQueue::cancelAllOperations() {
    // Cancelled outside the lock: a cancelled operation may finish (and come back here) at once.
    for (const auto& operation : operations()) operation->cancel();
    startWhatFits();
}

std::vector<Ref<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(mutex_);
    std::vector<Ref<Operation>> all(running_.begin(), running_.end());
    all.insert(all.end(), waiting_.begin(), waiting_.end());
    return all;
}

int OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size() + running_.size());
}

bool OperationQueue::isSuspended() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
    }
    startWhatFits();
}

void OperationQueue::operationFinished(Operation* operation) {
    Ref<Operation> keep(operation);
    std::vector<Ref<Operation>> dependencies;
    {
        std::lock_guard lock(mutex_);
        // One finished while it waited (cancelled before its turn) is never started.
        const auto same = [operation](const Ref<Operation>& r) { return r.get() == operation; };
        std::erase_if(running_, same);
        std::erase_if(waiting_, same);
        // Released outside the lock, where the last reference to one may go.
        dependencies.swap(operation->dependencies_);
    }
    startWhatFits();
}

void OperationQueue::startWhatFits() {
    while (true) {
        Ref<Operation> next;
        {
            std::lock_guard lock(mutex_);
            if (suspended_ || static_cast<int>(running_.size()) >= maximum_) return;
            auto chosen = waiting_.end();
            for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
                if ((*it)->isReady() &&
                    (chosen == waiting_.end() || (*it)->queuePriority() > (*chosen)->queuePriority()))
                    chosen = it;
            if (chosen == waiting_.end()) return;
            next = *chosen;
            waiting_.erase(chosen);
            running_.push_back(next);
        }
        // Started outside the lock: an operation may finish (and come back here) inside start.
        next->start();
    }
}

}  // namespace platform
