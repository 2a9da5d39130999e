#pragma once

#include <string>

namespace nimbrelsound {

class CDUtilities {
public:
    /// An absolute path as it is; otherwise the bundle's file of that name (its last component, in
    /// the folder its other components name), or the path as given when the bundle has none.
    static std::string fullPathFromRelativePath(const std::string& path);
};

}  // namespace nimbrelsound
