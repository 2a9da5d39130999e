// Any preferences file, however damaged or edited, gives progress that reads, sums and counts
// without overflow or crash, and an unreadable one is copied aside. Nothing is saved: writing whole
// files would slow the search to a crawl and reads no new bytes.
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

namespace {

/// This process's folder for the file and the copies kept of it, removed at exit.
struct Folder {
    const fs::path path = fs::temp_directory_path() / ("vantorals-progress-" + std::to_string(getpid()));
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Folder folder;
    fs::remove_all(folder.path);
    fs::create_directories(folder.path);
    const std::string path = (folder.path / "preferences.plist").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    platform::Preferences preferences(path);
    vantorals::SavedProgress progress(preferences);
    progress.isFirstRun();
    for (const std::string& civilization : vantorals::LevelOrder::civilizationNames()) {
        progress.civilizationScore(civilization);
        progress.civilizationDiamondsCollected(civilization);
        progress.civilizationIsOpen(civilization);
    }
    progress.totalScore();
    progress.totalDiamondsCollected();
    progress.incrementCounter("chainsCut", 300);
    progress.isSoundOn();
    return 0;
}
