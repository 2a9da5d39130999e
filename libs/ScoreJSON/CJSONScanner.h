#pragma once

#include <optional>
#include <string>

#include "libs/ScoreJSON/CDataScanner.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace scorejson {

inline constexpr const char* kJSONScannerErrorDomain = "CJSONScannerErrorDomain";

/// Reads JSON values from the data, one construct per call. Objects become dictionaries, arrays
/// arrays, strings strings, every number a real, true and false booleans and null the null value.
/// A failed read leaves the scan location where the construct began and, when it has one, sets
/// `error` (which may be null).
class CJSONScanner : public CDataScanner {
public:
    /// Arrays and objects nested deeper than this fail, so hostile input cannot exhaust the stack.
    static constexpr int kMaximumNesting = 512;

    CJSONScanner() = default;
    explicit CJSONScanner(std::string data);

    /// Data in UTF-16 or UTF-32 (either byte order, told apart by its first four bytes) is
    /// scanned as UTF-8; data that does not decode in its encoding is scanned as empty.
    void setData(std::string data) override;

    /// Any value, after white space. A byte that starts no value fails without an error.
    [[nodiscard]] bool scanJSONObject(platform::Value* out, std::optional<platform::Error>* error);
    [[nodiscard]] bool scanJSONDictionary(platform::Value* out, std::optional<platform::Error>* error);
    [[nodiscard]] bool scanJSONArray(platform::Value* out, std::optional<platform::Error>* error);
    /// A double-quoted string with its escapes decoded; text that is not UTF-8 fails.
    [[nodiscard]] bool scanJSONStringConstant(std::string* out, std::optional<platform::Error>* error);
    [[nodiscard]] bool scanJSONNumberConstant(double* out, std::optional<platform::Error>* error);
    /// Moves past the longest run of bytes that are neither a double quote nor a backslash.
    bool scanNotQuoteCharactersIntoString(std::string* out);

private:
    bool fail(std::size_t start, int code, std::optional<platform::Error>* error);
    bool scanWord(const char* word, platform::Value value, platform::Value* out);
    bool scanEscape(std::string& text);
    bool scanUnicodeEscape(std::string& text);
    bool scanHexUnit(char32_t& unit);

    int nesting_ = 0;
};

}  // namespace scorejson
