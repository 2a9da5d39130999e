/*
 * Turns the command line into LaunchOptions, holds the help text, and tells whether the game can
 * show itself. parse accepts four flags in any order and any number of times, and stops at the
 * first argument it does not know. missingDisplay reads the launch options and then the
 * environment. It returns the empty string when a window or offscreen drawing is possible, and a
 * message otherwise.
 */
#include "Classes/LaunchOptions.h"

#include <cstdlib>
#include <cstring>

namespace vantorals {

namespace {
bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    // A variable set to the empty string counts as unset, so DISPLAY="" does not count as a
    // display.
    return value && *value;
}
}  // namespace

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string* error) {
    LaunchOptions options;
    // Repeating a flag only sets it again, and order never matters.
    for (const std::string& argument : arguments) {
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--show-fps") {
            options.showFps = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            // `error` may be nullptr. An argument such as "--fps" gives: unknown argument "--fps".
            if (error) *error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    return options;
}

const char* LaunchOptions::usage() {
    return "usage: vantorals [--headless] [--verbose] [--show-fps] [--help]\n"
           "  --headless    draw unseen with SDL's offscreen driver, no display needed (end it with "
           "SIGTERM)\n"
           "  --verbose     show the log's debug lines too (developers' traces, the social service's "
           "chatter)\n"
           "  --show-fps    show the engine's frame-rate readout\n"
           "  -h, --help    print this help and exit\n"
           "environment:\n"
           "  VANTORALS_BUNDLE     the bundle folder (default: bundle/ beside the executable, or\n"
           "                       share/vantorals/bundle under its install prefix)\n"
           "  XDG_CONFIG_HOME      preferences in its vantorals/preferences.plist (default: ~/.config)\n"
           "  XDG_DATA_HOME        documents in its vantorals/ folder (default: ~/.local/share)\n"
           "  VANTORALS_DOCUMENTS  the documents folder instead\n"
           "  VANTORALS_DEBUG_DRAW=1  draw the physics world over each level\n"
           "  VANTORALS_PULL_TAB=bottom|right|top|left  show the social service's pull tab on that edge\n";
}

std::string missingDisplay(const LaunchOptions& options) {
    // The checks run in order: the headless flag, then SDL's driver, then the two display
    // variables. The first that allows drawing returns "".
    if (options.headless) return "";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Only the exact driver name "offscreen" counts; any other driver still needs a display.
    if (driver && std::strcmp(driver, "offscreen") == 0) return "";
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return "";
    return "no display: set DISPLAY or run with --headless";
}

}  // namespace vantorals
