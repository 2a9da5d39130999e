#pragma once

#include <string>

#include "platform/foundation/UnreadableCopy.h"

namespace quillet {

/// A state file found unreadable: logs "<what> <path> cannot be read (<reason>)", keeps a copy of
/// it (platform::UnreadableFileGuard::found) and logs where; the store then starts empty.
void keepUnreadableFileAside(platform::UnreadableFileGuard& file, const char* what,
                             const std::string& reason);
/// Whether a write may replace the state file (platform::UnreadableFileGuard::clearToWrite); what
/// was done, or why not, is logged.
[[nodiscard]] bool mayWriteOver(platform::UnreadableFileGuard& file, const char* what);

}  // namespace quillet
