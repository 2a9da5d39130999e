/*
 * Holds the process's single theme: it chooses the current theme, unpacks a bundle archive into
 * the documents folder, and reads and caches the theme's skin descriptions. setCurrentTheme calls
 * isThemeAvailableLocally, which finds the folder through themePathWithDirectory; when the theme
 * is missing or stale, setCurrentTheme clears the theme root and calls unzipThemeToLocalStore.
 * Skin reads go from getSkinDescription through readThemeFile to the disk or to
 * readRemoteThemeFile. _masterDictionary points into _skinDescriptionCache, and _currentThemePath
 * caches a folder for one theme, so forgetThemeData and resetting the path must follow any change
 * of the files on disk.
 */
#include "Quillet/ui/theme/CCTheming.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/theme/CCThemeZip.h"
#include "Quillet/ui/theme/RemoteThemeFile.h"
#include "platform/app/Screen.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using platform::Value;

// The one instance behind sharedInstance() and releaseSharedInstance().
CCSharedInstance<CCTheming> shared;

constexpr const char* kErrorPrefix = "Quillet Error: ";
constexpr const char* kArchiveExtension = ".quillettheme";
constexpr const char* kSkinExtension = ".ctd";
constexpr const char* kMasterSkin = "master";

std::string joined(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    // Only a read error counts as failure; eof and failbit are the normal end of the copy.
    if (file.bad()) return std::nullopt;
    return text.str();
}

/// Entry names of a folder in name order, so the choice of the theme's folder is the same on every
/// file system.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The loop stops at the first error, so a missing or unreadable folder gives an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

CCTheming* CCTheming::sharedInstance() { return shared.get(); }

void CCTheming::releaseSharedInstance() { shared.release(); }

std::string CCTheming::themeRootPath() const {
    return joined(platform::FileLocations::documentsPath(), "quillet_themes");
}

std::optional<std::string> CCTheming::themePathWithDirectory(const std::string& theme) {
    if (_currentThemePath && _currentThemePathTheme == theme) return _currentThemePath;
    const std::string themeFolder = joined(themeRootPath(), theme);
    const std::vector<std::string> entries = folderEntries(themeFolder);
    std::optional<std::string> found;
    // Only a folder with one or two entries counts. Each entry other than "__MACOSX" overwrites
    // `found`, so {"MyTheme", "__MACOSX"} gives ".../MyTheme", and three entries give nullopt. The
    // entry may be a file; isThemeAvailableLocally checks for a directory.
    if (entries.size() == 1 || entries.size() == 2) {
        for (const auto& entry : entries)
            if (entry != "__MACOSX") found = joined(themeFolder, entry);
    }
    // A path that is not there yet is looked for again next time.
    if (found) {
        _currentThemePath = found;
        _currentThemePathTheme = theme;
    }
    return found;
}

std::optional<std::string> CCTheming::currentThemePath() { return themePathWithDirectory(_currentTheme); }

std::string CCTheming::archiveStampPath(const std::string& theme) const {
    return joined(themeRootPath(), theme + ".archive");
}

