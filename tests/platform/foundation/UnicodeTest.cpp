/*
 * Checks the UTF-8 and UTF-16 converters in two ways: round trips of well-formed text, and
 * malformed input, where each bad sequence becomes U+FFFD. It also checks the alphanumeric and
 * newline character sets on chosen code points.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Unicode.h"

namespace platform {
namespace {

TEST(Unicode, Utf8AndUtf16RoundTripAndReplaceWhatIsMalformed) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ASCII", "abc", u"abc"},
        {"two, three and four bytes", "\u00E9\u2026\U0001F600", u"\u00E9\u2026\U0001F600"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.utf16, utf16FromUtf8(c.utf8)) << c.name;
        EXPECT_EQ(c.utf8, utf8FromUtf16(c.utf16)) << c.name;
    }
    // Each malformed sequence gives a single U+FFFD, however many bytes it spans, including one
    // cut short at the end of the input.
    struct Malformed {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } malformed[] = {
        {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a sequence cut short", "a\xE2\x80", u"a\uFFFD"},
        {"an overlong form", "\xC0\xAF", u"\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
    };
    for (const Malformed& c : malformed) EXPECT_EQ(c.utf16, utf16FromUtf8(c.utf8)) << c.name;
    // The literal is split because a \x escape takes every hex digit after it, and "b" would join
    // the escape; each unpaired surrogate, high or low, becomes U+FFFD in UTF-8.
    EXPECT_EQ("a\uFFFDb\uFFFD", utf8FromUtf16(u"a\xD800"
                                              u"b\xDC00"));
}

TEST(Unicode, CharacterSets) {
    // Digits of other scripts, ideographs and combining marks count as alphanumeric, not just
    // ASCII letters and digits.
    for (const char32_t c : {U'a', U'Z', U'0', U'\u00E9', U'\u0663', U'\u4E00', U'\u0301'}) {
        EXPECT_TRUE(isAlphanumericCharacter(c)) << std::hex << unsigned(c);
    }
    for (const char32_t c : {U' ', U'-', U'.', U'\u2026', U'\n'}) {
        EXPECT_FALSE(isAlphanumericCharacter(c)) << std::hex << unsigned(c);
    }
    // The newline set includes NEL and the line and paragraph separators, while U+2027, next to
    // them, is left out.
    for (const char32_t c : {U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u2028', U'\u2029'}) {
        EXPECT_TRUE(isNewlineCharacter(c)) << std::hex << unsigned(c);
    }
    for (const char32_t c : {U' ', U'\t', U'a', U'\u2027'})
        EXPECT_FALSE(isNewlineCharacter(c)) << std::hex << unsigned(c);
}

}  // namespace
}  // namespace platform
