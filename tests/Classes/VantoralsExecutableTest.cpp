// The built game run as a person would run it, headless: it reaches the main menu, ends cleanly on
// SIGTERM and has written its first-run progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

extern char** environ;

namespace {

/// The game in a process of its own, its log read through a pipe.
class GameProcess {
public:
    /// `environment` comes before the test's own, so "NAME=" hides a variable of it.
    explicit GameProcess(const std::vector<std::string>& environment,
                         std::vector<std::string> arguments = {}) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<std::string> variables = environment;
        // No leak check at the game's exit: the checker misreads the drawing driver's thread-local
        // block on some heap layouts and crashes, failing a run that ended well. Leaks are the
        // in-process tests' to find.
        variables.emplace_back("ASAN_OPTIONS=detect_leaks=0");
        for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = testsupport::gameExecutable();
        std::vector<char*> argv{program.data()};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }
    ~GameProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }

    bool started() const { return pid_ > 0; }
    /// Reads the log until a line equals `line`; false when the process ends or `seconds` pass first.
    bool waitForLine(const std::string& line, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string pending;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd readable{output_, POLLIN, 0};
            if (poll(&readable, 1, 200) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0) return false;
            log_.append(buffer, std::size_t(got));
            pending.append(buffer, std::size_t(got));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
                 pending.erase(0, end + 1)) {
                if (pending.compare(0, end, line) == 0 && end == line.size()) return true;
            }
        }
        return false;
    }
    /// Sends the signal and waits for the process to end; its exit status, or -1. The log then
    /// holds everything it wrote.
    int endWith(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        char buffer[4096];
        for (ssize_t got; (got = read(output_, buffer, sizeof buffer)) > 0;)
            log_.append(buffer, std::size_t(got));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// The exit status once the process ended by itself within `seconds`; nullopt when it did not.
    std::optional<int> exitStatusWithin(int seconds) {
        int status = 0;
        const bool ended = testsupport::waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                                                  std::chrono::seconds(seconds));
        if (!ended) return std::nullopt;
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& log() const { return log_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool exited_ = false;
    std::string log_;
};

TEST(VantoralsExecutable, RunsHeadlessToTheMainMenuAndEndsOnSigtermWithTheFirstRunSaved) {
    testsupport::TempFolder home;
    GameProcess game({"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null",
                      "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                      "XDG_DATA_HOME=" + (home.path() / "data").string(),
                      "VANTORALS_DOCUMENTS=" + (home.path() / "documents").string()},
                     {"--verbose"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("==== MainMenu is running", 60)) << game.log();
    EXPECT_EQ(0, game.endWith(SIGTERM)) << game.log();

    auto saved =
        platform::PropertyList::readFile((home.path() / "config/vantorals/preferences.plist").string());
    ASSERT_TRUE(saved) << game.log();
    for (const char* key :
         {"Rome1_isOpen", "Rome1_isCompleted", "isSoundOn", "isMusicOn", "GiftWasReceived"}) {
        EXPECT_FALSE((*saved)[key].isNull()) << key;
    }
    EXPECT_TRUE((*saved)["Rome1_isOpen"].boolValue());
    EXPECT_FALSE((*saved)["Rome2_isOpen"].boolValue());
}

TEST(VantoralsExecutable, WithoutADisplayEndsAtOnceSayingWhatToDo) {
    testsupport::TempFolder home;
    GameProcess game({"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ALSOFT_DRIVERS=null",
                      "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                      "XDG_DATA_HOME=" + (home.path() / "data").string()});
    ASSERT_TRUE(game.started());
    // It ends at once (within a second here, unsanitized); the limit leaves room for a loaded machine.
    ASSERT_TRUE(game.waitForLine("no display: set DISPLAY or run with --headless", 10)) << game.log();
    EXPECT_EQ(std::optional<int>(1), game.exitStatusWithin(10));
    EXPECT_EQ("no display: set DISPLAY or run with --headless\n", game.log());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "config")) << "nothing started";
}

/// What a run that ends by itself wrote on each stream, and its exit status (-1 when killed).
struct Ended {
    int status = -1;
    std::string out, err;
};

/// Runs the game with `arguments` and no display until it ends (within seconds: it only answers).
Ended runToTheEnd(const std::vector<std::string>& arguments) {
    Ended ended;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return ended;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::string program = testsupport::gameExecutable();
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    char noDisplay[] = "DISPLAY=", noWayland[] = "WAYLAND_DISPLAY=", noDriver[] = "SDL_VIDEODRIVER=";
    char* envp[] = {noDisplay, noWayland, noDriver, nullptr};
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    // What it writes is far below a pipe's capacity: read both once it ended.
    int status = 0;
    if (spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        ended.out.append(buffer, std::size_t(got));
    for (ssize_t got; (got = read(err[0], buffer, sizeof buffer)) > 0;)
        ended.err.append(buffer, std::size_t(got));
    close(out[0]);
    close(err[0]);
    return ended;
}

TEST(VantoralsExecutable, HelpPrintsTheUsageAndAnUnknownArgumentIsRefusedWithIt) {
    const Ended help = runToTheEnd({"--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_EQ("", help.err);
    EXPECT_EQ(0u, help.out.rfind("usage: vantorals [--headless] [--verbose] [--show-fps] [--help]\n", 0))
        << help.out;
    // Every flag and every variable the game reads is on a line of its own.
    for (const char* named :
         {"--headless", "--verbose", "--show-fps", "-h, --help", "VANTORALS_BUNDLE", "XDG_CONFIG_HOME",
          "XDG_DATA_HOME", "VANTORALS_DOCUMENTS", "VANTORALS_DEBUG_DRAW", "VANTORALS_PULL_TAB"}) {
        EXPECT_NE(std::string::npos, help.out.find("\n  " + std::string(named))) << named;
    }
    // No display is needed to ask.
    const Ended shortHelp = runToTheEnd({"-h"});
    EXPECT_EQ(0, shortHelp.status);
    EXPECT_EQ(help.out, shortHelp.out);

    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--fullscreen"}, std::vector<std::string>{"--help", "--fullscreen"}}) {
        const Ended refused = runToTheEnd(wrong);
        EXPECT_EQ(2, refused.status) << wrong.back();
        EXPECT_EQ("", refused.out);
        EXPECT_EQ("unknown argument \"--fullscreen\"\n" + help.out, refused.err);
    }
}

/// Lines of the log that read as errors.
std::vector<std::string> errorLines(const std::string& log) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::string lower = line;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("error") != std::string::npos) found.push_back(line);
    }
    return found;
}

TEST(VantoralsExecutable, ALaunchSaysWhereItsFilesAreAndOnlyVerboseShowsTheChatter) {
    // The bundle as built (a service that cannot be reached), and one without the game's identity.
    testsupport::TempFolder unconfigured;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::bundleFolder())) {
        if (entry.path().filename() != "VantoralsConfiguration.plist")
            std::filesystem::create_symlink(entry.path(), unconfigured.path() / entry.path().filename());
    }
    struct Case {
        std::string bundle;
        std::vector<std::string> arguments;
        bool chatter;
    } cases[] = {
        {testsupport::bundleFolder(), {}, false},
        {unconfigured.path().string(), {}, false},
        {testsupport::bundleFolder(), {"--verbose"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle + (c.chatter ? " verbose" : ""));
        testsupport::TempFolder home;
        GameProcess game({"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "VANTORALS_BUNDLE=" + c.bundle,
                          "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                          "XDG_DATA_HOME=" + (home.path() / "data").string()},
                         c.arguments);
        const std::string preferences = (home.path() / "config/vantorals/preferences.plist").string();
        // The web module and the proxy-script helper as the build lays them out beside the game.
        const std::filesystem::path built =
            std::filesystem::path(testsupport::gameExecutable()).parent_path();
        const std::string startLine = "vantorals 1.0: bundle " + c.bundle + ", preferences " + preferences +
                                      ", documents " + (home.path() / "data/vantorals").string() +
                                      ", web module " + (built / "vantorals_web.so").string() +
                                      ", proxy-script helper " +
                                      (built / "libexec/quillet-proxy-script").string();
        ASSERT_TRUE(game.waitForLine(startLine, 60)) << game.log();
        if (c.chatter) {
            ASSERT_TRUE(game.waitForLine("==== MainMenu is running", 60)) << game.log();
        } else {
            // The default log says nothing of the screens: the first-run save, made as the game
            // starts, tells it got that far.
            ASSERT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(preferences); },
                                               std::chrono::seconds(60)));
        }
        EXPECT_EQ(0, game.endWith(SIGTERM));
        EXPECT_EQ(0u, game.log().rfind(startLine + "\n", 0)) << game.log();
        if (c.chatter) {
            EXPECT_NE(std::string::npos, game.log().find("--> QuilletPlayer startUpdating")) << game.log();
        } else {
            EXPECT_EQ(std::vector<std::string>{}, errorLines(game.log())) << game.log();
            EXPECT_EQ(std::string::npos, game.log().find("-->")) << game.log();
            EXPECT_EQ(std::string::npos, game.log().find("====")) << game.log();
        }
    }
}

}  // namespace
