#pragma once

#include <string>

namespace platform {

/// Where the program's files are: the bundle folder (read-only resources) and the documents folder
/// (what the program writes). Both can be set by the program and by tests; unset, the bundle is
/// $VANTORALS_BUNDLE, else the one the program ships (shippedFile: "bundle" beside the executable,
/// or "share/vantorals/bundle" under its install prefix), and the documents folder is
/// $XDG_DATA_HOME/vantorals (default ~/.local/share/vantorals, or $VANTORALS_DOCUMENTS). The user's
/// preferences file is $XDG_CONFIG_HOME/vantorals/preferences.plist (default under ~/.config).
/// Threads: every call is safe from any thread.
class FileLocations {
public:
    static std::string bundlePath();
    static void setBundlePath(const std::string& path);
    static std::string documentsPath();
    static void setDocumentsPath(const std::string& path);
    static std::string preferencesPath();
    static void setPreferencesPath(const std::string& path);

    /// The bundle's file for a resource name, of an optional type (extension) in an optional
    /// sub-folder, or "" when there is no such regular file.
    static std::string pathForResource(const std::string& name, const std::string& type = "",
                                       const std::string& directory = "");
    static bool fileExists(const std::string& path);

    /// A file (or folder) the program ships, found where its executable stands: `besideExecutable`
    /// from the executable's folder, as a build folder (or a copy of it) lays it out, else
    /// `underPrefix` from the folder above it, as an install prefix lays it out (bin/ beside lib/,
    /// libexec/ and share/), else `built` (the build folder's own path, for the programs that stand
    /// deeper in it, such as the tests). The first of them that exists; when none does, `built`, or
    /// the path beside the executable without it.
    static std::string shippedFile(const std::string& besideExecutable, const std::string& underPrefix,
                                   const std::string& built = "");
};

}  // namespace platform
