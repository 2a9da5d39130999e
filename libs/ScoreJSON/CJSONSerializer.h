#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace scorejson {

/// Writes values as JSON text without white space. Dictionaries keep their own order; data is
/// written as the UTF-8 text it holds. What JSON cannot say throws an exception named
/// "NSGenericException": a date, data that is not UTF-8, a number that is not finite.
class CJSONSerializer {
public:
    std::string serializeObject(const platform::Value& object) const;
    std::string serializeNull() const { return "null"; }
    /// Booleans as true and false, other numbers as their shortest decimal text.
    std::string serializeNumber(const platform::Value& number) const;
    /// The text in double quotes, with backslash, double quote and slash escaped, and every
    /// control character as its short escape or as \u and four hexadecimal digits.
    std::string serializeString(std::string_view text) const;
    std::string serializeArray(const platform::Value::Array& array) const;
    std::string serializeDictionary(const platform::ValueDictionary& dictionary) const;
};

}  // namespace scorejson
