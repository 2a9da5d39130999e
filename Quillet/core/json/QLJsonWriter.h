#pragma once

#include <optional>
#include <string>

#include "Quillet/core/json/QLJsonBase.h"
#include "Quillet/core/json/QLJsonProxy.h"
#include "Quillet/core/json/QLJsonWriting.h"

namespace quillet {

/// Writes values as JSON text, compact unless asked to be readable. Decimals keep their digits,
/// booleans are true and false. Data, dates, NaN, infinities and strings that are not UTF-8 have no
/// JSON form: they fail with code 1 and the reasons in the trace. An object the writer does not know
/// is written as the value it answers (QLJsonProxy). One call at a time.
class QLJsonWriter : public QLJsonBase, public QLJsonWriting {
public:
    /// Any single value.
    std::optional<std::string> stringWithFragment(const platform::Value& value);
    /// Only a dictionary or an array (code 4 for another value).
    std::optional<std::string> stringWithObject(const platform::Value& value) override;
    /// The text of the value the object answers, as a fragment or as an object. When that fails the
    /// trace keeps the reasons of the answer's own write (code 1 when there is no answer).
    [[nodiscard]] std::optional<std::string> stringWithFragment(const QLJsonProxy& object);
    std::optional<std::string> stringWithObject(const QLJsonProxy& object);

    bool humanReadable() const override { return humanReadable_; }
    void setHumanReadable(bool humanReadable) override { humanReadable_ = humanReadable; }
    bool sortKeys() const override { return sortKeys_; }
    void setSortKeys(bool sortKeys) override { sortKeys_ = sortKeys; }

private:
    /// A line feed and two spaces per open container.
    void appendIndent(std::string& out) const;
    bool appendValue(const platform::Value& value, std::string& out);
    bool appendArray(const platform::Value::Array& array, std::string& out);
    bool appendDictionary(const platform::Value::Dictionary& dictionary, std::string& out);
    bool appendString(const std::string& text, std::string& out);
    bool appendReal(double number, std::string& out);
    bool refuse(const char* kind);
    /// The object's answer, or nullopt with code 1 in the trace.
    std::optional<platform::Value> proxyValue(const QLJsonProxy& object);

    bool sortKeys_ = false;
    bool humanReadable_ = false;
};

}  // namespace quillet
