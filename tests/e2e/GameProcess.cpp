#include "tests/e2e/GameProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/BuildPaths.h"
#include "tests/support/WaitUntil.h"

namespace e2e {

namespace fs = std::filesystem;

GameProcess::GameProcess(const fs::path& folder, const GameLaunch& launch)
    : folder_(folder), log_(folder / "vantorals.log") {
    pid_ = fork();
    if (pid_ != 0) return;
    std::freopen(log_.c_str(), "w", stdout);
    dup2(fileno(stdout), fileno(stderr));
    if (launch.display.empty()) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
    } else {
        setenv("DISPLAY", launch.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    setenv("ALSOFT_DRIVERS", "null", 1);
    // SDL's X11 back end leaves a block of the session bus library to the end of the process, and
    // the leak report would take longer than the game's own exit: leaks are the unit tests' to find.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    setenv("VANTORALS_BUNDLE", testsupport::bundleFolder(), 1);
    // A first run: saved state goes to the test's folder.
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
    // The journeys follow the game from screen to screen by its developers' lines, which only
    // --verbose writes.
    const char* executable =
        launch.executable.empty() ? testsupport::gameExecutable() : launch.executable.c_str();
    std::vector<char*> argv{const_cast<char*>(executable), const_cast<char*>("--verbose")};
    for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(executable, argv.data());
    _exit(127);
}

GameProcess::~GameProcess() {
    if (!isRunning()) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

bool GameProcess::isRunning() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

bool GameProcess::waitFor(const std::string& text, std::chrono::milliseconds limit) {
    bool found = false;
    testsupport::waitUntil(
        [&] {
            found = log().find(text) != std::string::npos;
            return found || !isRunning();
        },
        limit);
    // What the game wrote just before it ended counts too.
    return found || log().find(text) != std::string::npos;
}

bool GameProcess::waitForNext(const std::string& text, std::chrono::milliseconds limit) {
    std::size_t at = std::string::npos;
    const auto find = [&] {
        at = log().find(text, readUpTo_);
        return at != std::string::npos;
    };
    testsupport::waitUntil([&] { return find() || !isRunning(); }, limit);
    if (at == std::string::npos && !find()) return false;
    readUpTo_ = at + text.size();
    return true;
}

std::string GameProcess::log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<int> GameProcess::waitForExit(std::chrono::milliseconds limit) {
    testsupport::waitUntil([&] { return !isRunning(); }, limit);
    return status_;
}

std::optional<int> GameProcess::askToEnd(std::chrono::milliseconds limit) {
    if (isRunning()) kill(pid_, SIGTERM);
    return waitForExit(limit);
}

}  // namespace e2e
