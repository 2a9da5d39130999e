/*
 * Checks percent encoding and decoding, lowercase hex output with hex digits read in either case,
 * and the parsing of HTTP dates into seconds since the Unix epoch, each as a table of inputs
 * tagged with its text on failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/bytes/HTTPDate.h"
#include "platform/bytes/Hex.h"
#include "platform/bytes/PercentEncoding.h"

namespace platform::bytes {
namespace {

// Letters, digits and the bytes in kept pass through, and every other byte, each byte of a UTF-8
// sequence included, becomes % and two uppercase hex digits. With ExistingEscapes::Kept a valid
// escape stays, while a % without two hex digits after it is still encoded: "100%25 %zz%" gives
// 100%25, %20, %25zz and %25.
TEST(TextEncodingTest, PercentEncodingKeepsLettersDigitsAndTheKeptSet) {
    const struct {
        std::string text;
        std::string kept;
        ExistingEscapes existing;
        std::string encoded;
    } cases[] = {
        {"a-b_c.d~e", "-._~", ExistingEscapes::Encoded, "a-b_c.d~e"},
        {"a b&c=d/", "-._~", ExistingEscapes::Encoded, "a%20b%26c%3Dd%2F"},
        {"a b/", "/", ExistingEscapes::Encoded, "a%20b/"},
        {"caf\xC3\xA9", "", ExistingEscapes::Encoded, "caf%C3%A9"},
        {"100%25 %zz%", "", ExistingEscapes::Encoded, "100%2525%20%25zz%25"},
        {"100%25 %zz%", "", ExistingEscapes::Kept, "100%25%20%25zz%25"},
        {"", "", ExistingEscapes::Kept, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.encoded, percentEncode(c.text, c.kept, c.existing)) << c.text;
}

// Decoding reads hex digits in either case and leaves any % without two hex digits after it as
// written. %00 yields a NUL byte.
TEST(TextEncodingTest, PercentDecodingLeavesWhatIsNoEscape) {
    const std::pair<std::string, std::string> cases[] = {
        {"a%20b", "a b"}, {"%C3%a9", "\xC3\xA9"},        {"%", "%"}, {"%2", "%2"}, {"%zz", "%zz"},
        {"50%", "50%"},   {"%00", std::string(1, '\0')},
    };
    for (const auto& [text, decoded] : cases) EXPECT_EQ(decoded, percentDecode(text)) << text;
}

TEST(TextEncodingTest, HexIsLowerCaseOutAndEitherCaseIn) {
    EXPECT_EQ("", hexEncode(""));
    EXPECT_EQ("00ff7fa0", hexEncode(std::string("\0\xFF\x7F\xA0", 4)));
    EXPECT_EQ(10, hexDigitValue('a'));
    EXPECT_EQ(15, hexDigitValue('F'));
    EXPECT_EQ(9, hexDigitValue('9'));
    EXPECT_EQ(-1, hexDigitValue('g'));
}

// Dates are read in the RFC 1123, RFC 850 and asctime forms. They are also read without the
// weekday, without seconds, or with a numeric offset that is taken off, so 09:49:37 +0100 is
// 08:49:37 UTC. An unknown month, an hour of 25, an embedded NUL and the empty string give no
// result.
TEST(TextEncodingTest, HTTPDatesInTheirThreeForms) {
    const double sunday = 784111777;  // 1994-11-06 08:49:37 UTC
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", sunday},
        {"06 Nov 1994 08:49:37 GMT", sunday},
        {"Sun, 06 Nov 1994 08:49 GMT", sunday - 37},
        {"Sun, 06 Nov 1994 09:49:37 +0100", sunday},
        {"Sunday, 06-Nov-94 08:49:37 GMT", sunday},
        {"Sun Nov  6 08:49:37 1994", sunday},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0.0},
        {"Sun, 06 Nox 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 25:49:37 GMT", std::nullopt},
        {std::string("Sun, 06 Nov 1994\0 08:49:37 GMT", 30), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(seconds, parseHTTPDate(text)) << text;
}

}  // namespace
}  // namespace platform::bytes
