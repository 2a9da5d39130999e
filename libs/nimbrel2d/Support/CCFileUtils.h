#pragma once

#include <string>

namespace nimbrel2d {

/// Turns resource names into bundle paths, choosing the device's variant of a file by the suffix
/// before its extension: "-hd" on a screen of content scale 2, "-ipad" on a tablet.
class CCFileUtils {
public:
    /// An absolute path is kept; a relative one is looked up in the bundle (its last component as the
    /// resource name, the rest as the folder) and kept as given when the bundle has no such file.
    /// The result then goes through getDoubleResolutionImage. An empty path fails the assertion
    /// "CCFileUtils: Invalid path".
    static std::string fullPathFromRelativePath(const std::string& relPath);

    /// The existing "-hd" variant of path at scale 2, else the existing "-ipad" variant on a tablet,
    /// else path. A compressed "name.pvr.ccz" or "name.pvr.gz" gets the suffix before ".pvr".
    static std::string getDoubleResolutionImage(const std::string& path);
};

/// At content scale 2, the path without the "-hd" that ends its file name before the extension (the
/// texture cache keys "-hd" files under their plain names); otherwise the path unchanged.
std::string ccRemoveHDSuffixFromFile(const std::string& path);

}  // namespace nimbrel2d
