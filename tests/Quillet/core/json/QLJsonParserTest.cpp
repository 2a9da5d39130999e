/*
 * Checks the JSON parser's failures, codes and messages, and its reading of valid text, against
 * exact tables. expectFailures reuses one parser across a list of texts and compares each
 * failure's whole trace, innermost first, so any change to a message, a code or the depth of the
 * chain shows up. The later tests cover which inputs parse only as fragments, exact decimal
 * numbers, escapes and surrogate pairs, duplicate keys, the nesting limit, and classic accept and
 * reject documents. The accept cases are also written back through QLJsonWriter and reread to
 * check that nothing changes.
 */
#include <gtest/gtest.h>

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

// Builds the exact decimal that the parser produces for a number, so expected values compare as
// decimals and not as binary floats.
Value decimal(const char* text) { return Value(*Decimal::fromText(text)); }

struct Failure {
    std::string text;
    Trace trace;
};

// One parser serves every case, so each failing call must replace the previous trace rather than
// add to it. With fragment set, texts go through fragmentWithString instead of objectWithString.
void expectFailures(const std::vector<Failure>& cases, bool fragment) {
    QLJsonParser parser;
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Value> value =
            fragment ? parser.fragmentWithString(c.text) : parser.objectWithString(c.text);
        EXPECT_FALSE(value);
        EXPECT_EQ(c.trace, traceOf(parser));
    }
}

TEST(QLJsonParserTest, EdgeCasesGiveTheirCodesAndMessagesInnermostFirst) {
    expectFailures(
        {
            {"\"lone\"", {{4, "Valid fragment, but not JSON"}}},
            {"12", {{4, "Valid fragment, but not JSON"}}},
            {"true", {{4, "Valid fragment, but not JSON"}}},
            {"null", {{4, "Valid fragment, but not JSON"}}},
            {"[1,]", {{9, "Trailing comma disallowed in array"}}},
            {"{\"a\":1 , }", {{9, "Trailing comma disallowed in object"}}},
            {"[1", {{11, "End of input while parsing array"}}},
            {"{\"a\":1", {{11, "End of input while parsing object"}}},
            {"[1]x", {{10, "Garbage after JSON"}}},
            {"[\"abc",
             {{11, "Unexpected EOF while parsing string"}, {3, "Expected value while parsing array"}}},
            {"[01]", {{2, "Leading 0 disallowed in number"}, {3, "Expected value while parsing array"}}},
            {"[-]", {{2, "No digits after initial minus"}, {3, "Expected value while parsing array"}}},
            {"[1.]", {{2, "No digits after decimal point"}, {3, "Expected value while parsing array"}}},
            {"[1e]", {{2, "No digits after exponent"}, {3, "Expected value while parsing array"}}},
            {"[1E+]", {{2, "No digits after exponent"}, {3, "Expected value while parsing array"}}},
            {"[+1]", {{2, "Leading + disallowed in number"}, {3, "Expected value while parsing array"}}},
            {"[1e1000000000]",
             {{2, "Failed creating decimal instance"}, {3, "Expected value while parsing array"}}},
            {"[x]", {{3, "Unrecognised leading character"}, {3, "Expected value while parsing array"}}},
            {"[tru]", {{3, "Expected 'true'"}, {3, "Expected value while parsing array"}}},
            {"[fals]", {{3, "Expected 'false'"}, {3, "Expected value while parsing array"}}},
            {"[nul]", {{3, "Expected 'null'"}, {3, "Expected value while parsing array"}}},
            {"{1:2}", {{3, "Object key string expected"}}},
            {"{\"a\" 1}", {{3, "Expected ':' separating key and value"}}},
            {"{\"a\":}", {{3, "Unrecognised leading character"}, {3, "Object value expected for key: a"}}},
            {"[\"a\tb\"]",
             {{5, "Unescaped control character '0x9'"}, {3, "Expected value while parsing array"}}},
            {"[\"a\\xb\"]",
             {{8, "Illegal escape sequence '0x78'"}, {3, "Expected value while parsing array"}}},
            {"[\"\\u00g0\"]",
             {{6, "Missing hex digit in quad"},
              {6, "Missing hex quad"},
              {6, "Broken unicode character"},
              {3, "Expected value while parsing array"}}},
            {"[\"\\udc00\"]",
             {{6, "Invalid high character in surrogate pair"},
              {6, "Broken unicode character"},
              {3, "Expected value while parsing array"}}},
            {"[\"\\ud800x\"]",
             {{6, "Missing low character in surrogate pair"},
              {6, "Broken unicode character"},
              {3, "Expected value while parsing array"}}},
            {"[\"\\ud800\\u0041\"]",
             {{6, "Invalid low surrogate char"},
              {6, "Broken unicode character"},
              {3, "Expected value while parsing array"}}},
            // Nested failures chain outward through every level.
            {"{\"k\":[{\"j\":x}]}",
             {{3, "Unrecognised leading character"},
              {3, "Object value expected for key: j"},
              {3, "Expected value while parsing array"},
              {3, "Object value expected for key: k"}}},
            {"", {{11, "Unexpected end of string"}}},
            {"  ", {{11, "Unexpected end of string"}}},
        },
        false);
    QLJsonParser parser;
    // An absent input is a separate case with code 12.
    EXPECT_FALSE(parser.objectWithString(std::nullopt));
    EXPECT_EQ((Trace{{12, "Input was 'nil'"}}), traceOf(parser));
}

