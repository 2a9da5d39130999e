#include "tests/e2e/ScreenShots.h"

#include <chrono>
#include <filesystem>

#include "tests/support/BuildPaths.h"

namespace e2e {

bool keepScreenshot(VirtualDisplay& display, const std::string& name) {
    // The menu's rings and the map's bonus picture move for ever: the wait is bounded.
    display.waitUntilStill(std::chrono::seconds(3));
    const std::filesystem::path folder =
        std::filesystem::path(testsupport::bundleFolder()).parent_path() / "screenshots" / "e2e";
    std::filesystem::create_directories(folder);
    return display.saveScreenshot((folder / (name + ".png")).string());
}

}  // namespace e2e
