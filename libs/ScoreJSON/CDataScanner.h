#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scorejson {

/// A scanner over a buffer of bytes. Every scan works on bytes; at the end of the data it reads
/// nothing and a scan for a character answers 0.
class CDataScanner {
public:
    CDataScanner() = default;
    /// A scanner over the data, from its first byte.
    explicit CDataScanner(std::string data);
    virtual ~CDataScanner() = default;

    const std::string& data() const { return data_; }
    /// Scans the data from its first byte.
    virtual void setData(std::string data);

    std::size_t length() const { return data_.size(); }
    std::size_t scanLocation() const { return current_; }
    /// Moves to the location; a location past the end stops at the end.
    void setScanLocation(std::size_t location);
    bool isAtEnd() const { return current_ >= data_.size(); }

    /// The bytes a number is made of.
    const std::string& doubleCharacters() const { return doubleCharacters_; }
    void setDoubleCharacters(std::string characters) { doubleCharacters_ = std::move(characters); }

    /// The byte at the scan location (0 at the end).
    char currentCharacter() const;
    /// The byte at the scan location, moving past it (0 at the end, without moving).
    char scanCharacter();
    /// Moves past the byte when it is `character`.
    bool scanCharacter(char character);
    /// Moves past the bytes when they are next; `out` (may be null) gets them.
    bool scanString(std::string_view text, std::string* out);
    /// Moves to the next occurrence of `text`, looking no further than a zero byte; `out` gets the
    /// bytes passed over. NO when there is none.
    bool scanUpToString(std::string_view text, std::string* out);
    /// Moves past the longest run of bytes in `set` (respectively not in it); NO when it is empty.
    bool scanCharactersFromSet(std::string_view set, std::string* out);
    bool scanUpToCharactersFromSet(std::string_view set, std::string* out);
    /// Moves past the longest run of `doubleCharacters`; `out` gets the longest leading part of it
    /// that reads as a decimal number (0 when none). NO when the run is empty.
    bool scanNumber(double* out);
    /// Moves past space, tab, line feed, vertical tab, form feed and carriage return.
    void skipWhitespace();
    /// The bytes from the scan location to the end.
    std::string remainingString() const;

    /// After "//": `out` (may be null) gets the text up to the line break, and the scanner moves
    /// past the line breaks that follow. NO when no "//" is next. Line breaks are line feed, form
    /// feed, carriage return and the UTF-8 forms of U+0085, U+2028 and U+2029.
    bool scanCPlusPlusStyleComment(std::string* out);
    /// After "/*": `out` gets the text up to "*/" and the scanner moves past it. NO when no "/*" is
    /// next; throws "NSGenericException" when the comment has no end or holds another "/*".
    bool scanCStyleComment(std::string* out);

protected:
    std::string data_;
    std::size_t current_ = 0;

private:
    /// Moves past the bytes up to `end`; NO when there are none.
    bool scanRun(std::size_t end, std::string* out);
    /// The length of the line break at the location, 0 when there is none.
    std::size_t lineBreakAt(std::size_t location) const;

    std::string doubleCharacters_ = "0123456789eE-.";
};

}  // namespace scorejson
