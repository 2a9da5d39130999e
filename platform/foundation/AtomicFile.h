#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Writes a whole file or nothing: the bytes go to a temporary file beside the target, are flushed
/// to disk and then renamed over it, so a reader never sees a half-written file. Missing parent
/// folders are created. On failure the old file is untouched, `error` (if given) says why and the
/// result is false. The file gets the permission bits `mode` (0600 for secrets).
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view bytes,
                                       std::string* error = nullptr, unsigned mode = 0644);

}  // namespace platform
