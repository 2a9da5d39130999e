#include <gtest/gtest.h>

#include <string>

#include "libs/ScoreJSON/StringScannerComments.h"
#include "tests/support/Expect.h"

namespace {

using platform::StringScanner;

TEST(StringScannerCommentsTest, LineCommentsEndAtTheirLineBreaks) {
    struct Case {
        std::string text;
        std::string comment;
        std::string rest;
    };
    const Case cases[] = {{"// note\r\n\nnext", " note", "next"},
                          {"//", "", ""},
                          {"//caf\xC3\xA9 x\xE2\x80\xA8y", "caf\xC3\xA9 x", "y"},
                          {"//a\xC2\x85\x0C"
                           "b",
                           "a", "b"},
                          {"//a\vb\nc", "a\vb", "c"}};  // a vertical tab is no line break here
    for (const Case& c : cases) {
        StringScanner scanner(c.text);
        std::string comment = "unset";
        EXPECT_TRUE(scorejson::scanCPlusPlusStyleComment(scanner, &comment)) << c.text;
        EXPECT_EQ(c.comment, comment);
        EXPECT_EQ(c.rest, scanner.remainingString());
    }
    StringScanner notComment("/ /x");
    EXPECT_FALSE(scorejson::scanCPlusPlusStyleComment(notComment, nullptr));
    EXPECT_EQ(0u, notComment.scanLocation());
}

TEST(StringScannerCommentsTest, BlockCommentsMayBeEmptyButMustEndAndNotNest) {
    StringScanner scanner("/* a * b\xC3\xA9 */x/**/");
    std::string comment;
    EXPECT_TRUE(scorejson::scanCStyleComment(scanner, &comment));
    EXPECT_EQ(" a * b\xC3\xA9 ", comment);
    EXPECT_FALSE(scorejson::scanCStyleComment(scanner, &comment));
    EXPECT_TRUE(scanner.scanCharacter(u'x'));
    EXPECT_TRUE(scorejson::scanCStyleComment(scanner, &comment));
    EXPECT_EQ("", comment);
    EXPECT_TRUE(scanner.isAtEnd());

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
