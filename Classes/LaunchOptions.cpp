#include "Classes/LaunchOptions.h"

#include <cstdlib>
#include <cstring>

namespace vantorals {

namespace {
bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
}  // namespace

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string* error) {
    LaunchOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--show-fps") {
            options.showFps = true;
        } else {
            if (error) *error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    return options;
}

const char* LaunchOptions::usage() { return "usage: vantorals [--headless] [--verbose] [--show-fps]"; }

std::string missingDisplay(const LaunchOptions& options) {
    if (options.headless) return "";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "offscreen") == 0) return "";
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return "";
    return "no display: set DISPLAY or run with --headless";
}

}  // namespace vantorals
