#pragma once

#include <filesystem>
#include <string>

namespace e2e {

/// Fills `folder` as the game's bundle: the built bundle's files, linked, but for its own
/// configuration, which names the fake service's identity ("APP1", "KEY1"), its base URL and the
/// theme (a URL, or the name of a theme the bundle ships).
void writeSocialBundle(const std::filesystem::path& folder, const std::string& serviceURL,
                       const std::string& themeURL);

}  // namespace e2e
