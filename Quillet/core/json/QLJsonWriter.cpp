#include "Quillet/core/json/QLJsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/foundation/Format.h"
#include "platform/foundation/Unicode.h"

namespace quillet {

using platform::Value;

namespace {

/// Whether a byte must be escaped: the control characters, the quotation mark and the backslash.
bool needsEscape(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

}  // namespace

std::optional<std::string> QLJsonWriter::stringWithFragment(const Value& value) {
    clearErrorTrace();
    depth_ = 0;
    std::string out;
    out.reserve(128);
    if (!appendValue(value, out)) return std::nullopt;
    return out;
}

std::optional<std::string> QLJsonWriter::stringWithObject(const Value& value) {
    if (value.isDictionary() || value.isArray()) return stringWithFragment(value);
    clearErrorTrace();
    addErrorWithCode(kQLJsonNotJson, "Not valid type for JSON");
    return std::nullopt;
}

std::optional<std::string> QLJsonWriter::stringWithFragment(const QLJsonProxy& object) {
    const std::optional<Value> value = proxyValue(object);
    return value ? stringWithFragment(*value) : std::nullopt;
}

std::optional<std::string> QLJsonWriter::stringWithObject(const QLJsonProxy& object) {
    const std::optional<Value> value = proxyValue(object);
    return value ? stringWithObject(*value) : std::nullopt;
}

std::optional<Value> QLJsonWriter::proxyValue(const QLJsonProxy& object) {
    clearErrorTrace();
    std::optional<Value> value = object.proxyForJson();
    if (!value) addErrorWithCode(kQLJsonUnsupportedValue, "JSON proxy answered no value");
    return value;
}

void QLJsonWriter::appendIndent(std::string& out) const {
    out += '\n';
    out.append(2 * static_cast<std::size_t>(depth_), ' ');
}

bool QLJsonWriter::refuse(const char* kind) {
    addErrorWithCode(kQLJsonUnsupportedValue,
                     platform::format("JSON serialisation not supported for %s", kind));
    return false;
}

bool QLJsonWriter::appendValue(const Value& value, std::string& out) {
    switch (value.type()) {
        case Value::Type::Dictionary:
            return appendDictionary(value.asDictionary(), out);
        case Value::Type::Array:
            return appendArray(value.asArray(), out);
        case Value::Type::String:
            return appendString(value.asString(), out);
        case Value::Type::Boolean:
            out += value.asBoolean() ? "true" : "false";
            return true;
        case Value::Type::Integer:
            out += std::to_string(value.asInteger());
            return true;
        case Value::Type::Decimal:
            out += value.asDecimal().text();
            return true;
        case Value::Type::Real:
            return appendReal(value.asReal(), out);
        case Value::Type::Null:
            out += "null";
            return true;
        case Value::Type::Data:
            return refuse("Data");
        case Value::Type::Date:
            return refuse("Date");
    }
    return false;
}

bool QLJsonWriter::appendReal(double number, std::string& out) {
    // JSON has no words for these; writing "nan" would give text no reader takes back.
    if (std::isnan(number)) return refuse("NaN");
    if (std::isinf(number)) return refuse("infinity");
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, written.ptr);
    return true;
}

bool QLJsonWriter::appendArray(const Value::Array& array, std::string& out) {
    if (!enterContainer()) return false;
    out += '[';
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out += ',';
        if (humanReadable_) appendIndent(out);
        if (!appendValue(array[i], out)) return false;
    }
    leaveContainer();
    if (humanReadable_ && !array.empty()) appendIndent(out);
    out += ']';
    return true;
}

bool QLJsonWriter::appendDictionary(const Value::Dictionary& dictionary, std::string& out) {
    if (!enterContainer()) return false;
    out += '{';
    std::vector<const Value::Dictionary::Entry*> members;
    members.reserve(dictionary.size());
    for (const Value::Dictionary::Entry& member : dictionary) members.push_back(&member);
    if (sortKeys_) {
        std::sort(members.begin(), members.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
    }
    const char* separator = humanReadable_ ? " : " : ":";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        if (humanReadable_) appendIndent(out);
        const auto& [key, value] = *members[i];
        if (!appendString(key, out)) return false;
        out += separator;
        if (!appendValue(value, out)) {
            addErrorWithCode(kQLJsonUnsupportedValue,
                             platform::format("Unsupported value for key %s in object", key.c_str()));
            return false;
        }
    }
    leaveContainer();
    if (humanReadable_ && !dictionary.empty()) appendIndent(out);
    out += '}';
    return true;
}

bool QLJsonWriter::appendString(const std::string& text, std::string& out) {
    if (!platform::isValidUtf8(text)) {
        addErrorWithCode(kQLJsonUnsupportedValue, "Invalid UTF-8 in string");
        return false;
    }
    out += '"';
    if (std::none_of(text.begin(), text.end(), needsEscape)) {
        out += text;
    } else {
        for (char c : text) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        out += platform::format("\\u%04x", static_cast<unsigned>(c));
                    } else {
                        out += c;  // slash and everything beyond ASCII stay as they are
                    }
            }
        }
    }
    out += '"';
    return true;
}

}  // namespace quillet
