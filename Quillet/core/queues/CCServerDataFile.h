#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Quillet/core/server/CCAbstractServerData.h"
#include "platform/foundation/UnreadableCopy.h"

namespace quillet {

using CCServerDataList = std::vector<platform::Ref<CCAbstractServerData>>;

/// How long a queue waits after asking for a save before writing, so that changes close together
/// make one write.
inline constexpr double kQueueSaveDelaySeconds = 3.0;

/// A queue's file in the documents folder: a keyed archive whose root is an array of server data,
/// each object in its archive form.
class CCServerDataFile {
public:
    /// The documents folder's file of that name.
    explicit CCServerDataFile(const std::string& name);

    const std::string& path() const { return path_; }

    /// What the file holds; nullopt when there is no file. A file that cannot be read is copied aside
    /// and logged, and reads as empty; no write replaces it while no copy could be made. Objects
    /// without a URL (entries that could not be rebuilt) are left out, as nothing could send or
    /// find them.
    std::optional<CCServerDataList> read();
    /// The objects of an archive's bytes; nullopt, with the reason, when the bytes are not an
    /// archive of an array of server data.
    [[nodiscard]] static std::optional<CCServerDataList> objectsFromArchive(std::string_view archive,
                                                                            std::string& reason);

    /// The archive of the objects, to be written by another thread while the main thread goes on
    /// changing them; nullopt (logged) when they cannot be archived.
    [[nodiscard]] std::optional<std::string> snapshot(const CCServerDataList& objects) const;
    /// Writes an archive whole or not at all; false (logged) on failure.
    bool write(const std::string& archive);

private:
    std::string path_;
    platform::UnreadableFileGuard unreadableFile_;
};

}  // namespace quillet
