/*
 * Reads and writes a keyed archive of server data at a fixed path in the documents folder. A
 * missing file reads as nullopt. Bytes that cannot be read or decoded read as an empty list, and
 * the file is set aside through the unreadable-file guard. Decoding lives in the static
 * objectsFromArchive, so it needs no instance. snapshot builds the bytes on the caller's thread
 * and write only puts them in place, so the two steps can run on different threads.
 */
#include "Quillet/core/queues/CCServerDataFile.h"

#include <filesystem>
#include <mutex>

#include "Quillet/core/store/UnreadableFile.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SavedFile.h"

namespace quillet {

namespace {
/// The key the array is archived under, as the platform archives a root object.
constexpr const char* kRootKey = "root";
}  // namespace

CCServerDataFile::CCServerDataFile(const std::string& name)
    : path_((std::filesystem::path(platform::FileLocations::documentsPath()) / name).string()),
      unreadableFile_(path_) {}

std::optional<CCServerDataList> CCServerDataFile::read() {
    // A failed existence check leaves the error here and makes exists return false, so it reads as
    // no file.
    std::error_code ignored;
    if (!std::filesystem::exists(path_, ignored)) return std::nullopt;
    std::string reason;
    if (const std::optional<std::string> bytes =
            platform::readSavedFile(path_, platform::savedFileLimit::kQueues, &reason)) {
        if (std::optional<CCServerDataList> objects = objectsFromArchive(*bytes, reason)) return objects;
    }
    // Both a failed read and a failed decode reach this line; reason holds whatever the failing
    // step wrote.
    keepUnreadableFileAside(unreadableFile_, "the queue file", reason);
    return CCServerDataList{};
}

std::optional<CCServerDataList> CCServerDataFile::objectsFromArchive(std::string_view archive,
                                                                     std::string& reason) {
    // Archive classes must be registered before any decode; call_once does this exactly once per
    // process, even when reads start on several threads.
    static std::once_flag registered;
    std::call_once(registered, [] { CCAbstractServerData::registerArchiveClasses(); });
    std::optional<platform::KeyedUnarchiver> decoder = platform::KeyedUnarchiver::fromData(archive, &reason);
    if (!decoder) return std::nullopt;
    CCServerDataList objects = decoder->decodeObjects<CCAbstractServerData>(kRootKey);
    // A missing root key or any decoder failure rejects the whole archive, so a half-decoded list
    // is never returned.
    if (!decoder->containsKey(kRootKey) || decoder->failed()) {
        reason = decoder->failed() ? decoder->error() : "no array in the archive";
        return std::nullopt;
    }
    std::erase_if(objects, [](const auto& object) { return !object->_url; });
    return objects;
}

std::optional<std::string> CCServerDataFile::snapshot(const CCServerDataList& objects) const {
    std::vector<const platform::Coding*> coded(objects.begin(), objects.end());
    platform::KeyedArchiver archiver;
    archiver.encodeObjects(kRootKey, coded);
    std::string error;
    std::optional<std::string> archive = archiver.encodedData(&error);
    if (!archive)
        platform::logMessage("Quillet Error: the queue for %s cannot be archived (%s)", path_.c_str(),
                             error.c_str());
    return archive;
}

bool CCServerDataFile::write(const std::string& archive) {
    // When the guard refuses, this returns false with nothing logged here, and the file is left as
    // it is.
    if (!mayWriteOver(unreadableFile_, "the queue file")) return false;
    std::string error;
    if (platform::writeFileAtomically(path_, archive, &error)) return true;
    platform::logMessage("Quillet Error: the queue file %s was not written (%s)", path_.c_str(),
                         error.c_str());
    return false;
}

}  // namespace quillet
