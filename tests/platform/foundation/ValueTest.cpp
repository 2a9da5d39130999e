/*
 * Checks Value, a tagged value holding null, a boolean, an integer, a real, a string, data, a
 * date, an array or a dictionary. Exact accessors assert when the kind is wrong. Lenient accessors
 * convert numbers and numeric strings, and clamp results that don't fit. The dictionary keeps
 * insertion order, copies share nothing, and equality compares kind and contents, with
 * dictionaries equal in any key order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/foundation/Value.h"
#include "tests/support/Expect.h"

namespace platform {
namespace {

TEST(ValueTest, HoldsEachKindWithItsType) {
    EXPECT_TRUE(Value().isNull());
    EXPECT_TRUE(Value(nullptr).isNull());
    EXPECT_EQ(true, Value(true).asBoolean());
    EXPECT_EQ(-3, Value(-3).asInteger());
    EXPECT_EQ(INT64_C(1) << 40, Value(INT64_C(1) << 40).asInteger());
    // An unsigned argument is stored as an integer as well.
    EXPECT_EQ(2u, Value(2u).asInteger());
    EXPECT_EQ(2.5, Value(2.5).asReal());
    // A float is widened to a real; 0.5 is exact in both types, so the equality holds.
    EXPECT_EQ(0.5, Value(0.5f).asReal());
    EXPECT_EQ("é", Value("é").asString());
    EXPECT_EQ((Value::Data{0, 255}), Value(Value::Data{0, 255}).asData());
    EXPECT_EQ(12.5, Value(Value::Date{12.5}).asDate().secondsSince2001);
    EXPECT_EQ(Value::Type::Array, Value(Value::Array{1, "a"}).type());
    EXPECT_EQ(Value::Type::Dictionary, Value(Value::Dictionary{{"a", 1}}).type());
}

TEST(ValueTest, PointersDoNotTurnIntoBooleans) {
    const char* missing = nullptr;
    // A null char pointer gives a null Value, not an empty string or a boolean.
    EXPECT_TRUE(Value(missing).isNull());
    char text[] = "mutable";
    EXPECT_EQ("mutable", Value(text).asString());
    // Other pointer types have no constructor, so they can't reach the boolean constructor by an
    // implicit conversion.
    static_assert(!std::is_constructible_v<Value, int*>);
    static_assert(!std::is_constructible_v<Value, const void*>);
}

TEST(ValueTest, ExactAccessorsAssertOnTheWrongKind) {
    EXPECT_ASSERTION(Value(1).asString(), "Value is not a string");
    EXPECT_ASSERTION(Value("1").asInteger(), "Value is not an integer");
    EXPECT_ASSERTION(Value().asDictionary(), "Value is not a dictionary");
}

struct LenientCase {
    Value value;
    int intValue;
    double doubleValue;
    bool boolValue;
};

// The int value truncates toward zero, so -2.75 gives -2. Strings skip leading spaces and stop at
// the first character that can't continue the number: "  -12.5xyz" reads -12.5, and "1e" reads 1.
// The bool value follows a string's leading characters, not its number: ".5" and "-0" are false,
// "007" is true, and "YES" or "true" are true though their number is 0.
TEST(ValueTest, LenientAccessorsReadNumbersAndNumericStrings) {
    const LenientCase cases[] = {
        {Value(), 0, 0, false},
        {Value(true), 1, 1, true},
        {Value(false), 0, 0, false},
        {Value(42), 42, 42, true},
        {Value(-2.75), -2, -2.75, true},
        {Value(0.25), 0, 0.25, true},
        {Value("12"), 12, 12, true},
        {Value("  -12.5xyz"), -12, -12.5, true},
        {Value("+3e2"), 3, 300, true},
        {Value(".5"), 0, 0.5, false},
        {Value("1e"), 1, 1, true},
        {Value("YES"), 0, 0, true},
        {Value("true"), 0, 0, true},
        {Value("no"), 0, 0, false},
        {Value("false"), 0, 0, false},
        {Value("  007"), 7, 7, true},
        {Value("-0"), 0, 0, false},
        {Value("abc"), 0, 0, false},
        {Value(""), 0, 0, false},
        {Value(Value::Array{1}), 0, 0, false},
        {Value(Value::Dictionary{{"a", 1}}), 0, 0, false},
        {Value(Value::Data{1}), 0, 0, false},
    };
    for (const LenientCase& c : cases) {
        SCOPED_TRACE(c.value.stringValue());
        EXPECT_EQ(c.intValue, c.value.intValue());
        EXPECT_EQ(c.intValue, c.value.integerValue());
        EXPECT_DOUBLE_EQ(c.doubleValue, c.value.doubleValue());
        EXPECT_FLOAT_EQ(static_cast<float>(c.doubleValue), c.value.floatValue());
        EXPECT_EQ(c.boolValue, c.value.boolValue());
    }
}

// A result past the target type's range is clamped to that range's edge: 2^40 becomes INT_MAX, and
// 1e300 becomes the int64 maximum. NaN gives 0.
TEST(ValueTest, OutOfRangeIntegersClampInsteadOfOverflowing) {
    EXPECT_EQ(std::numeric_limits<int>::max(), Value(INT64_C(1) << 40).intValue());
    EXPECT_EQ(std::numeric_limits<int>::min(), Value("-99999999999").intValue());
    EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), Value(1e300).integerValue());
    EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), Value("99999999999999999999999").integerValue());
    EXPECT_EQ(0, Value(std::numeric_limits<double>::quiet_NaN()).intValue());
}

TEST(ValueTest, StringValueGivesTextOfScalars) {
    EXPECT_EQ("abc", Value("abc").stringValue());
    EXPECT_EQ("-12", Value(-12).stringValue());
    // A real is printed in its shortest round-trip form, so 0.1 prints as "0.1" and not as its
    // full binary expansion.
    EXPECT_EQ("0.1", Value(0.1).stringValue());
    EXPECT_EQ("1", Value(true).stringValue());
    EXPECT_EQ("", Value().stringValue());
    // Containers have no scalar text, so they give an empty string, as null does.
    EXPECT_EQ("", Value(Value::Array{}).stringValue());
}

TEST(ValueTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    Value::Dictionary dictionary;
    dictionary.set("zeta", 1);
    dictionary.set("alpha", 2);
    dictionary.set("mid", 3);
    dictionary.set("zeta", "again");
    ASSERT_TRUE(dictionary.remove("alpha"));
    EXPECT_FALSE(dictionary.remove("alpha"));
    dictionary.set("last", 4);

    std::vector<std::string> keys;
    for (const auto& [key, value] : dictionary) keys.push_back(key);
    // Replacing "zeta" kept its first slot, removing "alpha" closed the gap, and "last" was added
    // at the end.
    EXPECT_EQ((std::vector<std::string>{"zeta", "mid", "last"}), keys);
    // Lookups still find every entry after a removal shifted the others.
    EXPECT_EQ("again", dictionary["zeta"].asString());
    EXPECT_EQ(3, dictionary["mid"].asInteger());
    EXPECT_EQ(4, dictionary["last"].asInteger());
    // Reading a missing key gives null without inserting it; the size check below stays 3.
    EXPECT_TRUE(dictionary["alpha"].isNull());
    EXPECT_EQ(3u, dictionary.size());
}

TEST(ValueTest, MissingKeysAndNonDictionariesGiveNull) {
    const Value dictionary(Value::Dictionary{{"frames", Value::Dictionary{{"a", 1}}}});
    EXPECT_EQ(1, dictionary["frames"]["a"].intValue());
    EXPECT_TRUE(dictionary["frames"]["missing"].isNull());
    // A lookup on the null from a missing key gives null again, so chains never fail partway.
    EXPECT_TRUE(dictionary["missing"]["deeper"].isNull());
    EXPECT_TRUE(Value(5)["a"].isNull());
    EXPECT_EQ(0, dictionary["missing"].intValue());
}

TEST(ValueTest, CopiesAreIndependent) {
    Value original(Value::Dictionary{{"list", Value::Array{1, 2}}});
    Value copy = original;
    // Changing the copy's nested array and adding a key leave the original unchanged, so the copy
    // is deep.
    copy.asDictionary().find("list")->asArray().push_back(3);
    copy.asDictionary().set("new", true);
    EXPECT_EQ(2u, original["list"].asArray().size());
    EXPECT_FALSE(original.asDictionary().contains("new"));
    EXPECT_EQ(3u, copy["list"].asArray().size());
}

TEST(ValueTest, EqualityComparesKindAndContentsWithDictionariesInAnyOrder) {
    EXPECT_EQ(Value(Value::Dictionary{{"a", 1}, {"b", "x"}}), Value(Value::Dictionary{{"b", "x"}, {"a", 1}}));
    EXPECT_FALSE(Value(Value::Dictionary{{"a", 1}}) == Value(Value::Dictionary{{"a", 2}}));
    EXPECT_FALSE(Value(Value::Dictionary{{"a", 1}}) == Value(Value::Dictionary{{"b", 1}}));
    // Integer, real and boolean are separate kinds, so equal numbers of different kinds compare
    // unequal.
    EXPECT_FALSE(Value(1) == Value(1.0));
    EXPECT_FALSE(Value(true) == Value(1));
    EXPECT_FALSE(Value(Value::Array{1, 2}) == Value(Value::Array{2, 1}));
}

}  // namespace
}  // namespace platform
