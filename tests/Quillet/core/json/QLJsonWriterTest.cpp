/*
 * Checks that QLJsonWriter turns platform::Value trees and QLJsonProxy objects into JSON text, and
 * that each failure leaves an error trace that traceOf can read. stringWithFragment accepts a
 * value of any kind at the top level, while stringWithObject accepts only an array or a dictionary
 * there. Several tests reuse one writer and compare the trace after every call, so they rely on
 * the trace holding only the errors of the latest call. Options set on a writer (readable layout,
 * key sorting, maximum depth) stay in force for its later calls. The last test writes parser
 * output back and expects the input text again.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Quillet/core/json/QLJsonParser.h"
#include "Quillet/core/json/QLJsonWriter.h"
#include "tests/Quillet/core/json/JsonTrace.h"

namespace quillet {
namespace {

using platform::Decimal;
using platform::Value;
using testing::Trace;
using testing::traceOf;

// Decimals are written in their shortest exact form: "0.10" loses its trailing zero, and "12e3" is
// spelled out as the plain integer 12000.
TEST(QLJsonWriterTest, WritesEachKindCompactly) {
    QLJsonWriter writer;
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(), "null"},
        {Value(-42), "-42"},
        {Value(*Decimal::fromText("0.10")), "0.1"},
        {Value(*Decimal::fromText("12e3")), "12000"},
        {Value(0.25), "0.25"},
        {Value("tab\tquote\"back\\slash/\x01\b\f\n\r é"),
         "\"tab\\tquote\\\"back\\\\slash/\\u0001\\b\\f\\n\\r é\""},
        {Value("\xF0\x9D\x84\x9E\x1f\xEF\xBF\xBD\"\xC3\xA9"),
         "\"\xF0\x9D\x84\x9E\\u001f\xEF\xBF\xBD\\\"\xC3\xA9\""},
        {Value(Value::Array{1, "a", Value::Array{}}), "[1,\"a\",[]]"},
        {Value(Value::Dictionary{{"b", 1}, {"a", Value::Dictionary{}}}), "{\"b\":1,\"a\":{}}"},
    };
    // value_or turns a failed write into the readable text "<failed>", which then shows up as a
    // mismatch instead of a dereference of an empty optional.
    for (const auto& c : cases) {
        // Failures are labelled with the expected text, because the values themselves cannot be
        // printed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, writer.stringWithFragment(c.value).value_or("<failed>"));
    }
}

// stringWithObject refuses a scalar at the top level with code 4, even though stringWithFragment
// would write the same value.
TEST(QLJsonWriterTest, ObjectWritingTakesOnlyContainers) {
    QLJsonWriter writer;
    EXPECT_EQ("[]", writer.stringWithObject(Value(Value::Array{})));
    EXPECT_FALSE(writer.stringWithObject(Value("x")));
    EXPECT_EQ((Trace{{4, "Not valid type for JSON"}}), traceOf(writer));
}

// Each value sits inside an array, so the top level passes and the failure comes from the element
// itself. Bad UTF-8 is found whether it is a stray continuation byte, a truncated sequence, an
// overlong form, an encoded surrogate or a fault in a key. In the last case, the trace starts with
// the innermost reason and adds one entry per enclosing dictionary key, going outward. The array
// between "k" and "j" adds no entry.
TEST(QLJsonWriterTest, ValuesWithoutAJsonFormFailWithCodeOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        Value value;
        Trace trace;
    } cases[] = {
        {Value(Value::Array{Value(Value::Data{1})}), {{1, "JSON serialisation not supported for Data"}}},
        {Value(Value::Array{Value(Value::Date{0})}), {{1, "JSON serialisation not supported for Date"}}},
        {Value(Value::Array{nan}), {{1, "JSON serialisation not supported for NaN"}}},
        {Value(Value::Array{-infinity}), {{1, "JSON serialisation not supported for infinity"}}},
        {Value(Value::Array{"\xff"}), {{1, "Invalid UTF-8 in string"}}},
        // Malformed sequences between plain and escaped text, and in a key.
        {Value(Value::Array{"ok \"\xC3\xA9\" \xC3"}), {{1, "Invalid UTF-8 in string"}}},
        {Value(Value::Array{"a\xC3(b"}), {{1, "Invalid UTF-8 in string"}}},
        {Value(Value::Array{"\xE2\x82\n"}), {{1, "Invalid UTF-8 in string"}}},
        {Value(Value::Array{"x\x80y"}), {{1, "Invalid UTF-8 in string"}}},
        {Value(Value::Array{"\t\xC0\xAF"}), {{1, "Invalid UTF-8 in string"}}},
        {Value(Value::Array{"\xED\xA0\x80"}), {{1, "Invalid UTF-8 in string"}}},
        {Value(Value::Dictionary{{"\xC3\xA9\xA9", 1}}), {{1, "Invalid UTF-8 in string"}}},
        {Value(Value::Dictionary{{"k", Value::Array{Value(Value::Dictionary{{"j", nan}})}}}),
         {{1, "JSON serialisation not supported for NaN"},
          {1, "Unsupported value for key j in object"},
          {1, "Unsupported value for key k in object"}}},
    };
    // One writer serves every case, so each expected trace must equal exactly what that single
    // call reported.
    QLJsonWriter writer;
    for (const auto& c : cases) {
        EXPECT_FALSE(writer.stringWithObject(c.value));
        EXPECT_EQ(c.trace, traceOf(writer));
    }
}

/// An object of the game's own, written through the value it answers (or none).
class AnsweringObject : public QLJsonProxy {
public:
    // Holds the answer that proxyForJson returns later; std::nullopt stands for an object that
    // answers nothing.
    explicit AnsweringObject(std::optional<Value> answer) : answer_(std::move(answer)) {}
    // Hands back a copy of the stored answer on every call.
    std::optional<Value> proxyForJson() const override { return answer_; }

private:
    std::optional<Value> answer_;
};

// The proxy's answer is written as if the value had been passed directly: a dictionary through
// both entry points, and a scalar through stringWithFragment.
TEST(QLJsonWriterTest, AnUnknownObjectIsWrittenAsTheValueItAnswers) {
    QLJsonWriter writer;
    writer.setSortKeys(true);
    const AnsweringObject player(Value(Value::Dictionary{{"name", "Ann"}, {"score", 12}}));
    EXPECT_EQ("{\"name\":\"Ann\",\"score\":12}", writer.stringWithObject(player));
    EXPECT_EQ("{\"name\":\"Ann\",\"score\":12}", writer.stringWithFragment(player));
    EXPECT_EQ("\"Ann\"", writer.stringWithFragment(AnsweringObject(Value("Ann"))));
    // Successful writes leave no trace behind.
    EXPECT_TRUE(traceOf(writer).empty());
}

// A proxy's failure is reported like a failure of the value it answered. A scalar answer passed to
// stringWithObject gets code 4, and a failing member reports its own reason before its key.
TEST(QLJsonWriterTest, AnUnknownObjectsFailureIsReportedWithItsReasons) {
    const struct {
        const char* name;
        std::optional<Value> answer;
        bool asObject;
        Trace trace;
    } cases[] = {
        {"no answer", std::nullopt, true, {{1, "JSON proxy answered no value"}}},
        {"no answer, fragment", std::nullopt, false, {{1, "JSON proxy answered no value"}}},
        {"a scalar where an object is needed", Value(3), true, {{4, "Not valid type for JSON"}}},
        {"an answer that cannot be written",
         Value(Value::Dictionary{{"when", Value::Date{0}}}),
         true,
         {{1, "JSON serialisation not supported for Date"}, {1, "Unsupported value for key when in object"}}},
        {"a fragment that cannot be written",
         Value(Value::Data{1}),
         false,
         {{1, "JSON serialisation not supported for Data"}}},
    };
    // The writer is shared, so every trace is checked right after its own call.
    QLJsonWriter writer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnsweringObject object(c.answer);
        // asObject picks the entry point, because only stringWithObject adds the top-level
        // container check.
        EXPECT_FALSE(c.asObject ? writer.stringWithObject(object) : writer.stringWithFragment(object));
        EXPECT_EQ(c.trace, traceOf(writer));
    }
}

// Readable mode puts each element on its own line, indented two more spaces per level, and
// separates key from value with " : ". Empty containers stay as {} and [] on a single line.
TEST(QLJsonWriterTest, HumanReadableIndentsTwoSpacesPerLevel) {
    QLJsonWriter writer;
    writer.setHumanReadable(true);
    EXPECT_EQ("{\n  \"a\" : [\n    1\n  ]\n}",
              writer.stringWithObject(Value(Value::Dictionary{{"a", Value::Array{1}}})));
    EXPECT_EQ("[\n  {},\n  []\n]",
              writer.stringWithObject(Value(Value::Array{Value::Dictionary{}, Value::Array{}})));
}

// Without sorting, members come out in insertion order. With sorting, the order matches a plain
// byte comparison: "B" (0x42) comes before "a" and "b", and the key whose first byte is above 0x7F
// comes last.
TEST(QLJsonWriterTest, SortKeysOrdersMembersAscendingAndCaseSensitive) {
    QLJsonWriter writer;
    const Value value(Value::Dictionary{{"b", 1}, {"a", 2}, {"B", 3}, {"é", 4}});
    EXPECT_EQ("{\"b\":1,\"a\":2,\"B\":3,\"é\":4}", writer.stringWithObject(value));
    writer.setSortKeys(true);
    EXPECT_EQ("{\"B\":3,\"a\":2,\"b\":1,\"é\":4}", writer.stringWithObject(value));
}

TEST(QLJsonWriterTest, NestingLimitAppliesToWriting) {
    // Builds a chain of depth arrays: depth 1 is a bare [], and each loop pass wraps the current
    // value in one more array, so 512 gives 512 levels.
    const auto nested = [](unsigned depth) {
        Value value(Value::Array{});
        for (unsigned i = 1; i < depth; ++i) {
            Value::Array outer;
            outer.push_back(std::move(value));  // moved, not copied: a copy recurses as deep as the value
            value = Value(std::move(outer));
        }
        return value;
    };
    QLJsonWriter writer;
    // The default limit admits 512 levels and refuses 513 with code 7.
    EXPECT_TRUE(writer.stringWithObject(nested(512)));
    EXPECT_FALSE(writer.stringWithObject(nested(513)));
    EXPECT_EQ((Trace{{7, "Nested too deep"}}), traceOf(writer));
    // A maximum depth of 0 leaves QLJsonBase::kStackSafeDepth as the bound, as the next two lines
    // show.
    writer.setMaxDepth(0);
    EXPECT_TRUE(writer.stringWithObject(nested(QLJsonBase::kStackSafeDepth)));
    EXPECT_FALSE(writer.stringWithObject(nested(QLJsonBase::kStackSafeDepth + 1)));
}

TEST(QLJsonWriterTest, ReadValuesWriteBackAsTheyWere) {
    QLJsonParser parser;
    QLJsonWriter writer;
    const char* texts[] = {"[true,false,null]", "[0.1,-0.000001,1e-50,123456789012345678901234567890]",
                           "{\"s\":\"\\u0000\\u001f\"}"};
    // Dereferences the parse result directly, so these texts must always parse.
    for (const char* text : texts) EXPECT_EQ(text, writer.stringWithObject(*parser.objectWithString(text)));
}

}  // namespace
}  // namespace quillet
