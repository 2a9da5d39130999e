#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

/// Reading and writing property lists, XML or binary. XML is read by a reader of our own that keeps
/// no recursion; binary lists are checked without recursion, then read by libplist; libplist writes
/// both forms.
class PropertyList {
public:
    enum class Format { Xml, Binary };

    /// Reads an XML or binary property list. Malformed input gives nullopt, with the reason in
    /// `error` when given; never a partial value. Refused as well: nesting deeper than 256 arrays and
    /// dictionaries, strings or keys that are not UTF-8 or hold a NUL (saving them would change them),
    /// and binary dictionary keys that are not strings.
    [[nodiscard]] static std::optional<Value> fromData(std::string_view bytes, std::string* error = nullptr);
    [[nodiscard]] static std::optional<Value> readFile(const std::string& path, std::string* error = nullptr);

    /// Serialises a value (XML keeps dates to the whole second, as the format does). A value that has no
    /// property-list form (a null anywhere, a date beyond the format's range) gives nullopt.
    [[nodiscard]] static std::optional<std::string> toData(const Value& value, Format format,
                                                           std::string* error = nullptr);
    /// Writes the whole file atomically; on failure an existing file is left as it was.
    [[nodiscard]] static bool writeFile(const Value& value, const std::string& path, Format format,
                                        std::string* error = nullptr);
};

}  // namespace platform
