/*
 * Checks that MediaTypes reads a table of types and their extensions into a case-insensitive
 * lookup from extension to type.
 */
#include <gtest/gtest.h>

#include "platform/net/MediaTypes.h"

namespace platform::net {
namespace {

TEST(MediaTypes, ExtensionsMapToTheFirstTypeListingThemInAnyCase) {
    // The table mixes tabs and spaces and has whole-line and trailing comments, a type without a
    // slash, a blank line and a CRLF ending.
    const MediaTypes table = MediaTypes::parse(
        "# a comment line\n"
        "text/html\t\thtml htm # and a trailing one\n"
        "text/x-other html OTHER\n"
        "notatype ext\n"
        "\n"
        "image/png png\r\n");
    EXPECT_EQ("text/html", table.typeForExtension("HTM"));
    EXPECT_EQ("text/html", table.typeForExtension("html"));
    // html is listed twice, and the first type keeps it. text/x-other gains only OTHER, which is
    // found here in lower case.
    EXPECT_EQ("text/x-other", table.typeForExtension("other"));
    EXPECT_EQ("image/png", table.typeForExtension("png"));
    // ext disappears with its line because notatype has no slash; and is inside a comment.
    EXPECT_EQ(std::nullopt, table.typeForExtension("ext"));
    EXPECT_EQ(std::nullopt, table.typeForExtension("and"));
    EXPECT_EQ(std::nullopt, table.typeForExtension(""));
}

TEST(MediaTypes, TheSystemTableKnowsCommonTypes) {
    EXPECT_EQ("image/png", MediaTypes::system().typeForExtension("png"));
    EXPECT_EQ("image/jpeg", MediaTypes::system().typeForExtension("jpg"));
}

}  // namespace
}  // namespace platform::net
