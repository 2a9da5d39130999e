/*
 * Tests OperationQueue scheduling with ManualOperation, which logs its name when started and
 * completes only when the test calls finish(). This shows which operations are running after every
 * step. The queue starts operations in order up to its concurrency limit, picks among ready ones
 * by priority when resumed, honours dependencies and cancellation, and drops operations once they
 * finish. The tests keep operations alive through Ref vectors and hand the queue raw pointers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Ref.h"

namespace platform {
namespace {

/// Records its start and finishes when told.
class ManualOperation : public Operation {
public:
    PF_NO_FACTORY(ManualOperation, node);
    ManualOperation(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void start() override {
        log_.push_back(name_);
        // The operation stays executing, and keeps its slot in the queue, until the test calls
        // finish().
        setExecuting(true);
    }
    void finish() { setFinished(); }
    void cancel() override {
        // The base cancel runs first, then the name is logged, so the log records the order in
        // which the queue cancels operations.
        Operation::cancel();
        log_.push_back("cancel " + name_);
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(OperationQueue, StartsInOrderNoMoreThanItsMaximumAtOnce) {
    std::vector<std::string> started;
    // With a limit of 2, a and b start and c and d wait. Finishing b frees one slot, so c starts.
    // Once all four finish, the count is 0.
    OperationQueue queue(2);
    std::vector<Ref<ManualOperation>> operations;
    for (const char* name : {"a", "b", "c", "d"}) {
        operations.push_back(Ref<ManualOperation>::adopt(new ManualOperation(started, name)));
        queue.addOperation(operations.back().get());
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), started);
    EXPECT_EQ(4, queue.operationCount());
    operations[1]->finish();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), started);
    operations[0]->finish();
    operations[2]->finish();
    operations[3]->finish();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), started);
    EXPECT_EQ(0, queue.operationCount());
}

TEST(OperationQueue, AnOperationFinishedWhileWaitingIsNeverStarted) {
    std::vector<std::string> started;
    OperationQueue queue(1);
    auto running = Ref<ManualOperation>::adopt(new ManualOperation(started, "running"));
    auto waiting = Ref<ManualOperation>::adopt(new ManualOperation(started, "waiting"));
    queue.addOperation(running.get());
    queue.addOperation(waiting.get());
    waiting->finish();  // as a request cancelled before its turn does
    // Finishing an operation that is still waiting removes it from the queue, leaving a count of
    // 1, and it is never started.
    EXPECT_EQ(1, queue.operationCount());
    running->finish();
    EXPECT_EQ((std::vector<std::string>{"running"}), started);
    EXPECT_EQ(0, queue.operationCount());
}

/// A queue of operations named in the order they are added.
class OperationQueueFixture : public testing::Test {
protected:
    ManualOperation* add(const std::string& name, int priority = 0, ManualOperation* dependency = nullptr) {
        // The Ref is stored in operations_ before the raw pointer is returned, so the pointer
        // stays valid for the life of the fixture.
        operations_.push_back(Ref<ManualOperation>::adopt(new ManualOperation(log_, name)));
        operations_.back()->setQueuePriority(priority);
        operations_.back()->addDependency(dependency);
        queue_.addOperation(operations_.back().get());
        return operations_.back().get();
    }

    std::vector<std::string> log_;
    std::vector<Ref<ManualOperation>> operations_;
    // A limit of 1, so each test sees one running operation at a time.
    OperationQueue queue_{1};
};

TEST_F(OperationQueueFixture, ASuspendedQueueStartsTheReadyOperationOfHighestPriorityWhenResumed) {
    // Traced. While suspended nothing starts. On resume the ready ones are head(10), low(-4) and
    // high(8); get waits on head, so head starts. When head finishes, high(8) beats get(0) and
    // low(-4). When high finishes, get(0) beats low(-4). low runs last.
    queue_.setSuspended(true);
    ManualOperation* head = add("head", 10);
    add("get", 0, head);
    add("low", -4);
    add("high", 8);
    EXPECT_TRUE(log_.empty());
    queue_.setSuspended(false);
    EXPECT_EQ((std::vector<std::string>{"head"}), log_);
    operations_[0]->finish();
    operations_[3]->finish();
    operations_[1]->finish();
    EXPECT_EQ((std::vector<std::string>{"head", "high", "get", "low"}), log_);
}

TEST_F(OperationQueueFixture, CancellingAllReachesWaitingAndRunningAndFreesBlockedOnes) {
    ManualOperation* running = add("running");
    add("blocked", 0, running);
    // Both operations are cancelled in queue order. Blocked becomes ready but cannot start until
    // running finishes, because the limit is 1.
    queue_.cancelAllOperations();
    // The cancelled one waiting on another is ready at once, as a cancelled request just ends.
    EXPECT_EQ((std::vector<std::string>{"running", "cancel running", "cancel blocked"}), log_);
    running->finish();
    EXPECT_EQ("blocked", log_.back());
}

TEST(OperationQueue, AQueueGoingAwayLeavesItsOperationsUnattached) {
    std::vector<std::string> started;
    auto operation = Ref<ManualOperation>::adopt(new ManualOperation(started, "a"));
    {
        OperationQueue queue(1);
        // The queue is destroyed while the operation is still running in it. Finishing afterwards
        // has to leave the operation finished without reaching the gone queue.
        queue.addOperation(operation.get());
    }
    operation->finish();  // tells no queue
    EXPECT_TRUE(operation->isFinished());
}

}  // namespace
}  // namespace platform
