#pragma once

#include <string>

namespace platform {

/// The policy for a saved file that cannot be read: before anything writes over it, it is copied
/// beside itself as "<path>.unreadable-<UTC date and time>" ("-2", "-3"... when that name is taken),
/// so what it held is never lost. True when the copy was made (its path in `copy`) or the file is no
/// longer there (`copy` empty); false with the reason in `error` when no copy could be made, and then
/// nothing may write over the file.
[[nodiscard]] bool keepUnreadableCopy(const std::string& path, std::string* copy, std::string* error);

}  // namespace platform
