/*
 * Checks the ScoreJSON comment scanners on a StringScanner. A line comment is read up to its line
 * break, and the break and any blank lines after it are consumed. A block comment is read up to
 * its first closing mark. Either scanner returns false and leaves the scan position alone when the
 * text is not a comment of its kind. A block comment that never closes, or that opens another,
 * raises an exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "libs/ScoreJSON/StringScannerComments.h"
#include "tests/libs/ScoreJSON/LineCommentCases.h"
#include "tests/support/Expect.h"

namespace {

using platform::StringScanner;

TEST(StringScannerCommentsTest, LineCommentsEndAtTheirLineBreaks) {
    for (const auto& c : scorejson::test::lineCommentCases()) {
        StringScanner scanner(c.text);
        // Starting from a non-empty value proves the scanner writes the out string even when the
        // comment is empty, as in the bare "//" case.
        std::string comment = "unset";
        EXPECT_TRUE(scorejson::scanCPlusPlusStyleComment(scanner, &comment)) << c.text;
        EXPECT_EQ(c.comment, comment);
        // The first case shows that the break and the blank line after it are both used up: "//
        // note\r\n\nnext" leaves only "next".
        EXPECT_EQ(c.rest, scanner.remainingString());
    }
    StringScanner notComment("/ /x");
    // The two slashes must be adjacent. A null out pointer is accepted, and the failed scan must
    // not move the location.
    EXPECT_FALSE(scorejson::scanCPlusPlusStyleComment(notComment, nullptr));
    EXPECT_EQ(0u, notComment.scanLocation());
}

TEST(StringScannerCommentsTest, BlockCommentsMayBeEmptyButMustEndAndNotNest) {
    StringScanner scanner("/* a * b\xC3\xA9 */x/**/");
    std::string comment;
    EXPECT_TRUE(scorejson::scanCStyleComment(scanner, &comment));
    EXPECT_EQ(" a * b\xC3\xA9 ", comment);
    // The scanner now stands at the 'x', which is not a comment, so it reports false without
    // consuming it.
    EXPECT_FALSE(scorejson::scanCStyleComment(scanner, &comment));
    EXPECT_TRUE(scanner.scanCharacter(u'x'));
    EXPECT_TRUE(scorejson::scanCStyleComment(scanner, &comment));
    EXPECT_EQ("", comment);
    EXPECT_TRUE(scanner.isAtEnd());

    // A lone '*' at the end, with no '/' after it, does not close the comment.
    for (const char* open : {"/* never ends", "/*", "/* almost *"}) {
        StringScanner unterminated(open);
        EXPECT_RAISES(scorejson::scanCStyleComment(unterminated, nullptr), "NSGenericException",
                      "Started to scan a C style comment but it wasn't terminated.");
    }
    StringScanner nested("/* a /* b */ */");
    EXPECT_RAISES(scorejson::scanCStyleComment(nested, nullptr), "NSGenericException",
                  "C style comments should not be nested.");
}

}  // namespace
