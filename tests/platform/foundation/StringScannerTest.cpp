/*
 * Checks StringScanner, which walks a UTF-8 string one UTF-16 unit at a time and keeps a scan
 * location that a scan call moves only when it matches. Each test follows one scanner through a
 * run of calls, so every expectation depends on where the calls before it left the location.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/StringScanner.h"
#include "tests/support/Expect.h"

namespace {

using platform::StringScanner;

// Characters are UTF-16 units: "é" is one, "😀" two.
TEST(StringScannerTest, ScansCharactersOfTheStringAndStopsAtTheEnd) {
    StringScanner scanner("\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_FALSE(scanner.scanCharacter(u'e'));
    EXPECT_EQ(u'\u00E9', scanner.currentCharacter());
    EXPECT_TRUE(scanner.scanCharacter(u'\u00E9'));
    EXPECT_EQ("\xF0\x9F\x98\x80", scanner.remainingString());
    // The four-byte character comes back as two units, high surrogate first, and each
    // scanCharacter call consumes one of them.
    EXPECT_EQ(char16_t(0xD83D), scanner.scanCharacter());
    EXPECT_EQ(char16_t(0xDE00), scanner.scanCharacter());
    EXPECT_TRUE(scanner.isAtEnd());
    EXPECT_EQ(u'\0', scanner.currentCharacter());
    EXPECT_EQ(u'\0', scanner.scanCharacter());
    // The location counts UTF-16 units: one for the first character plus two for the second gives
    // 3, the string's whole length.
    EXPECT_EQ(3u, scanner.scanLocation());
    // A location past the end is not taken, as the next check shows, so the scanner never points
    // beyond its string.
    scanner.setScanLocation(10);
    EXPECT_EQ(3u, scanner.scanLocation());
}

TEST(StringScannerTest, ScansStringsAndRuns) {
    StringScanner scanner("key: caf\xC3\xA9 12 end");
    std::string out;
    EXPECT_FALSE(scanner.scanString("keys", &out));
    EXPECT_TRUE(scanner.scanString("key", &out));
    EXPECT_EQ("key", out);
    EXPECT_TRUE(scanner.scanUpToString("caf", &out));
    EXPECT_EQ(": ", out);
    // When the searched string starts right at the location, nothing is consumed and the scan
    // reports false.
    EXPECT_FALSE(scanner.scanUpToString("caf", &out));  // already there
    EXPECT_TRUE(scanner.scanUpToCharactersFromSet([](char16_t c) { return c == u' '; }, &out));
    // The scanned units come back converted to UTF-8, so the accented character appears as its two
    // bytes.
    EXPECT_EQ("caf\xC3\xA9", out);
    EXPECT_TRUE(scanner.scanCharacter(u' '));
    EXPECT_TRUE(scanner.scanCharactersFromSet([](char16_t c) { return c >= u'0' && c <= u'9'; }, &out));
    EXPECT_EQ("12", out);
    EXPECT_FALSE(scanner.scanCharactersFromSet([](char16_t c) { return c >= u'0' && c <= u'9'; }, &out));
    // Without the string, the scan runs to the end.
    EXPECT_TRUE(scanner.scanUpToString("missing", &out));
    EXPECT_EQ(" end", out);
    EXPECT_FALSE(scanner.scanUpToString("missing", &out));
}

TEST(StringScannerTest, BacktracksNoFurtherThanTheStart) {
    StringScanner scanner("abc");
    scanner.setScanLocation(2);
    scanner.backtrack(2);
    EXPECT_EQ(0u, scanner.scanLocation());
    scanner.setScanLocation(1);
    // A backtrack past the start raises and leaves the location at 1, where it was before the
    // call.
    EXPECT_RAISES(scanner.backtrack(2), "NSGenericException", "Backtracked too far.");
    EXPECT_EQ(1u, scanner.scanLocation());
}

}  // namespace
