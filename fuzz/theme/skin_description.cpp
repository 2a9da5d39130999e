// Any bytes as the unpacked theme's master skin: read, validated and asked every table setting,
// colour and item question the interface asks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/FileLocations.h"

namespace {

/// A documents folder of this process holding the unpacked theme "t", made once.
std::string themeSkinFolder() {
    // The static is initialised once per process, so every input reuses this folder and overwrites
    // its skin files.
    static const std::string folder = [] {
        char pattern[] = "/tmp/skin_description.XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern holds the created folder's path
        // afterwards.
        if (!mkdtemp(pattern)) std::abort();
        // The theme folder is built under this documents path, and the path is set before any
        // theming call.
        platform::FileLocations::setDocumentsPath(pattern);
        const std::string skins = std::string(pattern) + "/quillet_themes/t/t";
        std::filesystem::create_directories(skins);
        return skins;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = themeSkinFolder();
    // The same bytes serve as both skin files of theme "t".
    for (const char* skin : {"master.ctd", "globalnav_portrait.ctd"}) {
        std::ofstream(folder + "/" + skin, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    }
    // Dropping the shared instance discards what the previous input loaded, so this run reads the
    // files just written.
    quillet::CCTheming::releaseSharedInstance();
    quillet::CCTheming& theming = *quillet::CCTheming::sharedInstance();
    // Whatever the bytes, selecting theme "t" must answer "t".
    if (theming.setCurrentTheme("t") != "t") std::abort();
    std::string error;
    theming.validateTheme("t", error);
    theming.getMasterConfigTableBackgroundColour();
    theming.getMasterConfigTableHeaderColour();
    theming.getMasterConfigTableSeparatorStyle();
    theming.getMasterConfigTableItemSeparatorColor();
    theming.getMasterConfigTableHeaderHeight();
    theming.getMasterConfigScrollIndicatorStyle();
    theming.themeCapsString();
    const platform::Value* master = theming.getMasterDictionary();
    // Input with no master dictionary stops here, after the table and caps questions have already
    // run.
    if (!master) return 0;
    for (const auto& [key, value] : master->asDictionary()) {
        theming.getMasterConfigShortcutColorFromId(key);
        // Only string values are tried as colours; other values are skipped.
        if (value.isString()) quillet::CCTheming::uiColorFromString(value.asString());
    }
    quillet::CCTheming::itemIsStretchy(master);
    const platform::Value& items = (*master)["items"];
    if (!items.isArray()) return 0;
    for (const platform::Value& item : items.asArray()) {
        quillet::CCTheming::dimensionsFromItem(item);
        // Every item with a string id must be found again by itemForId in the same master
        // dictionary.
        if (item["id"].isString() && !quillet::CCTheming::itemForId(item["id"].asString(), master))
            std::abort();
    }
    return 0;
}
