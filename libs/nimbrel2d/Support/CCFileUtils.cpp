#include "libs/nimbrel2d/Support/CCFileUtils.h"

#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/Device.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/FileLocations.h"

namespace nimbrel2d {

namespace {
constexpr const char* kHDSuffix = "-hd";
constexpr const char* kIPadSuffix = "-ipad";

// A path cut where a variant suffix goes: folder + name, then the extension with its dot. Compressed
// containers keep their inner extension with them ("sheet" + ".pvr.ccz"); a name without an inner
// extension ("data.gz") just has ".gz".
struct NameParts {
    std::string stem;
    std::string extension;
};

std::string::size_type extensionDot(const std::string& path, std::string::size_type nameStart) {
    const auto dot = path.rfind('.');
    // A leading dot names a hidden file; it does not start an extension.
    return dot == std::string::npos || dot <= nameStart ? std::string::npos : dot;
}

NameParts splitName(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = extensionDot(path, nameStart);
    if (dot == std::string::npos) return {path, ""};
    const std::string extension = path.substr(dot + 1);
    if (extension == "ccz" || extension == "gz") {
        const auto inner = extensionDot(path.substr(0, dot), nameStart);
        if (inner != std::string::npos) dot = inner;
    }
    return {path.substr(0, dot), path.substr(dot)};
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The path itself when it already names that variant; the variant's path when such a file exists;
// "" otherwise.
std::string existingVariant(const std::string& path, const std::string& suffix) {
    const NameParts parts = splitName(path);
    if (endsWith(parts.stem, suffix)) return path;
    const std::string candidate = parts.stem + suffix + parts.extension;
    return platform::FileLocations::fileExists(candidate) ? candidate : "";
}
}  // namespace

std::string CCFileUtils::fullPathFromRelativePath(const std::string& relPath) {
    PF_ASSERT(!relPath.empty(), "CCFileUtils: Invalid path");
    std::string fullPath = relPath;
    if (relPath.front() != '/') {
        const auto slash = relPath.rfind('/');
        const std::string name = slash == std::string::npos ? relPath : relPath.substr(slash + 1);
        const std::string directory = slash == std::string::npos ? "" : relPath.substr(0, slash);
        const std::string found = platform::FileLocations::pathForResource(name, "", directory);
        if (!found.empty()) fullPath = found;
    }
    return getDoubleResolutionImage(fullPath);
}

std::string CCFileUtils::getDoubleResolutionImage(const std::string& path) {
    if (CC_CONTENT_SCALE_FACTOR() == 2) {
        std::string variant = existingVariant(path, kHDSuffix);
        if (!variant.empty()) return variant;
    }
    if (platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad) {
        std::string variant = existingVariant(path, kIPadSuffix);
        if (!variant.empty()) return variant;
    }
    return path;
}

std::string ccRemoveHDSuffixFromFile(const std::string& path) {
    if (CC_CONTENT_SCALE_FACTOR() != 2) return path;
    const NameParts parts = splitName(path);
    const std::string suffix = kHDSuffix;
    if (!endsWith(parts.stem, suffix)) return path;
    return parts.stem.substr(0, parts.stem.size() - suffix.size()) + parts.extension;
}

}  // namespace nimbrel2d
