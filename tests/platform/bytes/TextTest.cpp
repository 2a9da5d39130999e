/*
 * Checks the byte-level text helpers: trimming by a given set of bytes, ASCII-only case changes
 * and comparison, hex digits in either case, and JSON escaping of single characters. The tables
 * probe the bytes just outside each accepted range, NUL and non-ASCII bytes, so each helper is
 * seen to touch nothing beyond its own set.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/bytes/Hex.h"
#include "platform/bytes/Text.h"

namespace platform::bytes {
namespace {

TEST(TextTest, TrimmingTakesOnlyTheGivenSpacesAndOnlyAtTheEnds) {
    // Only bytes in spaces are removed, and only at the two ends. With " \t" the newline is not
    // removed, so " \t a\n \t" becomes "a\n". NUL is not in kWhitespace, and neither byte of the
    // UTF-8 no-break space is trimmed.
    const struct {
        std::string text;
        std::string_view spaces;
        std::string_view trimmed;
    } cases[] = {
        {" \t\r\na b\r\n \t", kWhitespace, "a b"},
        {"a", kWhitespace, "a"},
        {" \t\r\n ", kWhitespace, ""},
        {"", kWhitespace, ""},
        {"\n a \t\n", " \t", "\n a \t\n"},
        {" \t a\n \t", " \t", "a\n"},
        {std::string("\0 a \0", 5), kWhitespace, std::string_view("\0 a \0", 5)},
        {"\xC2\xA0x\xC2\xA0", kWhitespace, "\xC2\xA0x\xC2\xA0"},
    };
    // The quoted input is printed so that spaces at its ends show in a failure.
    for (const auto& c : cases) EXPECT_EQ(c.trimmed, trimmed(c.text, c.spaces)) << '"' << c.text << '"';
}

TEST(TextTest, CaseChangesOnlyTouchASCIILetters) {
    const struct {
        std::string text;
        std::string lower;
        std::string upper;
    } cases[] = {
        {"Content-Type: Text/HTML", "content-type: text/html", "CONTENT-TYPE: TEXT/HTML"},
        // The bytes either side of each letter range stay.
        {"@AZ[`az{", "@az[`az{", "@AZ[`AZ{"},
        // UTF-8 stays whole: no byte of a sequence is taken for a letter.
        {"\xC3\x89"
         "cole \xC3\xA9t\xC3\xA9",
         "\xC3\x89"
         "cole \xC3\xA9t\xC3\xA9",
         "\xC3\x89"
         "COLE \xC3\xA9T\xC3\xA9"},
        {std::string("a\0B", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Case changes leave NUL and the bytes of UTF-8 sequences alone, so É and é stay as they
        // are while the ASCII letters around them change.
        EXPECT_EQ(c.lower, asciiLowercased(c.text)) << c.text;
        EXPECT_EQ(c.upper, asciiUppercased(c.text)) << c.text;
        // The lowercase and uppercase forms of every case must compare equal when case is ignored.
        EXPECT_TRUE(equalsIgnoringAsciiCase(c.lower, c.upper)) << c.text;
    }
    // '[' and '{', and '@' and '`', differ only in the bit that separates upper and lower case
    // letters but are no letters, so they must compare unequal. Proxy and proxies differ in length
    // and compare unequal too.
    const struct {
        std::string_view a, b;
        bool equal;
    } comparisons[] = {
        {"PROXY", "proxy", true}, {"Proxy", "proxies", false}, {"", "", true},
        {"[", "{", false},        {"@", "`", false},           {"\xC3\x89", "\xC3\xA9", false},
    };
    for (const auto& c : comparisons)
        EXPECT_EQ(c.equal, equalsIgnoringAsciiCase(c.a, c.b)) << c.a << " " << c.b;
}

TEST(TextTest, HexDigitsInEitherCaseOutAndIn) {
    EXPECT_EQ("00FF7FA0", hexEncode(std::string("\0\xFF\x7F\xA0", 4), HexCase::Upper));
    std::string appended = "%";
    appendHexByte(appended, 0x9C, HexCase::Upper);
    // Without a HexCase argument, appendHexByte writes lowercase, so 0x0B gives 0b after the
    // uppercase 9C.
    appendHexByte(appended, 0x0B);
    EXPECT_EQ("%9C0b", appended);
    // The characters either side of each digit range are no digits.
    const std::pair<char, int> digits[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'A', 10},
                                           {'F', 15}, {'/', -1}, {':', -1}, {'`', -1},  {'g', -1},
                                           {'@', -1}, {'G', -1}, {' ', -1}, {'\0', -1}, {'\xB0', -1}};
    // '\xB0' is a byte above 0x7F and must not read as a digit either.
    for (const auto& [c, value] : digits) EXPECT_EQ(value, hexDigitValue(c)) << int(c);
}

TEST(TextTest, JSONEscapesTheQuoteTheBackslashAndControlCharactersOnly) {
    const std::pair<char, std::string> escaped[] = {
        {'"', "\\\""},       {'\\', "\\\\"},      {'\b', "\\b"},       {'\t', "\\t"},
        {'\n', "\\n"},       {'\f', "\\f"},       {'\r', "\\r"},       {'\0', "\\u0000"},
        {'\x01', "\\u0001"}, {'\x1B', "\\u001b"}, {'\x1F', "\\u001f"},
    };
    for (const auto& [c, escape] : escaped) {
        EXPECT_TRUE(jsonNeedsEscape(c)) << int(c);
        std::string out = "x";
        appendJsonEscape(c, out);
        EXPECT_EQ("x" + escape, out) << int(c);
    }
    // The slash, the apostrophe, DEL and bytes above 0x7F are left as they are.
    for (const char c : {' ', '/', '\'', 'a', '\x7F', '\x80', '\xC3', '\xFF'})
        EXPECT_FALSE(jsonNeedsEscape(c)) << int(c);
}

}  // namespace
}  // namespace platform::bytes
