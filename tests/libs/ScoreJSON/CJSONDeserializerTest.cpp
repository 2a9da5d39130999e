/*
 * Tests CJSONDeserializer and its scanner. A parameterized suite compares readable documents with
 * the platform::Value they stand for. Another checks the error domain and code that malformed
 * documents produce, with error codes chosen by the step that failed. Every number reads as a
 * real, trailing commas and duplicate keys are accepted, and UTF-16 and UTF-32 input in both byte
 * orders is read. Nesting is capped by kMaximumNesting, and a failed construct restores the scan
 * location.
 */
#include <gtest/gtest.h>

#include "libs/ScoreJSON/CJSONDeserializer.h"
#include "libs/ScoreJSON/CJSONScanner.h"

namespace {

using platform::Value;
using scorejson::CJSONDeserializer;

/// The bytes of a literal that holds zero bytes, without its terminating zero.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    // N - 1 drops the literal's terminator, so embedded zero bytes are kept where a const char*
    // constructor would stop at the first one.
    return std::string(literal, N - 1);
}

// Builds an expected Value::Array from a brace list.
Value::Array list(std::initializer_list<Value> values) { return Value::Array(values); }

// `name` becomes the test's suffix through the name lambda of INSTANTIATE_TEST_SUITE_P.
struct Readable {
    const char* name;
    std::string json;
    Value expected;
};

class ReadsValue : public testing::TestWithParam<Readable> {};

