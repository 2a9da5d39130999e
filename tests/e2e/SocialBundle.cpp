/*
 * Makes a game bundle in a folder. Each entry of the built bundle is linked in, except its
 * configuration plist, which is written fresh to name the fake service's identity, base URL and
 * theme.
 */
#include "tests/e2e/SocialBundle.h"

#include <fstream>

#include "tests/support/BuildPaths.h"

namespace e2e {

namespace fs = std::filesystem;

void writeSocialBundle(const fs::path& folder, const std::string& serviceURL, const std::string& themeURL) {
    for (const auto& entry : fs::directory_iterator(testsupport::bundleFolder())) {
        // The built plist is left unlinked so the written one takes its name. create_symlink
        // throws if a path already exists.
        if (entry.path().filename() != "VantoralsConfiguration.plist")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    // Both URLs are pasted into the XML as they are, without escaping.
    std::ofstream(folder / "VantoralsConfiguration.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>AppID</key><string>APP1</string>
	<key>SecretKey</key><string>KEY1</string>
	<key>Theme</key><string>)" + themeURL + R"(</string>
	<key>GiftIDPhone</key><string>1</string>
	<key>GiftIDTablet</key><string>2</string>
	<key>ServiceBaseURL</key><string>)" + serviceURL + R"(</string>
</dict>
</plist>
)";
}

}  // namespace e2e
