/*
 * Puts one parser and one writer behind one object with shared settings. The constructor gives
 * both a depth limit of 512. Each overload picks the object-only call or the any-value call
 * according to allowScalar. Every call passes through failedThrough, which copies the failing
 * part's trace onto this object and hands out its last error. The overloads without an error
 * parameter pass nullptr, so a failure only updates the trace.
 */
#include "Quillet/core/json/QLJSON.h"

namespace quillet {

using platform::Error;
using platform::Value;

namespace {
constexpr unsigned kDefaultMaxDepth = 512;
}

QLJSON::QLJSON() { setMaxDepth(kDefaultMaxDepth); }

void QLJSON::setMaxDepth(unsigned maxDepth) {
    jsonParser_.setMaxDepth(maxDepth);
    jsonWriter_.setMaxDepth(maxDepth);
}

template <class Result>
Result QLJSON::failedThrough(const QLJsonBase& part, Result result, std::optional<Error>* error) {
    // On success neither the trace nor *error is touched, so the trace from an earlier failure
    // stays.
    if (!result) {
        setErrorTrace(part.errorTrace());
        // The last entry is the newest, which addErrorWithCode chains to the entries before it.
        if (error && !errorTrace().empty()) *error = errorTrace().back();
    }
    return result;
}

std::optional<Value> QLJSON::objectWithString(std::optional<std::string_view> text) {
    return failedThrough(jsonParser_, jsonParser_.objectWithString(text), nullptr);
}

std::optional<Value> QLJSON::objectWithString(std::optional<std::string_view> text, bool allowScalar,
                                              std::optional<Error>* error) {
    return failedThrough(
        jsonParser_, allowScalar ? jsonParser_.fragmentWithString(text) : jsonParser_.objectWithString(text),
        error);
}

// These forms only fix allowScalar: a fragment allows any single value, an object only a
// container.
std::optional<Value> QLJSON::fragmentWithString(std::optional<std::string_view> text,
                                                std::optional<Error>* error) {
    return objectWithString(text, true, error);
}

std::optional<Value> QLJSON::objectWithString(std::optional<std::string_view> text,
                                              std::optional<Error>* error) {
    return objectWithString(text, false, error);
}

std::optional<std::string> QLJSON::stringWithObject(const Value& value) {
    return failedThrough(jsonWriter_, jsonWriter_.stringWithObject(value), nullptr);
}

std::optional<std::string> QLJSON::stringWithObject(const Value& value, bool allowScalar,
                                                    std::optional<Error>* error) {
    return failedThrough(
        jsonWriter_,
        allowScalar ? jsonWriter_.stringWithFragment(value) : jsonWriter_.stringWithObject(value), error);
}

std::optional<std::string> QLJSON::stringWithFragment(const Value& value, std::optional<Error>* error) {
    return stringWithObject(value, true, error);
}

std::optional<std::string> QLJSON::stringWithObject(const Value& value, std::optional<Error>* error) {
    return stringWithObject(value, false, error);
}

}  // namespace quillet
