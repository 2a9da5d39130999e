/*
 * Starts openbox in a child process on the given display and counts it ready once "wmctrl -m", run
 * through control, exits with status 0 within ten seconds. control runs wmctrl through a shell
 * with DISPLAY set, collects all of its standard output and reports its exit status. The
 * destructor terminates and reaps the child.
 */
#include "tests/e2e/WindowManager.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "tests/support/WaitUntil.h"

namespace e2e {

WindowManager::WindowManager(const std::string& display) : display_(display) {
    pid_ = fork();
    if (pid_ == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        setenv("DISPLAY", display.c_str(), 1);
        // --sm-disable keeps openbox from connecting to a session manager.
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // When fork fails, ready_ stays false and the destructor does nothing.
    if (pid_ < 0) return;
    // Ready once it answers as the display's window manager.
    ready_ = testsupport::waitUntil(
        [&] {
            bool answered = false;
            control("-m", &answered);
            return answered;
        },
        std::chrono::seconds(10));
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::string WindowManager::control(const std::string& arguments, bool* succeeded) const {
    // The arguments are passed to the shell unquoted, and wmctrl's errors are discarded.
    const std::string command = "DISPLAY=" + display_ + " wmctrl " + arguments + " 2>/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (succeeded) *succeeded = false;
        return output;
    }
    std::array<char, 256> chunk;
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), n);
    const int status = pclose(pipe);
    // Success means a normal exit with status 0.
    if (succeeded) *succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return output;
}

}  // namespace e2e
