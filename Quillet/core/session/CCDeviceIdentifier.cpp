/*
 * Gives the device a stable identifier. It reads a UUID from a file in a folder; when the file is
 * absent, unreadable or malformed, it makes a random one and writes it back atomically. Unusable
 * content is first copied aside so it is not lost. If that copy fails, the file is left as it is
 * and the new identifier serves only this run.
 */
#include "Quillet/core/session/CCDeviceIdentifier.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include "platform/bytes/Hex.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SavedFile.h"
#include "platform/foundation/UnreadableCopy.h"

namespace quillet {
namespace {

constexpr const char* kDeviceIdentifierFileName = "DeviceIdentifier";

bool isDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

/// A random (version 4) UUID.
std::string madeIdentifier() {
    std::random_device source;
    unsigned char bytes[16];
    // random_device yields unsigned ints; only the low byte of each is kept.
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(source());
    // Sets the version nibble to 4 and the variant bits to binary 10, the marks of a random UUID.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        platform::bytes::appendHexByte(text, bytes[i], platform::bytes::HexCase::Upper);
    }
    return text;
}

}  // namespace

bool CCDeviceIdentifier::isWellFormed(const std::string& text) {
    // 36 is 32 hex digits plus 4 dashes; lower-case digits are rejected, since only upper case is
    // ever written.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool ok = isDashPosition(i) ? c == '-' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
        if (!ok) return false;
    }
    return true;
}

std::string CCDeviceIdentifier::deviceIdentifier() {
    return deviceIdentifierInFolder(platform::FileLocations::documentsPath());
}

std::string CCDeviceIdentifier::deviceIdentifierInFolder(const std::string& folder) {
    const std::string path = folder + "/" + kDeviceIdentifierFileName;
    std::error_code missing;
    // symlink_status does not follow links, so a dangling link still counts as saved; passing the
    // error code keeps a failing check from throwing.
    const bool saved = std::filesystem::exists(std::filesystem::symlink_status(path, missing));
    // Nullopt for a file that cannot be read (a FIFO, a device, one past the limit) too.
    const std::optional<std::string> kept =
        saved ? platform::readSavedFile(path, platform::savedFileLimit::kIdentifier) : std::nullopt;
    if (kept && isWellFormed(*kept)) return *kept;
    const std::string made = madeIdentifier();
    std::string copy, error;
    // An empty file holds nothing to keep.
    if (saved && !(kept && kept->empty())) {
        if (!platform::keepUnreadableCopy(path, &copy, &error)) {
            platform::logMessage(
                "Quillet: the unreadable device identifier in %s is left as it is, as no copy "
                "of it could be kept (%s); a new one serves this run",
                path.c_str(), error.c_str());
            return made;
        }
        platform::logMessage("Quillet: replacing the unreadable device identifier in %s, kept as %s",
                             path.c_str(), copy.c_str());
    }
    if (!platform::writeFileAtomically(path, made, &error))
        platform::logMessage("Quillet: could not keep the device identifier in %s: %s", path.c_str(),
                             error.c_str());
    return made;
}

}  // namespace quillet
