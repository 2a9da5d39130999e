/*
 * Table-driven checks of the two PIN helpers: twitterPinInPageText, which picks a PIN out of the
 * text of a page, and validateAuthPin, which accepts or refuses a PIN. Each row is traced by its
 * name or PIN, so a failing row names itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Quillet/connectors/Twitter/TwitterPin.h"

namespace quillet {
namespace {

// A run counts only if it is exactly seven ASCII digits with some byte after it. In "a 123 b
// 12345678 c 7654321x", 123 is too short, 12345678 is too long, and 7654321 is taken because the x
// follows it. "Your PIN is 1234567" gives nothing, since that run ends the text, and "1234é567."
// gives nothing, since the é leaves runs of four and three.
TEST(TwitterPinTest, TakesTheFirstRunOfSevenDigitsThatSomethingFollows) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string> pin;
    } cases[] = {
        {"seven digits and a full stop", "Your PIN is 1234567.", "1234567"},
        {"eight digits are no PIN", "Your PIN is 12345678.", std::nullopt},
        {"a run at the very end is never taken", "Your PIN is 1234567", std::nullopt},
        {"three, eight, then seven digits", "a 123 b 12345678 c 7654321x", "7654321"},
        {"the first of two PINs", "0000001 and 0000002 ", "0000001"},
        {"six digits are no PIN", "PIN 123456.", std::nullopt},
        {"right after a two-byte letter",
         "Caf\xC3\xA9"
         "1234567 ok",
         "1234567"},
        {"right before a four-byte emoji", "PIN:7654321\xF0\x9F\x98\x80", "7654321"},
        {"digits of another script do not count", "\xD9\xA1\xD9\xA2 1234567\n", "1234567"},
        {"a multi-byte character splits a run",
         "1234\xC3\xA9"
         "567.",
         std::nullopt},
        {"empty text", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(twitterPinInPageText(c.text), c.pin);
    }
}

// Only inputs of exactly seven characters can pass. "+123456" and "1-2-3-4" pass, while a doubled
// sign ("1+-2345"), a trailing sign ("123456+"), a space, a letter or a two-byte character fails.
// Both an absent PIN and an empty one are refused.
TEST(TwitterPinTest, ValidationReadsSevenCharactersAsSignedIntegers) {
    const struct {
        std::optional<std::string> pin;
        bool valid;
    } cases[] = {
        {"1234567", true},
        {"0000000", true},
        {"123456", false},
        {"12345678", false},
        {"123a567", false},
        {std::nullopt, false},
        {"", false},
        // Kept as a scanner of integers reads them: signs pass.
        {"+123456", true},
        {"-123456", true},
        {"1-2-3-4", true},
        {"1+-2345", false},
        {"123456+", false},
        {" 123456", false},
        {"12 4567", false},
        {"\xC3\xA9"
         "12345",
         false},
    };
    for (const auto& c : cases) {
        // An absent PIN is traced as (none), so that row still carries a label.
        SCOPED_TRACE(c.pin.value_or("(none)"));
        EXPECT_EQ(validateAuthPin(c.pin), c.valid);
    }
}

}  // namespace
}  // namespace quillet
