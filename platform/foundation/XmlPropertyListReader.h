#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

/// Reads an XML property list with an explicit stack instead of recursion, so no document can
/// overflow the thread's stack whatever its quoting, comments, CDATA sections or DOCTYPE. Refused,
/// with the reason in `error`: arrays and dictionaries nested deeper than `maxNesting`, text that
/// is not UTF-8 or holds a NUL (the binary form preferences and archives are saved in could not keep
/// it), elements a property list does not have, and values that do not parse.
[[nodiscard]] std::optional<Value> readXmlPropertyList(std::string_view text, std::size_t maxNesting,
                                                       std::string* error);

}  // namespace platform
