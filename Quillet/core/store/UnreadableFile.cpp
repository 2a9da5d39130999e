#include "Quillet/core/store/UnreadableFile.h"

#include <filesystem>

#include "platform/foundation/Log.h"

namespace quillet {

void keepUnreadableFileAside(const std::string& path, const char* what, const std::string& reason) {
    const std::string kept = path + ".unreadable";
    std::error_code renameError;
    std::filesystem::rename(path, kept, renameError);
    platform::logMessage("Quillet Error: %s %s cannot be read (%s); %s, starting empty", what, path.c_str(),
                         reason.c_str(),
                         renameError ? ("it could not be moved aside: " + renameError.message()).c_str()
                                     : ("kept as " + kept).c_str());
}

}  // namespace quillet
