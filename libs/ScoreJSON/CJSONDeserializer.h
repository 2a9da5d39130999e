#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace scorejson {

inline constexpr const char* kJSONDeserializerErrorDomain = "CJSONDeserializerErrorDomain";

/// Reads the JSON value at the start of the data; what follows it is not looked at. Errors go to
/// `error` (which may be null): empty data is code -1 of kJSONDeserializerErrorDomain, everything
/// else the scanner's.
class CJSONDeserializer {
public:
    /// The object at the start of the data.
    [[nodiscard]] std::optional<platform::ValueDictionary> deserializeAsDictionary(
        std::string data, std::optional<platform::Error>* error) const;
    /// Any value at the start of the data. Data that starts no value at all fails without an error.
    [[nodiscard]] std::optional<platform::Value> deserialize(std::string data,
                                                             std::optional<platform::Error>* error) const;
};

/// The JSON object at the start of the data, read by a new reader. Any other value fails like
/// deserializeAsDictionary, rather than passing for a dictionary.
[[nodiscard]] std::optional<platform::ValueDictionary> dictionaryWithJSONData(
    std::string data, std::optional<platform::Error>* error);

}  // namespace scorejson
