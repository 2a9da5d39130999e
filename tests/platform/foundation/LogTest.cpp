/*
 * Checks that the log filters stderr output by threshold and that an installed sink receives lines
 * regardless of threshold. StderrCapture points the process's stderr at a temporary file for as
 * long as it exists, and text() puts the real stderr back before reading that file. Each case sets
 * a threshold, opens a capture, logs one line at each of three levels and compares what reached
 * the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/foundation/LogLevel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

/// What is written to stderr while it exists (the log's own output, with no sink installed).
class StderrCapture {
public:
    StderrCapture() {
        // Flushing first keeps text already buffered for the real stderr out of the capture file.
        // The duplicated descriptor lets restore() put stderr back after freopen redirects it.
        std::fflush(stderr);
        saved_ = dup(fileno(stderr));
        std::freopen(file_.c_str(), "w", stderr);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        return folder_.read(file_);
    }

private:
    void restore() {
        // saved_ is reset to -1 after the first restore, so calling text() and then the destructor
        // restores only once and closes the saved descriptor once.
        if (saved_ < 0) return;
        // Flushing before dup2 makes sure every captured line is in the file before text() reads
        // it.
        std::fflush(stderr);
        dup2(saved_, fileno(stderr));
        close(saved_);
        saved_ = -1;
    }
    testsupport::TempFolder folder_;
    // Declared after folder_ because members are initialised in declaration order, so the folder
    // exists when this reads its path.
    std::string file_ = (folder_.path() / "stderr").string();
    int saved_ = -1;
};

TEST(Log, StderrShowsLinesFromTheThresholdUpAndWarningsSayWhatTheyAre) {
    struct Case {
        LogLevel threshold;
        std::string expected;
    } cases[] = {
        {LogLevel::Info, "info 1\nwarning: warning 2\n"},
        {LogLevel::Debug, "debug 0\ninfo 1\nwarning: warning 2\n"},
        {LogLevel::Warning, "warning: warning 2\n"},
    };
    for (const Case& c : cases) {
        setLogThreshold(c.threshold);
        StderrCapture captured;
        logDebug("debug %d", 0);
        logMessage("info %d", 1);
        // Only warning lines get the "warning: " prefix; the debug and info lines appear bare.
        logAt(LogLevel::Warning, "warning %d", 2);
        EXPECT_EQ(c.expected, captured.text());
    }
    // Puts Info back so the tests that follow see that threshold again.
    setLogThreshold(LogLevel::Info);
}

TEST(Log, AnInstalledSinkGetsEveryLine) {
    setLogThreshold(LogLevel::Warning);
    // The threshold is Warning, yet the sink still receives the debug line, with the same
    // "warning: " prefix that stderr shows.
    const std::vector<std::string> lines = testsupport::linesLoggedBy([] {
        logAt(LogLevel::Debug, "routine");
        logAt(LogLevel::Warning, "could not");
    });
    setLogThreshold(LogLevel::Info);
    EXPECT_EQ((std::vector<std::string>{"routine", "warning: could not"}), lines);
}

}  // namespace
}  // namespace platform
