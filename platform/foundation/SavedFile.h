#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

/// The most a saved file or cache entry of each kind is read at: a few MiB, far above what the
/// program writes there. A larger file is unreadable, as a broken one is, and kept aside.
namespace savedFileLimit {
inline constexpr std::size_t kMiB = std::size_t(1) << 20;
/// Preferences, the cookie store and Game Center's state.
inline constexpr std::size_t kSettings = 4 * kMiB;
/// The social library's data store and its queue files, which hold requests not yet sent.
inline constexpr std::size_t kQueues = 8 * kMiB;
/// The store's unfinished transactions and the saved credentials.
inline constexpr std::size_t kRecords = kMiB;
/// The device identifier: one line.
inline constexpr std::size_t kIdentifier = 4096;
/// The largest of the saved files' limits above.
inline constexpr std::size_t kLargest = kQueues;
/// A cached answer's headers.
inline constexpr std::size_t kCachedHeaders = kMiB;
/// A cached answer's body (pictures, theme archives).
inline constexpr std::size_t kCachedBody = 16 * kMiB;
}  // namespace savedFileLimit

/// The bytes of the saved file at `path`, read only when it is a regular file (a link to one counts)
/// of at most `limit` bytes. Anything else answers nullopt with the reason, without a byte read:
/// a FIFO (which is never waited on), a device, a folder, a larger file; as does a file that cannot
/// be opened.
[[nodiscard]] std::optional<std::string> readSavedFile(const std::string& path, std::size_t limit,
                                                       std::string* error = nullptr);
/// The property list a saved file holds, read as readSavedFile reads it.
[[nodiscard]] std::optional<Value> readSavedPropertyList(const std::string& path, std::size_t limit,
                                                         std::string* error = nullptr);

}  // namespace platform
