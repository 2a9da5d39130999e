// Entry point of every test binary: assertions throw (so tests can expect them), the program runs
// headless and silent, leak reports skip what tests/lsan.supp names, every test gets its own
// autorelease pool drained after it, and the process keeps its files in a home of its own.
// Variables already set by the caller win, except those that would lead into the real home.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ConfiguredPaths.h"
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

/// A fresh folder standing in for the home, its data, configuration and cache folders and the
/// documents folder, so that nothing a test writes lands in the real ones; removed at exit.
class ProcessHome {
public:
    ProcessHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantorals-tests-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            perror("test main: no temporary home");
            std::exit(2);
        }
        path_ = pattern;
        point("HOME", path_);
        point("XDG_DATA_HOME", path_ / ".local/share");
        point("XDG_CONFIG_HOME", path_ / ".config");
        point("XDG_CACHE_HOME", path_ / ".cache");
        unsetenv("VANTORALS_DOCUMENTS");  // the documents folder follows XDG_DATA_HOME
    }
    ~ProcessHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    static void point(const char* variable, const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        setenv(variable, folder.c_str(), 1);
    }
    std::filesystem::path path_;
};
}  // namespace

// Read by the leak checker before main; LSAN_OPTIONS from the environment adds to it.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" VANTORALS_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}

#if defined(__SANITIZE_ADDRESS__)
// Read by AddressSanitizer before main. Its tracking of the thread-local blocks of libraries the GL
// loads at run time crashed the leak checker at exit, depending on how the process's memory happened
// to be laid out; nothing of ours lives in those blocks.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

#if defined(__SANITIZE_THREAD__)
// Read by the race detector before main; TSAN_OPTIONS from the environment adds to it.
extern "C" const char* __tsan_default_options() {
    return "suppressions=" VANTORALS_SOURCE_DIR "/tests/tsan.supp";
}
#endif

int main(int argc, char** argv) {
    const ProcessHome home;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The software GL rasterises on the calling thread: its worker threads, still ending while the
    // process exits, crash the leak checker's thread suspension at exit.
    setenv("LP_NUM_THREADS", "0", 0);
    // Likewise the thread that writes new shader variants to the GL's disk cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    platform::setAssertionHandler(platform::throwAssertionFailure);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PoolPerTest);
    const int status = RUN_ALL_TESTS();
    // Each suite runs as a process of its own under ctest, which shows one whose every test skipped
    // itself (no X server, no sound device) as skipped by this code.
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    constexpr int kEverythingSkipped = 77;
    if (status == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()) {
        return kEverythingSkipped;
    }
    return status;
}