TEST(QLJsonParserTest, EachErrorHoldsThePreviousOneAsItsUnderlyingError) {
    QLJsonParser parser;
    ASSERT_FALSE(parser.objectWithString("[[x]]"));
    const auto& trace = parser.errorTrace();
    // In "[[x]]" the trace holds the leading-character error and then one entry for each array:
    // three entries, innermost first.
    ASSERT_EQ(3u, trace.size());
    // Only the innermost entry has no underlying error. Each outer entry holds the one before it,
    // so following underlying() twice from trace[2] reaches trace[0]'s message.
    EXPECT_EQ(nullptr, trace[0].underlying());
    ASSERT_NE(nullptr, trace[2].underlying());
    EXPECT_EQ(trace[1].text(), trace[2].underlying()->text());
    ASSERT_NE(nullptr, trace[2].underlying()->underlying());
    EXPECT_EQ("Unrecognised leading character", trace[2].underlying()->underlying()->text());
    EXPECT_EQ(QLJSONErrorDomain, trace[2].domain());
    // A successful call clears the trace.
    EXPECT_TRUE(parser.objectWithString("[]"));
    EXPECT_TRUE(parser.errorTrace().empty());
}

TEST(QLJsonParserTest, InputThatWouldBeReadWronglyIsRefused) {
    using namespace std::string_literals;
    expectFailures(
        {
            // Missing commas: the elements or members would silently run together.
            {"[1 2]", {{3, "Expected ',' or ']' after array element"}}},
            {"[\"a\" \"b\"]", {{3, "Expected ',' or ']' after array element"}}},
            {"[truefalse]", {{3, "Expected ',' or ']' after array element"}}},
            {"{\"a\":1 \"b\":2}", {{3, "Expected ',' or '}' after object member"}}},
            // A NUL byte is part of the text, never its end.
            {"[1]\0garbage"s, {{10, "Garbage after JSON"}}},
            {"[1]\0"s, {{10, "Garbage after JSON"}}},
            {"[\"a\0b\"]"s,
             {{5, "Unescaped control character '0x0'"}, {3, "Expected value while parsing array"}}},
            {"[\0]"s, {{3, "Unrecognised leading character"}, {3, "Expected value while parsing array"}}},
            // Bytes that are not UTF-8 inside a string.
            {"[\"\xff\"]", {{3, "Invalid UTF-8 in string"}, {3, "Expected value while parsing array"}}},
            {"[\"\xc3\"]", {{3, "Invalid UTF-8 in string"}, {3, "Expected value while parsing array"}}},
            {"[\"\xc0\xaf\"]", {{3, "Invalid UTF-8 in string"}, {3, "Expected value while parsing array"}}},
            {"[\"\xed\xa0\x80\"]",
             {{3, "Invalid UTF-8 in string"}, {3, "Expected value while parsing array"}}},
            {"[\"\xf4\x90\x80\x80\"]",
             {{3, "Invalid UTF-8 in string"}, {3, "Expected value while parsing array"}}},
            // A backslash as the last byte.
            {"[\"\\",
             {{11, "Unexpected EOF while parsing string"}, {3, "Expected value while parsing array"}}},
        },
        false);
}

