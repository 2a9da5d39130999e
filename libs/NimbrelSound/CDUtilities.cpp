/*
 * Resolves a relative path through the bundle by splitting it at the last slash. Example:
 * sfx/boom.wav looks up boom.wav in folder sfx; an empty lookup returns the input.
 */
#include "libs/NimbrelSound/CDUtilities.h"

#include "platform/foundation/FileLocations.h"

namespace nimbrelsound {

std::string CDUtilities::fullPathFromRelativePath(const std::string& path) {
    if (path.starts_with('/')) return path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string found = platform::FileLocations::pathForResource(name, "", directory);
    return found.empty() ? path : found;
}

}  // namespace nimbrelsound
