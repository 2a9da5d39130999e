#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantorals {

/// What the command line asks of the game:
///   --headless   draw unseen (SDL's offscreen driver), with no display needed;
///   --verbose    show the log's debug lines too (the social service's routine chatter);
///   --show-fps   show the engine's frame-rate readout.
struct LaunchOptions {
    bool headless = false;
    bool verbose = false;
    bool showFps = false;

    /// The options of `arguments` (the program's name left out); nullopt, with the reason in
    /// `error`, for an argument it does not know.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& arguments, std::string* error);
    /// The line printed for a command line it does not know.
    static const char* usage();
};

/// Why the game cannot show itself, or "" when it can: a run that is not headless needs a display
/// (DISPLAY or WAYLAND_DISPLAY), unless SDL was told to use its offscreen driver.
std::string missingDisplay(const LaunchOptions& options);

}  // namespace vantorals
