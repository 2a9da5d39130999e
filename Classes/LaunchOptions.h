#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantorals {

/// The game's version, in its start line and as the application's version on the social service.
inline constexpr const char* kGameVersion = "1.0";

/// What the command line asks of the game: the flags and the environment variables it reads are
/// those of usage().
struct LaunchOptions {
    bool headless = false;
    bool verbose = false;
    bool showFps = false;
    bool help = false;

    /// The options of `arguments` (the program's name left out); nullopt, with the reason in
    /// `error`, for an argument it does not know.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& arguments, std::string* error);
    /// The help: every flag and environment variable, one line each (ending in a newline).
    static const char* usage();
};

/// Why the game cannot show itself, or "" when it can: a run that is not headless needs a display
/// (DISPLAY or WAYLAND_DISPLAY), unless SDL was told to use its offscreen driver.
std::string missingDisplay(const LaunchOptions& options);

}  // namespace vantorals