std::optional<std::string> CCTheming::archiveStamp(const std::string& theme) {
    const fs::path archive = joined(platform::FileLocations::bundlePath(), theme + kArchiveExtension);
    std::error_code sizeError, timeError;
    const auto size = fs::file_size(archive, sizeError);
    const auto time = fs::last_write_time(archive, timeError);
    if (sizeError || timeError) return std::nullopt;
    // For a 52341-byte archive this gives "52341 " followed by the clock's tick count, so a change
    // in either size or time gives a new stamp.
    return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

bool CCTheming::isThemeAvailableLocally(const std::string& theme) {
    const auto path = themePathWithDirectory(theme);
    std::error_code error;
    if (!path || !fs::is_directory(*path, error)) return false;
    // An archive that changed since it was unpacked is unpacked again; without one in the bundle
    // the unpacked theme stays.
    const std::optional<std::string> stamp = archiveStamp(theme);
    // With no stamp file, keptStamp stays empty and cannot match a real stamp, so the theme is
    // unpacked again.
    std::ifstream kept(archiveStampPath(theme));
    std::string keptStamp;
    std::getline(kept, keptStamp);
    return !stamp || keptStamp == *stamp;
}

void CCTheming::deleteFilesInFolder(const std::string& path) {
    std::error_code error;
    // The error_code overload keeps a missing folder or a failed removal silent.
    fs::remove_all(path, error);
}

void CCTheming::forgetThemeData() {
    _skinDescriptionCache.clear();
    // Cleared together with the cache because it points into it.
    _masterDictionary = nullptr;
    _themeCapsCache.reset();
}

std::string CCTheming::setCurrentTheme(const std::string& name) {
    if (name.starts_with("http://")) {
        // Nothing is unpacked; readThemeFile reads every file of this theme through
        // readRemoteThemeFile.
        _currentThemeIsHttp = true;
    } else {
        if (!isThemeAvailableLocally(name)) {
            // Only one theme is kept on disk.
            deleteFilesInFolder(themeRootPath());
            std::optional<platform::Error> error;
            if (!unzipThemeToLocalStore(name, error)) {
                platform::logMessage(
                    "%s Unable to get data for theme '%s' - %s %s", kErrorPrefix, name.c_str(),
                    error->description().c_str(),
                    joined(platform::FileLocations::bundlePath(), name + kArchiveExtension).c_str());
                return _currentTheme;
            }
            // The folder is new, so even when the name matches _currentTheme the cached path and
            // parsed data are dropped.
            _currentThemePath.reset();
            forgetThemeData();
        }
        _currentThemeIsHttp = false;
    }
    if (name != _currentTheme) forgetThemeData();
    _currentTheme = name;
    return _currentTheme;
}

bool CCTheming::unzipThemeToLocalStore(const std::string& theme, std::optional<platform::Error>& error) {
    const std::string archive = joined(platform::FileLocations::bundlePath(), theme + kArchiveExtension);
    // Every failure below goes through here, so `error` is always set when this returns false.
    const auto fail = [&](const char* text) {
        error.emplace(kQuilletErrorDomain, 1, text);
        return false;
    };
    if (!platform::FileLocations::fileExists(archive)) return fail("Unable to find theme file");
    platform::Ref<CCThemeZip> zip = platform::makeRef<CCThemeZip>();
    if (!zip->UnzipOpenFile(archive)) return fail("Unable to open theme file");

    // Unpacked beside the theme folder and moved into place whole, so an unpacking cut short is
    // never taken for the theme at the next start.
    const std::string themeFolder = joined(themeRootPath(), theme);
    const std::string unpacking = themeFolder + ".unpacking";
    // Removes staging left behind by an interrupted run before unpacking into it.
    deleteFilesInFolder(unpacking);
    std::error_code fsError;
    fs::create_directories(unpacking, fsError);
    // UnzipCloseFile runs only when every entry was unpacked, and both must succeed.
    const bool unpacked = zip->UnzipFileTo(unpacking, true) && zip->UnzipCloseFile();
    if (unpacked) {
        deleteFilesInFolder(themeFolder);
        fs::rename(unpacking, themeFolder, fsError);
    }
    if (unpacked && !fsError) {
        // The stamp is written only after the folder is in place. A failed unpack, or a failed
        // stamp write, leaves no matching stamp, so the theme is unpacked again next time.
        if (const std::optional<std::string> stamp = archiveStamp(theme))
            (void)platform::writeFileAtomically(archiveStampPath(theme), *stamp);  // unpacked again next time
    }
    if (!unpacked || fsError) {
        // On any failure the staging folder is removed, so it never builds up.
        deleteFilesInFolder(unpacking);
        return fail("Unable to unzip theme file");
    }
    return true;
}

bool CCTheming::validateTheme(std::optional<platform::Error>& error) {
    if (_currentTheme.empty()) {
        error.emplace(kQuilletThemeErrorDomain, 2, "The theme is not setup");
        return false;
    }
    // This may read and parse master.ctd on first use.
    const Value* master = getMasterDictionary();
    if (!master || master->asDictionary().size() == 0) {
        error.emplace(kQuilletThemeErrorDomain, 1, "The theme master dictionary data is missing");
        return false;
    }
    return true;
}

bool CCTheming::validateTheme(const std::string&, std::string& error) {
    std::optional<platform::Error> themeError;
    if (validateTheme(themeError)) return true;
    // A false result from the other overload always sets themeError, so it can be dereferenced
    // here.
    error = themeError->text();
    return false;
}

bool CCTheming::deviceIsDoubleResolution() {
    // 0 means not yet asked. Only a scale of exactly 2.0 is stored as 2; any other scale, 3.0
    // included, is stored as 1.
    if (_deviceIsDoubleResolution == 0) _deviceIsDoubleResolution = platform::Screen::scale() == 2.0f ? 2 : 1;
    return _deviceIsDoubleResolution == 2;
}

std::optional<std::string> CCTheming::readThemeFile(const std::string& relativePath, std::string& source) {
    // Skin and image names come from the service's screens: none may reach outside the theme.
    if (!isSafeEntryName(relativePath)) {
        // The rejected name becomes the source so the caller's log shows it.
        source = relativePath;
        return std::nullopt;
    }
    if (_currentThemeIsHttp) {
        source = _currentTheme + "/" + relativePath;
        return readRemoteThemeFile(source);
    }
    const auto folder = currentThemePath();
    // The source is set before the check so logs have a path; without a folder, "master.ctd"
    // becomes "/master.ctd".
    source = joined(folder.value_or(""), relativePath);
    if (!folder) return std::nullopt;
    return readFile(source);
}

const Value* CCTheming::getSkinDescription(const std::string& skin, bool reportErrors) {
    if (_currentTheme.empty()) return nullptr;
    // std::map nodes do not move on insertion, so the pointers handed out stay valid until
    // forgetThemeData clears the cache.
    if (auto cached = _skinDescriptionCache.find(skin); cached != _skinDescriptionCache.end())
        return &cached->second;
    std::string source;
    const auto text = readThemeFile(skin + kSkinExtension, source);
    if (!text) {
        // Failures are not cached, so a missing skin is read again on every call.
        if (reportErrors)
            platform::logMessage("%s [CCTheming] no theme data for path %s", kErrorPrefix, source.c_str());
        return nullptr;
    }
    auto parsed = JSONValue(*text);
    // Parse and shape failures are logged even when reportErrors is false.
    if (!parsed || !parsed->isDictionary()) {
        platform::logMessage("%s [CCTheming] Unable to decode JSON data from %s\n%s", kErrorPrefix,
                             skin.c_str(), parsed ? "not a dictionary" : "not JSON");
        return nullptr;
    }
    return &_skinDescriptionCache.insert_or_assign(skin, std::move(*parsed)).first->second;
}

const Value* CCTheming::getMasterDictionary() {
    // A null result is not kept, so a missing master is looked up again on every call.
    if (!_masterDictionary) _masterDictionary = getSkinDescription(kMasterSkin);
    return _masterDictionary;
}

const Value* CCTheming::itemForId(const std::string& itemId, const Value* skin) {
    if (!skin) return nullptr;
    const Value& items = (*skin)["items"];
    if (!items.isArray()) return nullptr;
    for (const Value& item : items.asArray()) {
        const Value& id = item["id"];
        // The first item whose string id matches wins; items without a string id are skipped.
        if (id.isString() && id.asString() == itemId) return &item;
    }
    return nullptr;
}

bool CCTheming::itemIsStretchy(const Value* skin) {
    if (!skin || !(*skin)["items"].isArray()) return false;
    const auto& items = (*skin)["items"].asArray();
    return std::any_of(items.begin(), items.end(), [](const Value& item) {
        return item["type"].isString() && item["type"].asString() == "stretchytext";
    });
}

platform::CGRect CCTheming::dimensionsFromItem(const Value& item) {
    // A missing or non-numeric x or y becomes infinity and w or h becomes 0, so {"x":10,"w":50}
    // gives (10, inf, 50, 0). Infinity keeps an absent position apart from a real 0.
    const auto component = [&](const char* key, float absent) {
        const Value& value = item[key];
        return value.isNumber() ? value.floatValue() : absent;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    return platform::CGRectMake(component("x", infinity), component("y", infinity), component("w", 0),
                                component("h", 0));
}

}  // namespace quillet
