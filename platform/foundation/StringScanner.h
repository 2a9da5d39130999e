#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// A scanner over the characters (UTF-16 units) of a string, from its first one. It skips nothing
/// on its own; at the end a scan for a character answers 0 and moves nowhere.
class StringScanner {
public:
    /// Takes UTF-8 text; malformed sequences become U+FFFD.
    explicit StringScanner(std::string_view text);

    std::size_t scanLocation() const { return location_; }
    /// Moves to the location; a location past the end stops at the end.
    void setScanLocation(std::size_t location);
    bool isAtEnd() const { return location_ >= text_.size(); }

    /// The character at the scan location (0 at the end).
    char16_t currentCharacter() const;
    /// The character at the scan location, moving past it (0 at the end, without moving).
    char16_t scanCharacter();
    /// Moves past the character when it is `character`.
    bool scanCharacter(char16_t character);
    /// Moves past `text` when it is next; `out` (may be null) gets it.
    bool scanString(std::string_view text, std::string* out);
    /// Moves up to the next `text`, or to the end when there is none; `out` (may be null) gets the
    /// characters passed over. NO when there were none.
    bool scanUpToString(std::string_view text, std::string* out);
    /// A set of characters, as a membership test.
    using CharacterSet = std::function<bool(char16_t)>;
    /// Moves past the longest run of characters in `set` (respectively not in it); `out` (may be
    /// null) gets it. NO when the run is empty.
    bool scanCharactersFromSet(const CharacterSet& set, std::string* out);
    bool scanUpToCharactersFromSet(const CharacterSet& set, std::string* out);
    /// Moves back by `count` characters; raises NSGenericException "Backtracked too far." when
    /// fewer than that were scanned.
    void backtrack(std::size_t count);
    /// The characters from the scan location to the end.
    std::string remainingString() const;

private:
    /// Moves past the characters up to `end`; NO when there are none.
    bool scanRun(std::size_t end, std::string* out);

    std::u16string text_;
    std::size_t location_ = 0;
};

}  // namespace platform
