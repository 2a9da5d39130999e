// Any bytes as a theme archive: whatever unpacks stays inside the folder it is unpacked into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Quillet/ui/theme/CCThemeZip.h"
#include "platform/foundation/Ref.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path root = [] {
        char pattern[] = "/tmp/theme_archive.XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return fs::path(pattern);
    }();
    const fs::path archive = root / "theme.quillettheme";
    const fs::path target = root / "themes" / "theme";
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    fs::create_directories(target);

    auto zip = platform::makeRef<quillet::CCThemeZip>();
    if (zip->UnzipOpenFile(archive.string())) {
        zip->UnzipFileTo(target.string(), true);
        zip->UnzipCloseFile();
    }
    // Nothing but the archive and the target's tree may be there.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path path = entry.path();
        const bool inside = path == archive || path == root / "themes" || path == target ||
                            path.string().starts_with(target.string() + "/");
        if (!inside) std::abort();
    }
    fs::remove_all(root / "themes");
    return 0;
}
