/*
 * Turns a value tree into JSON text by recursion. appendValue dispatches on the type, containers
 * recurse through it, and strings go through a byte-class table that decides whether to copy,
 * escape or check as UTF-8. The public entry points clear the trace and reset depth_, and a proxy
 * object is first asked for its value. The humanReadable_ and sortKeys_ flags change only layout
 * and member order. Any failure stops the write at once and discards the partial text.
 */
#include "Quillet/core/json/QLJsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/bytes/Text.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Unicode.h"

namespace quillet {

using platform::Value;

namespace {

/// What the writer does with each byte of a string: copy it as it is, escape it, or check it as
/// part of a UTF-8 sequence.
enum class JsonByte : unsigned char { Plain, Escaped, Multibyte };

// Built at compile time, one entry for each byte value. The escape test comes first, so a byte
// that needs escaping is never treated as part of a UTF-8 sequence.
constexpr std::array<JsonByte, 256> kJsonByteKinds = [] {
    std::array<JsonByte, 256> kinds{};
    for (unsigned byte = 0; byte < 256; ++byte)
        kinds[byte] = platform::bytes::jsonNeedsEscape(char(byte)) ? JsonByte::Escaped
                      : byte >= 0x80                               ? JsonByte::Multibyte
                                                                   : JsonByte::Plain;
    return kinds;
}();

// The cast keeps bytes from 0x80 up at indexes 128 to 255 instead of negative ones.
JsonByte jsonByteKind(char c) { return kJsonByteKinds[static_cast<unsigned char>(c)]; }

}  // namespace

std::optional<std::string> QLJsonWriter::stringWithFragment(const Value& value) {
    clearErrorTrace();
    // Reset on every call because a failing container returns without leaving, so depth_ stays
    // raised after an error.
    depth_ = 0;
    std::string out;
    out.reserve(128);
    // On failure the partial text is dropped, so callers never see half-written JSON.
    if (!appendValue(value, out)) return std::nullopt;
    return out;
}

// A scalar is refused before anything is written. Its trace holds code 4 only.
std::optional<std::string> QLJsonWriter::stringWithObject(const Value& value) {
    if (value.isDictionary() || value.isArray()) return stringWithFragment(value);
    clearErrorTrace();
    addErrorWithCode(kQLJsonNotJson, "Not valid type for JSON");
    return std::nullopt;
}

// proxyValue clears the trace and the value's write clears it again, so a failed write keeps only
// that write's reasons.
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

// depth_ already counts the container being written, so its entries sit one level deeper than its
// brackets. Example: a readable [1] at top level gives "[", newline, two spaces, "1", newline,
// "]".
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
        case Value::Type::Integer: {
            char digits[24];
            // std::to_chars writes plain decimal digits with a leading '-' for negatives and needs
            // no locale.
            out.append(digits, std::to_chars(digits, digits + sizeof digits, value.asInteger()).ptr);
            return true;
        }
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

// Without a precision, std::to_chars writes the shortest text that reads back as the same double.
bool QLJsonWriter::appendReal(double number, std::string& out) {
    // JSON has no words for these; writing "nan" would give text no reader takes back.
    if (std::isnan(number)) return refuse("NaN");
    if (std::isinf(number)) return refuse("infinity");
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, written.ptr);
    return true;
}

// A comma goes before every element except the first. leaveContainer runs before the closing
// indent, so ']' lines up with the line that opened the array, and an empty array stays "[]" even
// when readable.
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

// Members are written through one lambda in either order. A failing value adds a second code 1
// that names its key, on top of the value's own reason.
bool QLJsonWriter::appendDictionary(const Value::Dictionary& dictionary, std::string& out) {
    if (!enterContainer()) return false;
    out += '{';
    const char* separator = humanReadable_ ? " : " : ":";
    bool first = true;
    const auto appendMember = [&](const Value::Dictionary::Entry& member) {
        if (!first) out += ',';
        first = false;
        if (humanReadable_) appendIndent(out);
        const auto& [key, value] = member;
        if (!appendString(key, out)) return false;
        out += separator;
        if (appendValue(value, out)) return true;
        addErrorWithCode(kQLJsonUnsupportedValue,
                         platform::format("Unsupported value for key %s in object", key.c_str()));
        return false;
    };
    if (sortKeys_) {
        // Only sorted keys need an order of their own.
        std::vector<const Value::Dictionary::Entry*> members;
        members.reserve(dictionary.size());
        for (const Value::Dictionary::Entry& member : dictionary) members.push_back(&member);
        // Keys are compared with their own less-than operator, so the order is by byte value, not
        // by locale.
        std::sort(members.begin(), members.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const Value::Dictionary::Entry* member : members)
            if (!appendMember(*member)) return false;
    } else {
        for (const Value::Dictionary::Entry& member : dictionary)
            if (!appendMember(member)) return false;
    }
    leaveContainer();
    if (humanReadable_ && !dictionary.empty()) appendIndent(out);
    out += '}';
    return true;
}

// On invalid UTF-8, the text is cut back to its size before the opening quote, which removes the
// partial string while keeping the output written before it.
bool QLJsonWriter::appendString(const std::string& text, std::string& out) {
    // One pass: runs of plain bytes go out whole, the bytes beyond ASCII are checked as UTF-8 where
    // they stand (a valid sequence never spans an ASCII byte), and the others are escaped.
    const std::size_t start = out.size();
    out += '"';
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* run = at;
        while (at < end && jsonByteKind(*at) == JsonByte::Plain) ++at;
        out.append(run, at);
        if (at == end) break;
        if (jsonByteKind(*at) == JsonByte::Escaped) {
            platform::bytes::appendJsonEscape(*at++, out);
            continue;
        }
        run = at;
        while (at < end && jsonByteKind(*at) == JsonByte::Multibyte) ++at;
        const std::string_view sequence(run, std::size_t(at - run));
        if (!platform::isValidUtf8(sequence)) {
            out.resize(start);
            addErrorWithCode(kQLJsonUnsupportedValue, "Invalid UTF-8 in string");
            return false;
        }
        out.append(sequence);  // slash and everything beyond ASCII stay as they are
    }
    out += '"';
    return true;
}

}  // namespace quillet
