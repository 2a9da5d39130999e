// The environment the test main gives every test binary, under ctest or run by hand.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/// Leaks one block on purpose. tests/lsan.supp names this function: without the suppression file
/// the leak check at exit fails this test's process.
[[gnu::noinline]] void leakNamedInTheSuppressionFile() {
    [[maybe_unused]] static void* volatile block;
    block = std::malloc(32);
    block = nullptr;
}

TEST(TestEnvironment, VariablesArriveAndLeakSuppressionsApply) {
    for (const char* name : {"SDL_VIDEODRIVER", "ALSOFT_DRIVERS"})
        EXPECT_NE(nullptr, std::getenv(name)) << name;
    leakNamedInTheSuppressionFile();
}

}  // namespace
