/*
 * Checks that QLJSON, the combined reader and writer, hands back the outermost error of its parts'
 * trace, passes its settings through to those parts, and that the JSON convenience functions log
 * one line for each failure. Errors come through an optional out-parameter, and errorTrace keeps
 * the whole chain from the last failing call.
 */
#include <gtest/gtest.h>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/json/QLJSON.h"
#include "tests/Quillet/core/json/JsonTrace.h"
#include "tests/support/LogCapture.h"

namespace quillet {
namespace {

using platform::Error;
using platform::Value;
using testing::traceOf;

// "[x]" fails in two layers. The error handed out is the outer array error, and its underlying
// error is the inner leading-character one, so the trace holds two entries.
TEST(QLJSONTest, FailuresKeepThePartsTraceAndHandOutTheOutermostError) {
    QLJSON json;
    std::optional<Error> error;
    EXPECT_FALSE(json.objectWithString("[x]", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ("Expected value while parsing array", error->text());
    ASSERT_NE(nullptr, error->underlying());
    EXPECT_EQ("Unrecognised leading character", error->underlying()->text());
    EXPECT_EQ(2u, json.errorTrace().size());

    error.reset();
    EXPECT_FALSE(json.objectWithString("7", &error));
    // A bare scalar is refused as an object (code 4) but accepted by fragmentWithString, or by
    // objectWithString with true as its second argument.
    EXPECT_EQ(4, error->code());
    EXPECT_EQ(Value(7), *json.fragmentWithString("7", &error));
    EXPECT_EQ(Value(7), *json.objectWithString("7", true, nullptr));
    EXPECT_FALSE(json.objectWithString(std::nullopt));
    // An absent input fails with code 12, and that code is read from the trace because no error
    // pointer was passed.
    EXPECT_EQ(12, json.errorTrace().back().code());

    EXPECT_FALSE(json.stringWithObject(Value(true), &error));
    EXPECT_EQ("Not valid type for JSON", error->text());
    EXPECT_EQ("true", json.stringWithFragment(Value(true), &error));
    EXPECT_EQ("true", json.stringWithObject(Value(true), true, nullptr));
    // An array holding data fails at the inner element with code 1, which is the last entry of the
    // trace.
    EXPECT_FALSE(json.stringWithObject(Value(Value::Array{Value(Value::Data{})})));
    EXPECT_EQ(1, json.errorTrace().back().code());
}

TEST(QLJSONTest, SettingsReachTheParts) {
    QLJSON json;
    // The depth limit defaults to 512. Once it is set to 2, "[[[]]]" at depth 3 fails both to read
    // and to write with code 7, the innermost entry.
    EXPECT_EQ(512u, json.maxDepth());
    json.setMaxDepth(2);
    EXPECT_EQ(2u, json.maxDepth());
    EXPECT_FALSE(json.objectWithString("[[[]]]"));
    EXPECT_FALSE(json.stringWithObject(Value(Value::Array{Value::Array{Value::Array{}}})));
    EXPECT_EQ(7, json.errorTrace().front().code());

    json.setSortKeys(true);
    json.setHumanReadable(true);
    EXPECT_TRUE(json.sortKeys());
    EXPECT_TRUE(json.humanReadable());
    // Sorting puts "a" before "b" whatever order the dictionary was built in, and human-readable
    // output indents by two spaces and sets " : " between key and value.
    EXPECT_EQ("{\n  \"a\" : 1,\n  \"b\" : 2\n}",
              json.stringWithObject(Value(Value::Dictionary{{"b", 2}, {"a", 1}})));
}

TEST(QLJSONTest, ConvenienceCallsLogTheirFailure) {
    const struct {
        std::function<bool()> call;
        const char* line;
    } cases[] = {
        {[] { return JSONRepresentation(Value(1)).has_value(); },
         "-JSONRepresentation failed. Error trace is: (Error Domain=com.quillet.json Code=4 \"Not valid type "
         "for "
         "JSON\")"},
        {[] { return JSONFragment(Value(Value::Date{})).has_value(); },
         "-JSONFragment failed. Error trace is: (Error Domain=com.quillet.json Code=1 \"JSON serialisation "
         "not "
         "supported for Date\")"},
        {[] { return JSONValue("1").has_value(); },
         "-JSONValue failed. Error trace is: (Error Domain=com.quillet.json Code=4 \"Valid fragment, but not "
         "JSON\")"},
        {[] { return JSONFragmentValue("[").has_value(); },
         "-JSONFragmentValue failed. Error trace is: (Error Domain=com.quillet.json Code=11 \"End of input "
         "while "
         "parsing array\")"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so each call must log exactly its own single line.
        testsupport::LogCapture log;
        EXPECT_FALSE(c.call());
        EXPECT_EQ(std::vector<std::string>{c.line}, log.lines());
    }
    testsupport::LogCapture log;
    // The compact writer drops the spaces that were in the input, and successful calls log
    // nothing.
    EXPECT_EQ("{\"a\":[true]}", JSONRepresentation(*JSONValue("{\"a\" : [true]}")));
    EXPECT_EQ("null", JSONFragment(*JSONFragmentValue("null")));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace quillet
