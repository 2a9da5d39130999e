/*
 * Checks base64Encode with optional line wrapping, base64Decode at three strictness levels, and
 * that base64DecodedCapacity is never below the decoded size. Cases are tables of input and
 * expected output, and each row prints its input when it fails.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/bytes/Base64.h"

namespace platform::bytes {
namespace {

using Strictness = Base64Strictness;

// A line length of 0 means no wrapping. Other lengths are rounded up to whole 4-character groups,
// so 6 gives 8. A break follows every full line, the last included, but not a shorter last line.
TEST(Base64Test, EncodesWithAndWithoutLineBreaks) {
    const struct {
        std::string bytes;
        std::size_t lineLength;
        std::string lineBreak;
        std::string text;
    } cases[] = {
        {"", 0, "\n", ""},
        {"f", 0, "\n", "Zg=="},
        {"fo", 0, "\n", "Zm8="},
        {"foo", 0, "\n", "Zm9v"},
        {"\xff\xfe", 0, "\n", "//4="},
        {std::string("\0\0\0", 3), 0, "\n", "AAAA"},
        {"foobar", 4, "\n", "Zm9v\nYmFy\n"},
        {"foobarx", 4, "\n", "Zm9v\nYmFy\neA==\n"},
        {"foobarfoobar", 6, "\n", "Zm9vYmFy\nZm9vYmFy\n"},  // rounded up to two groups a line
        {"foobarfoo", 8, "\r\n", "Zm9vYmFy\r\nZm9v"},       // no break after a short last line
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, base64Encode(c.bytes, c.lineLength, c.lineBreak)) << c.bytes;
}

TEST(Base64Test, EachStrictnessDecodesWhatItAccepts) {
    // A named nullopt keeps the refused rows readable in the table.
    const std::nullopt_t refused = std::nullopt;
    const struct {
        std::string text;
        std::optional<std::string> strict, lenient, forgiving;
    } cases[] = {
        {"", "", "", ""},
        {"TWFu", "Man", "Man", "Man"},
        {"TWFuTWE=", "ManMa", "ManMa", "ManMa"},
        {"TWFuTQ==", "ManM", "ManM", "ManM"},
        {"TW Fu\r\n\tTQ==\n", "ManM", "ManM", "ManM"},
        {"TWFuTQ", "ManM", "Man", "ManM"},  // an unpadded last group
        {"TWFuT", refused, "Man", "ManL"},  // a single character left over
        {"TWFuT=", refused, refused, "ManL"},
        {"TWFuTQ=", refused, "ManM", "ManM"},  // padding one short
        {"TWFu=TWFu", refused, "Man", "Man"},  // text after "="
        {"TWFu====", refused, "Man", "Man"},
        {"*TWFu*", refused, "Man", "Man"},  // characters outside the alphabet
        {"AP8A", std::string("\0\xFF\0", 3), std::string("\0\xFF\0", 3), std::string("\0\xFF\0", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.strict, base64Decode(c.text, Strictness::Strict)) << c.text;
        EXPECT_EQ(c.lenient, base64Decode(c.text, Strictness::Lenient)) << c.text;
        EXPECT_EQ(c.forgiving, base64Decode(c.text, Strictness::Forgiving)) << c.text;
    }
}

TEST(Base64Test, EveryByteValueRoundTripsWithinTheStatedCapacity) {
    std::string bytes;
    // i * 31 mod 256 takes every byte value once in each run of 256, because 31 is odd and so
    // shares no factor with 256.
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 31 % 256);
    // Trimming 0 to 7 bytes from the end gives every padding case. The text is wrapped at 76
    // characters, and the capacity is checked against the wrapped length, line breaks included.
    for (std::size_t length = 0; length < 8; ++length) {
        const std::string part = bytes.substr(0, bytes.size() - length);
        const std::string wrapped = base64Encode(part, 76);
        EXPECT_EQ(part, base64Decode(wrapped, Strictness::Strict)) << length;
        EXPECT_LE(part.size(), base64DecodedCapacity(wrapped.size()));
    }
}

}  // namespace
}  // namespace platform::bytes
