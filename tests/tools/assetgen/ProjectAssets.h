#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioFile.h"
#include "tests/support/BuildPaths.h"
#include "tools/assetgen/Manifest.h"

namespace assettests {

/// The project's own manifests and the bundle the build made from them.
inline const std::filesystem::path kSourceDir = testsupport::sourceFolder();
inline const std::filesystem::path kBundleDir = testsupport::bundleFolder();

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

/// A bundle sound decoded through the game's own audio reader (mono, 16 bits); empty when it
/// cannot be read.
inline std::vector<std::int16_t> decoded(const std::string& name) {
    const auto file = platform::AudioFile::open(kBundleDir / name);
    if (!file) return {};
    std::vector<std::int16_t> samples(std::size_t(file->lengthInFrames()) * file->format().channels);
    file->readFrames16(samples.data(), file->lengthInFrames());
    return samples;
}

}  // namespace assettests
