#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

/// How the game is started: on which X display (empty: with no DISPLAY at all), with which
/// arguments and which further environment variables, from which executable (empty: the built one).
struct GameLaunch {
    std::string display = {};
    std::vector<std::string> arguments = {};
    std::vector<std::pair<std::string, std::string>> environment = {};
    std::string executable = {};
};

/// The built game as a process of its own, run with --verbose, its output (stdout and stderr) in a file of
/// `folder`, its saved state in `folder` as on a first run. Ended with SIGTERM when still running at the end.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& folder, const GameLaunch& launch);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Waits until the output holds the text; false when it does not within `limit` or the game ended.
    bool waitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(60));
    /// Waits until the output holds the text after where the last such wait found its own; false
    /// when it does not within `limit` or the game ended. For screens the game comes back to.
    bool waitForNext(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(60));
    /// The output so far.
    std::string log() const;
    /// The exit status once the game ended within `limit`; nullopt when it is still running (or was
    /// ended by a signal, then -1).
    std::optional<int> waitForExit(std::chrono::milliseconds limit);
    bool isRunning();
    /// Asks the game to end as the system does when its window is closed (SIGTERM), then waits for
    /// its exit status as waitForExit does.
    std::optional<int> askToEnd(std::chrono::milliseconds limit);
    pid_t pid() const { return pid_; }
    /// The folder of the preferences file.
    std::filesystem::path configFolder() const { return folder_ / "config" / "vantorals"; }

private:
    std::filesystem::path folder_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::size_t readUpTo_ = 0;  // where waitForNext looks from
};

}  // namespace e2e
