/*
 * Checks Decimal, a number kept as its decimal digits. The tests cover parsing text into a
 * canonical form, conversion to int64 and double, and how Value compares and reads decimals. A
 * binary property list gives decimals back as integers or reals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/foundation/Decimal.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace platform {
namespace {

TEST(DecimalTest, KeepsTheDigitsOfItsText) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr double kLargest = std::numeric_limits<double>::max();
    // Canonical text drops trailing zeros and the sign of zero and writes a positive exponent with
    // its sign. 0.0000001 keeps its plain digits while 1e-8 takes the exponent form. int64Value
    // truncates toward zero, so -2.50 gives -2, and clamps at the int64 bounds, so
    // 9223372036854775808 gives the maximum. doubleValue clamps overflow to the largest finite
    // double and lets 1e-400 fall to 0.
    const struct {
        const char* text;
        const char* canonical;
        std::int64_t whole;
        double real;
    } cases[] = {
        {"0", "0", 0, 0},
        {"-0.000", "0", 0, 0},
        {"1.0", "1", 1, 1},
        {"10e-1", "1", 1, 1},
        {"0.1", "0.1", 0, 0.1},
        {"-2.50", "-2.5", -2, -2.5},
        {"12E+3", "12000", 12000, 12000},
        {"0.0000001", "0.0000001", 0, 1e-7},
        {"1e-8", "1e-8", 0, 1e-8},
        {"-123.456e-20", "-1.23456e-18", 0, -1.23456e-18},
        {"9223372036854775807", "9223372036854775807", kMax, 9223372036854775807.0},
        {"9223372036854775808", "9223372036854775808", kMax, 9223372036854775808.0},
        {"-9223372036854775808", "-9223372036854775808", kMin, -9223372036854775808.0},
        {"-99999999999999999999.9", "-99999999999999999999.9", kMin, -1e20},
        {"1e64", "1e+64", kMax, 1e64},
        {"1e400", "1e+400", kMax, kLargest},
        {"-1e400", "-1e+400", kMin, -kLargest},
        {"1e-400", "1e-400", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> decimal = Decimal::fromText(c.text);
        ASSERT_TRUE(decimal);
        EXPECT_EQ(c.canonical, decimal->text());
        EXPECT_EQ(c.whole, decimal->int64Value());
        EXPECT_EQ(c.real, decimal->doubleValue());
        // Parsing the canonical text again must give an equal Decimal.
        EXPECT_EQ(*decimal, *Decimal::fromText(decimal->text()));
    }
}

TEST(DecimalTest, RefusesWhatIsNotANumber) {
    // A leading plus, a point without digits on both sides, an exponent without digits, hex,
    // surrounding spaces, a doubled sign and an exponent too large to read are all refused.
    for (const char* text :
         {"", "-", "+1", ".5", "1.", "1e", "1e+", "0x10", "1 ", " 1", "1e1000000000", "--1"}) {
        EXPECT_FALSE(Decimal::fromText(text)) << text;
    }
}

// A Value holding a decimal equals an integer Value of the same number from either side, but not a
// boolean.
TEST(DecimalTest, ValueComparesDecimalsByNumberAndReadsThemLeniently) {
    const Value oneDecimal(*Decimal::fromText("1.00"));
    EXPECT_EQ(Value(1), oneDecimal);
    EXPECT_EQ(oneDecimal, Value(1));
    EXPECT_EQ(Value(*Decimal::fromText("1")), oneDecimal);
    EXPECT_NE(Value(2), oneDecimal);
    EXPECT_NE(Value(1.0), oneDecimal);  // a real is another kind of number
    EXPECT_NE(Value(true), oneDecimal);

    const Value decimal(*Decimal::fromText("-7.5"));
    EXPECT_TRUE(decimal.isNumber());
    // intValue truncates -7.5 to -7.
    EXPECT_EQ(-7, decimal.intValue());
    EXPECT_EQ(-7.5, decimal.doubleValue());
    EXPECT_TRUE(decimal.boolValue());
    // A default Decimal is zero, so it reads as false.
    EXPECT_FALSE(Value(Decimal()).boolValue());
    EXPECT_EQ("-7.5", decimal.stringValue());
    // 1e12 is beyond int, so intValue clamps to its maximum.
    EXPECT_EQ(std::numeric_limits<int>::max(), Value(*Decimal::fromText("1e12")).intValue());
}

TEST(DecimalTest, PropertyListsWhichHaveNoDecimalsGetAnIntegerOrAReal) {
    const Value decimals(Value::Array{Value(*Decimal::fromText("120.0")), Value(*Decimal::fromText("0.5")),
                                      Value(*Decimal::fromText("1e30"))});
    // Written in binary form and read back, 120.0 comes back as an integer and the other two are
    // expected as reals.
    const std::optional<std::string> data = PropertyList::toData(decimals, PropertyList::Format::Binary);
    ASSERT_TRUE(data);
    const Value back = *PropertyList::fromData(*data);
    EXPECT_EQ(Value(Value::Array{120, 0.5, 1e30}), back);
    EXPECT_TRUE(back.asArray()[0].isInteger());
}

}  // namespace
}  // namespace platform
