#pragma once

#include <string>

namespace platform {

/// Where the program's files are: the bundle folder (read-only resources) and the documents folder
/// (what the program writes). Both can be set by the program and by tests; unset, the bundle is the
/// "bundle" folder beside the executable (or $VANTORALS_BUNDLE) and the documents folder is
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
};

}  // namespace platform
