/*
 * Writes a platform::Value as compact JSON by recursing through serializeObject, which picks a
 * writer by type. Arrays and dictionaries call back into it for each element. Types with no JSON
 * form raise a platform exception instead of returning, so a caller gets either the whole text or
 * an exception.
 */
#include "libs/ScoreJSON/CJSONSerializer.h"

#include <cmath>
#include <cstdio>

#include "platform/bytes/Text.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Unicode.h"

namespace scorejson {

namespace {

constexpr const char* kGenericException = "NSGenericException";

[[noreturn]] void cannotSerialize(const std::string& what) {
    platform::raise(kGenericException, "Could not serialize object '%s'", what.c_str());
}

}  // namespace

std::string CJSONSerializer::serializeObject(const platform::Value& object) const {
    using Type = platform::Value::Type;
    switch (object.type()) {
        case Type::Null:
            return serializeNull();
        case Type::Boolean:
        // Booleans go to serializeNumber as well, which handles them before any other number.
        case Type::Integer:
        case Type::Real:
        case Type::Decimal:
            return serializeNumber(object);
        case Type::String:
            return serializeString(object.asString());
        case Type::Array:
            return serializeArray(object.asArray());
        case Type::Dictionary:
            return serializeDictionary(object.asDictionary());
        case Type::Data: {
            // The data's bytes are copied into a string so that the UTF-8 check and the string
            // writer can work on them.
            const std::string text(object.asData().begin(), object.asData().end());
            if (!platform::isValidUtf8(text)) cannotSerialize("<data>");
            return serializeString(text);
        }
        case Type::Date:
            break;
    }
    // Only Date reaches this line, because it is the one case that leaves the switch by break.
    platform::raise(kGenericException, "Cannot serialize data of type '%s'", "Date");
}

std::string CJSONSerializer::serializeNumber(const platform::Value& number) const {
    if (number.isBoolean()) return number.asBoolean() ? "true" : "false";
    // JSON has no words for infinities and NaN: writing them would make text no reader takes.
    if (number.isReal() && !std::isfinite(number.asReal())) cannotSerialize(number.stringValue());
    // "1e+20" is JSON, but the reader ends a number at its "+": "1e20" says the same to both.
    std::string text = number.stringValue();
    std::erase(text, '+');
    return text;
}

std::string CJSONSerializer::serializeString(std::string_view text) const {
    std::string written = "\"";
    for (const char c : text) {
        // The score server's format escapes the solidus too.
        if (c == '/') {
            written += "\\/";
        } else if (platform::bytes::jsonNeedsEscape(c)) {
            platform::bytes::appendJsonEscape(c, written);
        } else {
            written += c;
        }
    }
    return written + "\"";
}

std::string CJSONSerializer::serializeArray(const platform::Value::Array& array) const {
    std::string written = "[";
    for (const platform::Value& element : array) {
        // A size above 1 means something follows the opening bracket, so a comma goes before every
        // element but the first, as in [1,2].
        if (written.size() > 1) written += ',';
        written += serializeObject(element);
    }
    return written + "]";
}

std::string CJSONSerializer::serializeDictionary(const platform::ValueDictionary& dictionary) const {
    std::string written = "{";
    for (const auto& [key, value] : dictionary) {
        if (written.size() > 1) written += ',';
        // Keys go through serializeString, so they get the same escaping as string values, slash
        // included.
        written += serializeString(key) + ":" + serializeObject(value);
    }
    return written + "}";
}

}  // namespace scorejson
