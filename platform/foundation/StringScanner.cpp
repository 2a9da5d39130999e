/*
 * Scans text converted once to UTF-16, keeping a single location in code units that each scan
 * moves forward only when it succeeds. The run-based scans find where their run ends and share
 * scanRun, which copies the passed characters out as UTF-8 and advances; only backtrack moves
 * back.
 */
#include "platform/foundation/StringScanner.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Unicode.h"

namespace platform {

StringScanner::StringScanner(std::string_view text) : text_(utf16FromUtf8(text)) {}

void StringScanner::setScanLocation(std::size_t location) { location_ = std::min(location, text_.size()); }

char16_t StringScanner::currentCharacter() const { return isAtEnd() ? u'\0' : text_[location_]; }

char16_t StringScanner::scanCharacter() {
    const char16_t character = currentCharacter();
    if (!isAtEnd()) ++location_;
    return character;
}

bool StringScanner::scanCharacter(char16_t character) {
    if (isAtEnd() || text_[location_] != character) return false;
    ++location_;
    return true;
}

bool StringScanner::scanString(std::string_view text, std::string* out) {
    const std::u16string wanted = utf16FromUtf8(text);
    // An empty string never matches, so scanString("") is false and moves nowhere.
    if (wanted.empty() || !std::u16string_view(text_).substr(location_).starts_with(wanted)) return false;
    location_ += wanted.size();
    if (out) *out = text;
    return true;
}

bool StringScanner::scanUpToString(std::string_view text, std::string* out) {
    // An empty `text` is found at the location itself, as is text starting there; both give an
    // empty run and false.
    const std::size_t found = text_.find(utf16FromUtf8(text), location_);
    return scanRun(found == std::u16string::npos ? text_.size() : found, out);
}

bool StringScanner::scanCharactersFromSet(const CharacterSet& set, std::string* out) {
    std::size_t end = location_;
    while (end < text_.size() && set(text_[end])) ++end;
    return scanRun(end, out);
}

bool StringScanner::scanUpToCharactersFromSet(const CharacterSet& set, std::string* out) {
    return scanCharactersFromSet([&set](char16_t character) { return !set(character); }, out);
}

// On an empty run `out` is left as it was.
bool StringScanner::scanRun(std::size_t end, std::string* out) {
    if (end == location_) return false;
    if (out) *out = utf8FromUtf16(std::u16string_view(text_).substr(location_, end - location_));
    location_ = end;
    return true;
}

// Counts are UTF-16 units, so a character outside the Basic Multilingual Plane takes two; from
// location 3, backtrack(4) raises and moves nothing.
void StringScanner::backtrack(std::size_t count) {
    if (location_ < count) raise("NSGenericException", "%s", "Backtracked too far.");
    location_ -= count;
}

std::string StringScanner::remainingString() const {
    return utf8FromUtf16(std::u16string_view(text_).substr(location_));
}

}  // namespace platform
