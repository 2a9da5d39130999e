#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Quillet/core/json/QLJsonBase.h"
#include "Quillet/core/json/QLJsonParsing.h"

namespace quillet {

/// Reads JSON text into values: objects become dictionaries, arrays arrays, strings strings,
/// numbers exact decimals, true and false booleans and null the null value. Strict: no leading
/// '+' or '0', no trailing or missing commas, no raw control characters or invalid UTF-8 in
/// strings, nothing after the value. A failure gives nullopt and leaves the reasons in the trace.
/// One call at a time.
class QLJsonParser : public QLJsonBase, public QLJsonParsing {
public:
    /// Any single value, also a lone string, number, boolean or null.
    std::optional<platform::Value> fragmentWithString(std::optional<std::string_view> text);
    /// Only an object or an array (code 4 for another value).
    std::optional<platform::Value> objectWithString(std::optional<std::string_view> text) override;

private:
    bool atEnd() const { return cursor_ == end_; }
    void skipWhitespace();
    bool scanValue(platform::Value& value);
    bool scanRestOfArray(platform::Value& value);
    bool scanRestOfDictionary(platform::Value& value);
    /// What may follow an entry: a comma and another entry, the closing bracket, or the end of the
    /// text (which the container reports).
    bool scanSeparator(char closing, const char* trailingComma, const char* missingComma);
    /// A quoted string where an object key must stand.
    bool scanKey(std::string& key);
    bool scanRestOfString(std::string& text);
    bool scanEscape(std::string& text);
    bool scanUnicodeEscape(std::string& text);
    bool scanHexQuad(unsigned& quad);
    bool scanNumber(platform::Value& value);
    bool scanLiteral(std::string_view rest, platform::Value literal, const char* failure,
                     platform::Value& value);

    const char* cursor_ = nullptr;
    const char* end_ = nullptr;
};

}  // namespace quillet
