/*
 * Logs a state file that cannot be read and has its guard keep a copy, or asks the guard whether a
 * write may replace the file; in both cases any note the guard returns is logged too.
 */
#include "Quillet/core/store/UnreadableFile.h"

#include "platform/foundation/Log.h"

namespace quillet {

void keepUnreadableFileAside(platform::UnreadableFileGuard& file, const char* what,
                             const std::string& reason) {
    platform::logMessage("Quillet Error: %s %s cannot be read (%s); starting empty", what,
                         file.path().c_str(), reason.c_str());
    std::string note;
    (void)file.found(&note);  // without a copy, the next write tries again
    if (!note.empty()) platform::logMessage("Quillet Error: %s %s", what, note.c_str());
}

bool mayWriteOver(platform::UnreadableFileGuard& file, const char* what) {
    std::string note;
    const bool clear = file.clearToWrite(&note);
    if (!note.empty()) platform::logMessage("Quillet Error: %s %s", what, note.c_str());
    return clear;
}

}  // namespace quillet
