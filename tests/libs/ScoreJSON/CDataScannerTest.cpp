/*
 * Tests CDataScanner over text with a scan location. The scan methods report success and, on a
 * miss, leave the location where it was. The tests cover single characters, literal strings,
 * character-set runs, numbers, and C and C++ comments, including the exceptions raised for bad
 * block comments.
 */
#include <gtest/gtest.h>

#include "libs/ScoreJSON/CDataScanner.h"
#include "tests/libs/ScoreJSON/LineCommentCases.h"
#include "tests/support/Expect.h"

namespace {

using scorejson::CDataScanner;

// A mismatched scanCharacter does not move. At the end, both the current and the scanned character
// are 0, and matching '\0' fails. A location past the text (10) is ignored and the scanner stays
// at 2.
TEST(CDataScannerTest, ScansCharactersAndStopsAtTheEnd) {
    CDataScanner scanner("ab");
    EXPECT_FALSE(scanner.scanCharacter('b'));
    EXPECT_TRUE(scanner.scanCharacter('a'));
    EXPECT_EQ('b', scanner.scanCharacter());
    EXPECT_TRUE(scanner.isAtEnd());
    EXPECT_EQ(0, scanner.currentCharacter());
    EXPECT_EQ(0, scanner.scanCharacter());
    EXPECT_FALSE(scanner.scanCharacter('\0'));
    EXPECT_EQ(2u, scanner.scanLocation());
    scanner.setScanLocation(10);
    EXPECT_EQ(2u, scanner.scanLocation());
}

TEST(CDataScannerTest, ScansStringsAndRuns) {
    CDataScanner scanner("  key: value*/ tail");
    scanner.skipWhitespace();
    std::string out;
    EXPECT_FALSE(scanner.scanString("keys", &out));
    EXPECT_TRUE(scanner.scanString("key", &out));
    EXPECT_EQ("key", out);
    EXPECT_TRUE(scanner.scanCharactersFromSet(": ", &out));
    EXPECT_EQ(": ", out);
    EXPECT_FALSE(scanner.scanCharactersFromSet(": ", &out));
    EXPECT_TRUE(scanner.scanUpToString("*/", &out));
    EXPECT_EQ("value", out);
    EXPECT_FALSE(scanner.scanUpToString("*/x", &out));
    EXPECT_TRUE(scanner.scanUpToCharactersFromSet(" ", &out));
    EXPECT_EQ("*/", out);
    EXPECT_EQ(" tail", scanner.remainingString());
}

TEST(CDataScannerTest, SearchesNoFurtherThanAZeroByte) {
    CDataScanner scanner(std::string("a\0*/", 4));
    EXPECT_FALSE(scanner.scanUpToString("*/", nullptr));
    EXPECT_EQ(0u, scanner.scanLocation());
}

// The scanner consumes the whole run of number characters but keeps the longest number at its
// start. "1.5.2x" consumes five characters and gives 1.5. "-" and "--3" give 0. '+' is not in the
// run, so "1e+5" stops after "1e" with value 1.
TEST(CDataScannerTest, ReadsTheLongestNumberOfTheRun) {
    struct Case {
        const char* text;
        double value;
        std::size_t end;
    };
    for (const Case& c : {Case{"12.5,", 12.5, 4}, Case{"-", 0, 1}, Case{"1e+5", 1, 2}, Case{"1.5.2x", 1.5, 5},
                          Case{"--3", 0, 3}, Case{"2E2", 200, 3}}) {
        CDataScanner scanner(c.text);
        double value = -1;
        EXPECT_TRUE(scanner.scanNumber(&value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        EXPECT_EQ(c.end, scanner.scanLocation()) << c.text;
    }
    CDataScanner letters("x1");
    EXPECT_FALSE(letters.scanNumber(nullptr));
}

// Each shared case gives the comment text and what remains after it. "/ /x" is no comment and
// leaves the location at 0.
TEST(CDataScannerCommentsTest, LineCommentsEndAtTheirLineBreaks) {
    for (const auto& c : scorejson::test::lineCommentCases()) {
        CDataScanner scanner(c.text);
        std::string comment = "unset";
        EXPECT_TRUE(scanner.scanCPlusPlusStyleComment(&comment)) << c.text;
        EXPECT_EQ(c.comment, comment);
        EXPECT_EQ(c.rest, scanner.remainingString());
    }
    CDataScanner notComment("/ /x");
    EXPECT_FALSE(notComment.scanCPlusPlusStyleComment(nullptr));
    EXPECT_EQ(0u, notComment.scanLocation());
}

TEST(CDataScannerCommentsTest, BlockCommentsMustEndAndNotNest) {
    CDataScanner scanner("/* a * b */x/**/");
    std::string comment;
    EXPECT_TRUE(scanner.scanCStyleComment(&comment));
    EXPECT_EQ(" a * b ", comment);
    EXPECT_FALSE(scanner.scanCStyleComment(&comment));
    EXPECT_TRUE(scanner.scanCharacter('x'));
    EXPECT_TRUE(scanner.scanCStyleComment(&comment));
    EXPECT_EQ("", comment);
    EXPECT_TRUE(scanner.isAtEnd());

    CDataScanner open("/* never ends");
    EXPECT_RAISES(open.scanCStyleComment(nullptr), "NSGenericException",
                  "Started to scan a C style comment but it wasn't terminated.");
    CDataScanner nested("/* a /* b */ */");
    EXPECT_RAISES(nested.scanCStyleComment(nullptr), "NSGenericException",
                  "C style comments should not be nested.");
}

}  // namespace
