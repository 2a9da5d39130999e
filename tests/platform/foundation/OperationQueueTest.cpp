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
        setExecuting(true);
    }
    void finish() { setFinished(); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(OperationQueue, StartsInOrderNoMoreThanItsMaximumAtOnce) {
    std::vector<std::string> started;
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
    EXPECT_EQ(1, queue.operationCount());
    running->finish();
    EXPECT_EQ((std::vector<std::string>{"running"}), started);
    EXPECT_EQ(0, queue.operationCount());
}

}  // namespace
}  // namespace platform