TEST(QLJsonParserTest, ScalarsParseOnlyAsFragments) {
    QLJsonParser parser;
    const struct {
        const char* text;
        Value value;
    } cases[] = {
        {" 12 ", decimal("12")}, {"\"s\"", Value("s")}, {"true", Value(true)},
        {"false", Value(false)}, {"null", Value()},     {"-0.5e-3", decimal("-0.0005")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Value> value = parser.fragmentWithString(c.text);
        ASSERT_TRUE(value);
        EXPECT_EQ(c.value, *value);
        // The type is compared as well as the value.
        EXPECT_EQ(c.value.type(), value->type());
    }
    EXPECT_TRUE(parser.fragmentWithString("true")->isBoolean());
}

TEST(QLJsonParserTest, ReadsContainersStringsAndExactNumbers) {
    QLJsonParser parser;
    EXPECT_EQ(Value(Value::Array{}), *parser.objectWithString("[]"));
    EXPECT_EQ(Value(Value::Dictionary{}), *parser.objectWithString("{}"));
    // Tab, carriage return, newline, vertical tab and form feed all count as whitespace around the
    // document.
    EXPECT_EQ(Value(Value::Array{decimal("1")}), *parser.objectWithString(" \t\r\n[1] \v\f"));

    const std::optional<Value> value = parser.objectWithString(
        "{\"a\":1,\"b\":[0.1,-3e2,\"x\\u00e9\\ud83d\\ude00\\udbff\\udfff\\\"\\\\\\/"
        "\\b\\f\\n\\r\\t\"],\"a\":2}");
    ASSERT_TRUE(value) << parser.errorTraceDescription();
    // Two keys remain because the second "a" replaces the first.
    EXPECT_EQ(2u, value->asDictionary().size());
    EXPECT_EQ(decimal("2"), (*value)["a"]);  // the later duplicate wins
    const Value::Array& b = (*value)["b"].asArray();
    // 0.1 stays the exact decimal with text "0.1", while -3e2 equals the integer -300.
    EXPECT_EQ("0.1", b[0].asDecimal().text());
    EXPECT_EQ(Value(-300), b[1]);
    EXPECT_EQ("x\u00e9\U0001F600\U0010FFFF\"\\/\b\f\n\r\t", b[2].asString());
}

TEST(QLJsonParserTest, NestingStopsAtTheLimitAndStaysStackSafeWithoutOne) {
    const auto nested = [](unsigned depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    QLJsonParser parser;
    // The default limit of 512 accepts nesting exactly 512 deep. At 513 the innermost entry is
    // code 7 and the outermost is the array's code 3.
    EXPECT_TRUE(parser.objectWithString(nested(512)));
    EXPECT_FALSE(parser.objectWithString(nested(513)));
    EXPECT_EQ(7u, parser.errorTrace().front().code());
    EXPECT_EQ("Nested too deep", parser.errorTrace().front().text());
    EXPECT_EQ(3u, parser.errorTrace().back().code());

    // With no limit set, the parser still accepts kStackSafeDepth levels, and it refuses a million
    // open brackets as too deep rather than reaching the end of input.
    parser.setMaxDepth(0);
    EXPECT_TRUE(parser.objectWithString(nested(QLJsonBase::kStackSafeDepth)));
    EXPECT_FALSE(parser.objectWithString(std::string(1'000'000, '[')));
    EXPECT_EQ("Nested too deep", parser.errorTrace().front().text());
}

// Classic documents of the public JSON test suite, typed in.
TEST(QLJsonParserTest, ClassicRejectCases) {
    // One parser serves every case, which also checks that a failure after another failure still
    // leaves a trace.
    QLJsonParser parser;
    const char* cases[] = {
        "\"A JSON payload should be an object or array, not a string.\"",
        "[\"Unclosed array\"",
        "{unquoted_key: \"keys must be quoted\"}",
        "[\"extra comma\",]",
        "[\"double extra comma\",,]",
        "[   , \"<-- missing value\"]",
        "[\"Comma after the close\"],",
        "[\"Extra close\"]]",
        "{\"Extra comma\": true,}",
        "{\"Extra value after close\": true} \"misplaced quoted value\"",
        "{\"Illegal expression\": 1 + 2}",
        "{\"Illegal invocation\": alert()}",
        "{\"Numbers cannot have leading zeroes\": 013}",
        "{\"Numbers cannot be hex\": 0x14}",
        "[\"Illegal backslash escape: \\x15\"]",
        "[\\naked]",
        "[\"Illegal backslash escape: \\017\"]",
        "{\"Missing colon\" null}",
        "{\"Double colon\":: null}",
        "{\"Comma instead of colon\", null}",
        "[\"Colon instead of comma\": false]",
        "[\"Bad value\", truth]",
        "['single quote']",
        "[\"\ttab\tcharacter\tin\tstring\t\"]",
        "[\"tab\\\tcharacter\\\tin\\\tstring\\\t\"]",
        "[\"line\nbreak\"]",
        "[\"line\\\nbreak\"]",
        "[0e]",
        "[0e+]",
        "[0e+-1]",
        "{\"Comma instead if closing brace\": true,",
        "[\"mismatch\"}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Only failure and a non-empty trace are required here, not the exact messages.
        EXPECT_FALSE(parser.objectWithString(text));
        EXPECT_FALSE(parser.errorTrace().empty());
    }
}

// Covers deep nesting, every escape, and numbers past double's range, including 1e309, -1e-400 and
// a 30-digit integer, which must survive being written and read back.
TEST(QLJsonParserTest, ClassicAcceptCasesSurviveWritingAndReadingBack) {
    const char* cases[] = {
        "[[[[[[[[[[[[[[[[[[[\"Not too deep\"]]]]]]]]]]]]]]]]]]]",
        "{\"JSON Test Pattern pass3\": {\"The outermost value\": \"must be an object or array.\","
        " \"In this test\": \"It is an object.\"}}",
        "[\"JSON Test Pattern pass1\", {\"object with 1 member\":[\"array with 1 element\"]}, {}, [], -42,"
        " true, false, null, {\"integer\": 1234567890, \"real\": -9876.543210, \"e\": 0.123456789e-12,"
        " \"E\": 1.234567890E+34, \"\":  23456789012E66, \"zero\": 0, \"one\": 1, \"space\": \" \","
        " \"quote\": \"\\\"\", \"backslash\": \"\\\\\", \"controls\": \"\\b\\f\\n\\r\\t\", \"slash\": \"/ & "
        "\\/\","
        " \"alpha\": \"abcdefghijklmnopqrstuvwyz\", \"digit\": \"0123456789\", \"0123456789\": \"digit\","
        " \"special\": \"`1~!@#$%^&*()_+-={':[,]}|;.</>?\", \"hex\": "
        "\"\\u0123\\u4567\\u89AB\\uCDEF\\uabcd\\uef4A\","
        " \"url\": \"http://www.example.com/\", \"comment\": \"// /* <!-- --\", \"# -- --> */\": \" \","
        " \" s p a c e d \" :[1,2 , 3\n\n,\n\n4 , 5        ,          6           ,7        ],"
        "\"compact\":[1,2,3,4,5,6,7], \"jsontext\": \"{\\\"object with 1 member\\\":[\\\"array with 1 "
        "element\\\"]}\","
        " \"quotes\": \"&#34; \\u0022 %22 0x22 034 &#x22;\","
        " \"\\/\\\\\\\"\\uCAFE\\uBABE\\uAB98\\uFCDE\\ubcda\\uef4A\\b\\f\\n\\r\\t`1~!@#$%^&*()_+-=[]{}|;:',./"
        "<>?\""
        ": \"A key can be any string\"}, 0.5 "
        ",98.6\n,\n99.44\n,\n\n1066,\n1e1,\n0.1e1,\n1e-1,\n1e00,2e+00,2e-00\n,\"rosebud\"]",
        "[1e308, 1e309, -1e-400, 123456789012345678901234567890]",
    };
    // The written text is reread by a second parser, so the first parser's result stays untouched
    // while it is compared.
    QLJsonParser parser, reparser;
    QLJsonWriter writer;
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::optional<Value> value = parser.objectWithString(text);
        ASSERT_TRUE(value) << parser.errorTraceDescription();
        // Each value is written both compact and human-readable, and both forms must read back
        // equal to the original value.
        for (bool humanReadable : {false, true}) {
            writer.setHumanReadable(humanReadable);
            const std::optional<std::string> written = writer.stringWithObject(*value);
            ASSERT_TRUE(written) << writer.errorTraceDescription();
            EXPECT_EQ(*value, *reparser.objectWithString(*written)) << *written;
        }
    }
}

}  // namespace
}  // namespace quillet
