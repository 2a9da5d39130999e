#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Whether a binary property list can be handed to libplist, which parses recursively, copies shared
/// objects, cuts strings at a NUL and aborts the process on a dictionary key holding one. Checked
/// without recursion: the structure can be followed (offsets inside the file, no cycles), arrays and
/// dictionaries nest at most `limit` levels, shared objects do not expand into far more nodes than
/// the file holds references, every dictionary key is a string, and no string holds a NUL. On refusal,
/// `reason` (when given) says why.
[[nodiscard]] bool binaryPropertyListSafe(std::string_view bytes, std::size_t limit,
                                          std::string* reason = nullptr);

}  // namespace platform
