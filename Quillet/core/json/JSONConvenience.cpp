/*
 * Wraps single JSON calls. Each function makes a fresh parser or writer and makes one call. When
 * the result is empty, it logs the part's error trace under the function's name; either way it
 * passes the result back.
 */
#include "Quillet/core/json/JSONConvenience.h"

#include "Quillet/core/json/QLJsonParser.h"
#include "Quillet/core/json/QLJsonWriter.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Value;

namespace {

// Result must test false on failure. The trace is read from the same part after the call; since
// the part is fresh, the trace describes that call alone.
template <class Part, class Result>
Result loggedOnFailure(const Part& part, Result result, const char* call) {
    if (!result)
        platform::logMessage("%s failed. Error trace is: %s", call, part.errorTraceDescription().c_str());
    return result;
}

}  // namespace

std::optional<std::string> JSONRepresentation(const Value& value) {
    QLJsonWriter writer;
    return loggedOnFailure(writer, writer.stringWithObject(value), "-JSONRepresentation");
}

std::optional<std::string> JSONFragment(const Value& value) {
    QLJsonWriter writer;
    return loggedOnFailure(writer, writer.stringWithFragment(value), "-JSONFragment");
}

std::optional<Value> JSONValue(std::string_view text) {
    QLJsonParser parser;
    return loggedOnFailure(parser, parser.objectWithString(text), "-JSONValue");
}

std::optional<Value> JSONFragmentValue(std::string_view text) {
    QLJsonParser parser;
    return loggedOnFailure(parser, parser.fragmentWithString(text), "-JSONFragmentValue");
}

}  // namespace quillet
