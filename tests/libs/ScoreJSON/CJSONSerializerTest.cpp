#include <gtest/gtest.h>

#include <limits>

#include "libs/ScoreJSON/CJSONDeserializer.h"
#include "libs/ScoreJSON/CJSONSerializer.h"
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

TEST(CJSONSerializerTest, WhatItWritesReadsBackAsTheSameValue) {
    const Value document = platform::ValueDictionary{
        {"scores", Value::Array{platform::ValueDictionary{{"name", "A\u0007nn </b>"}, {"score", 1500.25}}}},
        {"more", false},
        {"note", nullptr}};
    const std::string json = CJSONSerializer().serializeObject(document);
    EXPECT_EQ(scorejson::CJSONDeserializer().deserialize(json, nullptr), document);
}

TEST(CJSONSerializerTest, WhatJSONCannotSayThrows) {
    EXPECT_RAISES(CJSONSerializer().serializeObject(Value::Date{0}), "NSGenericException",
                  "Cannot serialize data of type 'Date'");
    EXPECT_RAISES(CJSONSerializer().serializeObject(Value::Data{0xC3, 0x28}), "NSGenericException",
                  "Could not serialize object '<data>'");
    EXPECT_RAISES(CJSONSerializer().serializeObject(Value::Array{std::numeric_limits<double>::infinity()}),
                  "NSGenericException", "Could not serialize object 'inf'");
}

}  // namespace
