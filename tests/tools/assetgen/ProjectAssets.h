#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "tools/assetgen/Manifest.h"

namespace assettests {

/// The project's own manifests and the bundle the build made from them.
inline const std::filesystem::path kSourceDir = VANTORALS_SOURCE_DIR;
inline const std::filesystem::path kBundleDir = VANTORALS_BUNDLE_DIR;

inline const assetgen::Manifest& projectManifest() {
    static const auto manifest = assetgen::Manifest::load(kSourceDir / "assets");
    return manifest;
}

/// Every name a resource can be asked for by: the bundle's files and the sheets' frames.
inline const std::set<std::string>& resourceNames() {
    static const auto names = [] {
        std::set<std::string> all;
        for (const auto& name : projectManifest().fileNames()) all.insert(name);
        for (const auto& name : projectManifest().frameNames()) all.insert(name);
        return all;
    }();
    return names;
}

}  // namespace assettests
