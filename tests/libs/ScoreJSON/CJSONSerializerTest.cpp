/*
 * Tests CJSONSerializer: compact output for every Value kind, its escaping rules, and round trips
 * through CJSONDeserializer that must give back the same values and numbers. Values JSON cannot
 * express raise NSGenericException.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/ScoreJSON/CJSONDeserializer.h"
#include "libs/ScoreJSON/CJSONSerializer.h"
#include "platform/foundation/Decimal.h"
#include "tests/support/Expect.h"

namespace {

using platform::Value;
using scorejson::CJSONSerializer;

TEST(CJSONSerializerTest, WritesEveryKindWithoutWhiteSpace) {
    struct Case {
        Value value;
        const char* json;
    };
    const Case cases[] = {
        {Value(), "null"},
        {true, "true"},
        {false, "false"},
        {12, "12"},
        {-0.5, "-0.5"},
        {"a/b \"c\" \\ \b\f\n\r\t", R"("a\/b \"c\" \\ \b\f\n\r\t")"},
        {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"caf\u00e9", "\"caf\u00e9\""},
        {Value::Data{'h', 'i'}, R"("hi")"},
        {Value::Array{1, "x", Value::Array{}}, R"([1,"x",[]])"},
        {platform::ValueDictionary{{"z", 1}, {"a", platform::ValueDictionary{}}, {"m", Value::Array{true}}},
         R"({"z":1,"a":{},"m":[true]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(CJSONSerializer().serializeObject(c.value), c.json) << c.json;
}

// A control character and "</b>" inside a name survive the round trip.
TEST(CJSONSerializerTest, WhatItWritesReadsBackAsTheSameValue) {
    const Value document = platform::ValueDictionary{
        {"scores", Value::Array{platform::ValueDictionary{{"name", "A\u0007nn </b>"}, {"score", 1500.25}}}},
        {"more", false},
        {"note", nullptr}};
    const std::string json = CJSONSerializer().serializeObject(document);
    EXPECT_EQ(scorejson::CJSONDeserializer().deserialize(json, nullptr), document);
}

// Integers past double precision, as at the int64 limits, are compared with their double
// conversion. The extremes, the smallest denormal and Decimal values beyond the double range of
// digits must all come back exact.
TEST(CJSONSerializerTest, EveryNumberItWritesReadsBackAsTheSameNumber) {
    // The reader keeps every number as a double, so each is compared as the double it stands for.
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    const std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    const struct {
        Value number;
        double expected;
    } cases[] = {
        {0, 0.0},
        {-7, -7.0},
        {top, static_cast<double>(top)},
        {bottom, static_cast<double>(bottom)},
        {0.1, 0.1},
        {-1500.25, -1500.25},
        {1e20, 1e20},
        {-1e21, -1e21},
        {1e-7, 1e-7},
        {2.5e-300, 2.5e-300},
        {largest, largest},
        {-largest, -largest},
        {smallest, smallest},
        {-0.0, -0.0},
        {*platform::Decimal::fromText("1e40"), 1e40},
        {*platform::Decimal::fromText("-3.25e-30"), -3.25e-30},
    };
    for (const auto& c : cases) {
        const std::string json = CJSONSerializer().serializeObject(Value::Array{c.number});
        const std::optional<Value> read = scorejson::CJSONDeserializer().deserialize(json, nullptr);
        ASSERT_TRUE(read && read->isArray() && read->asArray().size() == 1) << json;
        const Value& number = read->asArray()[0];
        ASSERT_TRUE(number.isReal()) << json;
        EXPECT_EQ(number.asReal(), c.expected) << json;
        // signbit tells -0.0 from 0.0, which == treats as equal.
        EXPECT_EQ(std::signbit(number.asReal()), std::signbit(c.expected)) << json;
    }
}

// A Date raises a type message. Data that is not valid UTF-8 raises one naming '<data>', and
// infinity raises one naming 'inf'.
TEST(CJSONSerializerTest, WhatJSONCannotSayThrows) {
    EXPECT_RAISES(CJSONSerializer().serializeObject(Value::Date{0}), "NSGenericException",
                  "Cannot serialize data of type 'Date'");
    EXPECT_RAISES(CJSONSerializer().serializeObject(Value::Data{0xC3, 0x28}), "NSGenericException",
                  "Could not serialize object '<data>'");
    EXPECT_RAISES(CJSONSerializer().serializeObject(Value::Array{std::numeric_limits<double>::infinity()}),
                  "NSGenericException", "Could not serialize object 'inf'");
}

}  // namespace