TEST_P(ReadsValue, AsTheValueItWrites) {
    std::optional<platform::Error> error;
    const std::optional<Value> value = CJSONDeserializer().deserialize(GetParam().json, &error);
    // On failure the message shows the error description, if one was set.
    ASSERT_TRUE(value) << (error ? error->description() : "no error");
    EXPECT_EQ(GetParam().expected, *value);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ReadsValue,
    testing::Values(
        Readable{"Object", R"( {"a": 1, "b" : [true, false, null], "c": {"d": "e"}} )",
                 platform::ValueDictionary{{"a", 1.0},
                                           {"b", list({true, false, nullptr})},
                                           {"c", platform::ValueDictionary{{"d", "e"}}}}},
        Readable{"TrailingCommas", R"({"a":[1,2,],})", platform::ValueDictionary{{"a", list({1.0, 2.0})}}},
        Readable{"EmptyContainers", "[[], {}, [ ]]", list({list({}), platform::ValueDictionary{}, list({})})},
        Readable{"LaterKeyReplaces", R"({"a":1,"a":2})", platform::ValueDictionary{{"a", 2.0}}},
        Readable{"NumbersAreReals", "[0, -12, 1.5e3, 2E-2]", list({0.0, -12.0, 1500.0, 0.02})},
        Readable{"LoneMinusIsZero", "-", 0.0},
        Readable{"SimpleEscapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        Readable{"UnicodeEscape", R"("caf\u00e9 \u00E9")", "caf\u00e9 \u00e9"},
        Readable{"SurrogatePair", R"("\ud83d\ude00")", "\U0001F600"},
        Readable{"EscapedZero", R"("a\u0000b")", bytes("a\0b")},
        Readable{"RawUtf8", "\"\xE2\x82\xAC\"", "\u20ac"},
        Readable{"RestIsNotRead", "[1] garbage", list({1.0})},
        Readable{"Utf16LittleEndian", bytes("{\0\"\0a\0\"\0:\0[\0]\0}\0"),
                 platform::ValueDictionary{{"a", list({})}}},
        Readable{"Utf16BigEndian", bytes("\0[\0\"\xD8\x3D\xDE\x00\0\"\0]"), list({"\U0001F600"})},
        Readable{"Utf32LittleEndian",
                 bytes("[\0\0\0"
                       "1\0\0\0"
                       "]\0\0\0"),
                 list({1.0})},
        Readable{"Utf32BigEndian", bytes("\0\0\0[\0\0\0]"), list({})}),
    [](const testing::TestParamInfo<Readable>& info) { return info.param.name; });

// Inside an array the number ends before '+', so the array finds no comma and fails with -9. At
// top level the rest is left unread and the result is 1.
TEST(CJSONDeserializerTest, ExponentWithPlusEndsTheNumberBeforeThePlus) {
    std::optional<platform::Error> error;
    EXPECT_FALSE(CJSONDeserializer().deserialize("[1e+5]", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(-9, error->code());
    EXPECT_EQ(Value(1.0), *CJSONDeserializer().deserialize("1e+5", nullptr));
}

struct Malformed {
    const char* name;
    std::string json;
    const char* domain;
    int code;
    // Chooses deserialize over deserializeAsDictionary for the case.
    bool anyValue = false;  // read as any value rather than as an object
};

class Refuses : public testing::TestWithParam<Malformed> {};

TEST_P(Refuses, WithTheErrorOfTheInnermostFailingStep) {
    std::optional<platform::Error> error;
    const CJSONDeserializer reader;
    EXPECT_FALSE(GetParam().anyValue ? reader.deserialize(GetParam().json, &error).has_value()
                                     : reader.deserializeAsDictionary(GetParam().json, &error).has_value());
    ASSERT_TRUE(error);
    EXPECT_EQ(GetParam().domain, error->domain());
    EXPECT_EQ(GetParam().code, error->code());
}

// The scanner's domain, shared by all but the empty-input failures.
constexpr const char* kScanner = scorejson::kJSONScannerErrorDomain;

// Object codes by step: -1 no object, -2 key, -3 colon, -4 value, -5 comma or closing brace. Empty
// input fails in the deserializer's own domain. A truncated key, a lone brace and a bad escape
// inside a key all report the key step, -2.
INSTANTIATE_TEST_SUITE_P(Objects, Refuses,
                         testing::Values(Malformed{"Empty", "", scorejson::kJSONDeserializerErrorDomain, -1},
                                         Malformed{"NotAnObject", "[1]", kScanner, -1},
                                         Malformed{"NumberKey", "{1:2}", kScanner, -2},
                                         Malformed{"SingleQuotedKey", "{'a':2}", kScanner, -2},
                                         Malformed{"NoColon", R"({"a" 1})", kScanner, -3},
                                         Malformed{"BadValue", R"({"a": x})", kScanner, -4},
                                         Malformed{"BadArrayElement", R"({"a": [1, x]})", kScanner, -4},
                                         Malformed{"MisspeltWord", R"({"a": nul})", kScanner, -4},
                                         Malformed{"NoComma", R"({"a":1 "b":2})", kScanner, -5},
                                         Malformed{"TruncatedAfterValue", R"({"a":1)", kScanner, -5},
                                         Malformed{"TruncatedInKey", R"({"ab)", kScanner, -2},
                                         Malformed{"TruncatedAfterBrace", "{", kScanner, -2},
                                         Malformed{"BadEscapeInKey", R"({"\x":1})", kScanner, -2},
                                         Malformed{"Utf16ThatDoesNotDecode", bytes("{\0a\0\0\xDC}\0"),
                                                   kScanner, -1}),
                         [](const testing::TestParamInfo<Malformed>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Values, Refuses,
                         testing::Values(Malformed{"ArrayBadElement", "[1, x]", kScanner, -8, true},
                                         Malformed{"ArrayMissingComma", "[1 2]", kScanner, -9, true},
                                         Malformed{"ArrayTruncated", "[1,", kScanner, -8, true},
                                         Malformed{"SingleQuotes", "'a'", kScanner, -11, true},
                                         Malformed{"StringTruncated", "\"abc", kScanner, -11, true},
                                         Malformed{"StringTruncatedInEscape", "\"abc\\", kScanner, -13, true},
                                         Malformed{"BadHexDigit", R"("\u00g9")", kScanner, -12, true},
                                         Malformed{"ShortUnicodeEscape", R"("\u00e)", kScanner, -12, true},
                                         Malformed{"LoneHighSurrogate", R"("\ud83d x")", kScanner, -12, true},
                                         Malformed{"HighSurrogateThenNotLow", R"("\ud83d\u0041")", kScanner,
                                                   -12, true},
                                         Malformed{"LoneLowSurrogate", R"("\ude00")", kScanner, -12, true},
                                         Malformed{"InvalidUtf8", "\"a\xC3(\"", kScanner, -12, true},
                                         Malformed{"OverlongUtf8", "\"\xC0\xAF\"", kScanner, -12, true},
                                         Malformed{"UnknownEscape", R"("\x")", kScanner, -13, true}),
                         [](const testing::TestParamInfo<Malformed>& info) { return info.param.name; });

// The convenience reads objects only: an array does not pass for a dictionary.
TEST(CJSONDeserializerTest, DictionaryWithJSONDataReadsAnObject) {
    std::optional<platform::Error> error;
    // Text after the object is ignored, and success leaves the error unset.
    const auto dictionary = scorejson::dictionaryWithJSONData(R"({"score": 12, "name": "a"} tail)", &error);
    ASSERT_TRUE(dictionary);
    EXPECT_FALSE(error);
    EXPECT_EQ(2u, dictionary->size());
    EXPECT_EQ(Value("a"), (*dictionary)["name"]);

    struct Case {
        const char* json;
        const char* domain;
        int code;
    };
    for (const Case& c : {Case{"", scorejson::kJSONDeserializerErrorDomain, -1}, Case{"[1]", kScanner, -1},
                          Case{R"({"a" 1})", kScanner, -3}}) {
        // Cleared for each case, so an error left by an earlier case cannot satisfy the next
        // assertion.
        error.reset();
        EXPECT_FALSE(scorejson::dictionaryWithJSONData(c.json, &error)) << c.json;
        ASSERT_TRUE(error) << c.json;
        EXPECT_EQ(c.domain, error->domain());
        EXPECT_EQ(c.code, error->code());
    }
}

// Input that starts no value at all fails without setting an error. Inside an object, "nul"
// instead reports -4.
TEST(CJSONDeserializerTest, DataThatStartsNoValueFailsWithoutAnError) {
    for (const char* json : {"x", "tru", "}", "+1"}) {
        std::optional<platform::Error> error;
        EXPECT_FALSE(CJSONDeserializer().deserialize(json, &error)) << json;
        EXPECT_FALSE(error) << json;
    }
}

// Exactly kMaximumNesting levels read. One more fails as an array element (-8). A million '[' or
// 100000 open objects fail rather than recursing without bound.
TEST(CJSONDeserializerTest, NestingBeyondTheLimitFailsInsteadOfExhaustingTheStack) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const int limit = scorejson::CJSONScanner::kMaximumNesting;
    EXPECT_TRUE(CJSONDeserializer().deserialize(nested(limit), nullptr));

    std::optional<platform::Error> error;
    EXPECT_FALSE(CJSONDeserializer().deserialize(nested(limit + 1), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(-8, error->code());
    EXPECT_FALSE(CJSONDeserializer().deserialize(std::string(1000000, '['), nullptr));
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_FALSE(CJSONDeserializer().deserializeAsDictionary(objects, nullptr));
}

// After failing, scanJSONDictionary puts the location back at 2. The error text joins the
// dictionary step's message to that of the failed value.
TEST(CJSONScannerTest, AFailedConstructLeavesTheScanLocationWhereItBegan) {
    scorejson::CJSONScanner scanner(R"(  {"a": [1, "\q"]})");
    scanner.setScanLocation(2);
    std::optional<platform::Error> error;
    EXPECT_FALSE(scanner.scanJSONDictionary(nullptr, &error));
    EXPECT_EQ(2u, scanner.scanLocation());
    ASSERT_TRUE(error);
    EXPECT_EQ("Could not scan dictionary. Failed to scan a value.", error->text());
}

}  // namespace
