/*
 * Resolves the program's folders in a fixed order: an override set through a setter, then an
 * environment variable, then a default. Overrides live in statics guarded by one mutex. The
 * shipped bundle is located on first use and kept for the rest of the run. Resource lookups join
 * names under the bundle folder and keep only paths that are existing regular files.
 */
#include "platform/foundation/FileLocations.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace fs = std::filesystem;

namespace {
// Guards the three override strings. An empty override means unset.
std::mutex locationsMutex;
std::string bundleOverride;
std::string documentsOverride;
std::string preferencesOverride;

// An unset variable gives "", which callers treat the same as an empty value.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string executableFolder() {
    std::error_code error;
    // Reads the Linux /proc link to the running executable. If it cannot be read, the current
    // working directory stands in for the executable's folder.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path().string() : executable.parent_path().string();
}
}  // namespace

std::string FileLocations::bundlePath() {
    {
        std::lock_guard lock(locationsMutex);
        // The lock covers only the override check, so the environment and filesystem lookups below
        // run without it. Setting "" restores the default lookup.
        if (!bundleOverride.empty()) return bundleOverride;
    }
    const std::string fromEnvironment = environment("VANTORALS_BUNDLE");
    if (!fromEnvironment.empty()) return fromEnvironment;
    // Looked for once: every resource lookup asks for the bundle, and where the program stands
    // does not change while it runs.
    static const std::string shipped = shippedFile("bundle", "share/vantorals/bundle");
    // Function-local static initialization is thread-safe, so concurrent first calls search only
    // once.
    return shipped;
}

std::string FileLocations::shippedFile(const std::string& besideExecutable, const std::string& underPrefix,
                                       const std::string& built) {
    const fs::path folder = executableFolder();
    const fs::path beside = folder / besideExecutable;
    std::error_code error;
    // Tried in order: beside the executable, under the install prefix, then the built path. An
    // empty built path is skipped, and an error while checking counts as not found.
    for (const fs::path& candidate : {beside, folder.parent_path() / underPrefix, fs::path(built)}) {
        if (!candidate.empty() && fs::exists(candidate, error)) return candidate.string();
    }
    // When nothing exists, the path beside the executable is returned, so callers still get a
    // usable location.
    return built.empty() ? beside.string() : built;
}

void FileLocations::setBundlePath(const std::string& path) {
    std::lock_guard lock(locationsMutex);
    bundleOverride = path;
}

std::string FileLocations::documentsPath() {
    {
        std::lock_guard lock(locationsMutex);
        if (!documentsOverride.empty()) return documentsOverride;
    }
    const std::string fromEnvironment = environment("VANTORALS_DOCUMENTS");
    if (!fromEnvironment.empty()) return fromEnvironment;
    std::string dataHome = environment("XDG_DATA_HOME");
    // With HOME unset too, the path becomes "/.local/share".
    if (dataHome.empty()) dataHome = environment("HOME") + "/.local/share";
    return dataHome + "/vantorals";
}

void FileLocations::setDocumentsPath(const std::string& path) {
    std::lock_guard lock(locationsMutex);
    documentsOverride = path;
}

std::string FileLocations::preferencesPath() {
    {
        std::lock_guard lock(locationsMutex);
        if (!preferencesOverride.empty()) return preferencesOverride;
    }
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.empty()) configHome = environment("HOME") + "/.config";
    return configHome + "/vantorals/preferences.plist";
}

void FileLocations::setPreferencesPath(const std::string& path) {
    std::lock_guard lock(locationsMutex);
    preferencesOverride = path;
}

std::string FileLocations::pathForResource(const std::string& name, const std::string& type,
                                           const std::string& directory) {
    // An empty name would resolve to a folder instead of a file, so it is refused early.
    if (name.empty()) return "";
    fs::path path = fs::path(bundlePath());
    if (!directory.empty()) path /= directory;
    path /= type.empty() ? name : name + "." + type;
    std::error_code error;
    // The error_code form means a failed check yields "" rather than throwing.
    return fs::is_regular_file(path, error) ? path.string() : "";
}

bool FileLocations::fileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

}  // namespace platform
