// Entry point of every test binary: assertions throw (so tests can expect them), the program runs
// headless, and every test gets its own autorelease pool drained after it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foundation/Assert.h"
#include "platform/foundation/AutoreleasePool.h"

namespace {
class PoolPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { pool_ = new platform::AutoreleasePool; }
    void OnTestEnd(const testing::TestInfo&) override {
        delete pool_;
        pool_ = nullptr;
    }
    platform::AutoreleasePool* pool_ = nullptr;
};
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::setAssertionHandler(platform::throwAssertionFailure);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PoolPerTest);
    return RUN_ALL_TESTS();
}
