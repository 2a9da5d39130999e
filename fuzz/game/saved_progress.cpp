// Any preferences file, however damaged or edited, gives progress that reads, sums, scores and
// counts without overflow or crash, and an unreadable one is copied aside before it is replaced.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/Vantorals/General/LevelOrder.h"
#include "Classes/Vantorals/General/SavedProgress.h"
#include "platform/foundation/Preferences.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path folder =
        fs::temp_directory_path() / ("vantorals-progress-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "preferences.plist").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    platform::Preferences preferences(path);
    vantorals::SavedProgress progress(preferences);
    if (progress.isFirstRun()) progress.initSaveData(true);
    for (const std::string& civilization : vantorals::LevelOrder::civilizationNames()) {
        progress.civilizationScore(civilization);
        progress.civilizationDiamondsCollected(civilization);
        progress.civilizationIsOpen(civilization);
    }
    progress.totalScore();
    progress.incrementCounter("chainsCut", 300);
    progress.recordCompletion("Rome", 3, 2999, 2);
    progress.totalDiamondsCollected();
    return 0;
}
