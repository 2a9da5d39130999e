/*
 * Reads JSON text by recursive descent over a cursor and an end pointer into the caller's bytes.
 * scanValue picks a branch by the first byte after whitespace, and the array, object, string,
 * number and literal scanners each move cursor_ past what they take. Each scanner returns false at
 * the first fault after adding its error, and callers on the way out may add their own, so the
 * trace runs from the innermost cause outward. cursor_, end_ and depth_ belong to the call in
 * progress, so calls must not overlap. A text counts only when one value plus trailing whitespace
 * uses up all of it.
 */
#include "Quillet/core/json/QLJsonParser.h"

#include <utility>

#include "platform/bytes/Hex.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Unicode.h"

namespace quillet {

using platform::Value;

namespace {

/// The C-locale space class; bytes from 0x80 up are never whitespace.
bool isWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// ASCII digits only, with no locale involved, so the number grammar matches bytes exactly.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
/// The bytes that end a plain run inside a string: the quotation mark, the backslash and every
/// control byte (NUL included).
bool endsStringRun(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

}  // namespace

// The trace is cleared first, so after a failure it holds only this call's errors. Whitespace-only
// or empty text reaches scanValue at the end and fails with code 11.
std::optional<Value> QLJsonParser::fragmentWithString(std::optional<std::string_view> text) {
    clearErrorTrace();
    if (!text) {
        addErrorWithCode(kQLJsonNoInput, "Input was 'nil'");
        return std::nullopt;
    }
    // Reset on every call because a failing scanner returns without leaving the containers it
    // entered, which leaves depth_ raised.
    depth_ = 0;
    // The whole text counts: a NUL byte inside it is a byte like any other, never its end.
    cursor_ = text->data();
    end_ = cursor_ + text->size();
    Value value;
    // The bytes must outlive the call, since cursor_ and end_ point into them, but none is kept
    // afterwards.
    if (!scanValue(value)) return std::nullopt;
    skipWhitespace();
    if (!atEnd()) {
        addErrorWithCode(kQLJsonGarbage, "Garbage after JSON");
        return std::nullopt;
    }
    return value;
}

// A failed parse keeps the fragment's trace. A valid scalar such as "42" leaves the trace empty,
// so code 4 is its only entry.
std::optional<Value> QLJsonParser::objectWithString(std::optional<std::string_view> text) {
    std::optional<Value> value = fragmentWithString(text);
    if (value && !value->isDictionary() && !value->isArray()) {
        addErrorWithCode(kQLJsonNotJson, "Valid fragment, but not JSON");
        return std::nullopt;
    }
    return value;
}

void QLJsonParser::skipWhitespace() {
    while (!atEnd() && isWhitespace(*cursor_)) ++cursor_;
}

// Also the place where a missing value inside a container is found: "[" alone ends here with code
// 11, and the array then adds its own code 3.
bool QLJsonParser::scanValue(Value& value) {
    skipWhitespace();
    if (atEnd()) {
        addErrorWithCode(kQLJsonEndOfInput, "Unexpected end of string");
        return false;
    }
    const char first = *cursor_++;
    switch (first) {
        case '"': {
            std::string text;
            if (!scanRestOfString(text)) return false;
            value = Value(std::move(text));
            return true;
        }
        // A leading '+' gets its own number error, where any other unknown byte falls through to
        // the general syntax error.
        case '+':
            addErrorWithCode(kQLJsonBadNumber, "Leading + disallowed in number");
            return false;
        case '[':
            return scanRestOfArray(value);
        case '{':
            return scanRestOfDictionary(value);
        case 't':
            return scanLiteral("rue", Value(true), "Expected 'true'", value);
        case 'f':
            return scanLiteral("alse", Value(false), "Expected 'false'", value);
        case 'n':
            return scanLiteral("ull", Value(), "Expected 'null'", value);
        default:
            if (first == '-' || isDigit(first)) {
                // The sign or digit is put back so scanNumber can read the whole token from its
                // start.
                --cursor_;
                return scanNumber(value);
            }
            addErrorWithCode(kQLJsonSyntax, "Unrecognised leading character");
            return false;
    }
}

// The first letter was already taken by scanValue, so only the rest is compared. The length check
// comes first so the view never reaches past end_: "tr" at the end fails with code 3.
bool QLJsonParser::scanLiteral(std::string_view rest, Value literal, const char* failure, Value& value) {
    if (static_cast<std::size_t>(end_ - cursor_) < rest.size() ||
        std::string_view(cursor_, rest.size()) != rest) {
        addErrorWithCode(kQLJsonSyntax, failure);
        return false;
    }
    cursor_ += rest.size();
    value = std::move(literal);
    return true;
}

// Each pass skips whitespace, then either closes on ']' or reads one element and its separator.
// When the text ends between entries, the loop exits to the code 11 report, so "[1," fails there
// rather than in scanSeparator.
bool QLJsonParser::scanRestOfArray(Value& value) {
    if (!enterContainer()) return false;
    Value::Array items;
    while (!atEnd()) {
        skipWhitespace();
        if (!atEnd() && *cursor_ == ']') {
            ++cursor_;
            leaveContainer();
            value = Value(std::move(items));
            return true;
        }
        Value item;
        if (!scanValue(item)) {
            // Added on top of the element's own error, so "[x]" leaves code 3 "Unrecognised
            // leading character" followed by this message.
            addErrorWithCode(kQLJsonSyntax, "Expected value while parsing array");
            return false;
        }
        items.push_back(std::move(item));
        if (!scanSeparator(']', "Trailing comma disallowed in array",
                           "Expected ',' or ']' after array element"))
            return false;
    }
    addErrorWithCode(kQLJsonEndOfInput, "End of input while parsing array");
    return false;
}

// The same loop as for arrays, with each member read as a quoted key, a ':' and a value.
bool QLJsonParser::scanRestOfDictionary(Value& value) {
    if (!enterContainer()) return false;
    Value::Dictionary members;
    while (!atEnd()) {
        skipWhitespace();
        if (!atEnd() && *cursor_ == '}') {
            ++cursor_;
            leaveContainer();
            value = Value(std::move(members));
            return true;
        }
        std::string key;
        // scanKey adds nothing when no '"' stands here, so "{1:2}" records only this message. A
        // malformed key string keeps its own error beneath it.
        if (!scanKey(key)) {
            addErrorWithCode(kQLJsonSyntax, "Object key string expected");
            return false;
        }
        skipWhitespace();
        if (atEnd() || *cursor_ != ':') {
            addErrorWithCode(kQLJsonSyntax, "Expected ':' separating key and value");
            return false;
        }
        ++cursor_;
        Value member;
        if (!scanValue(member)) {
            addErrorWithCode(kQLJsonSyntax,
                             platform::format("Object value expected for key: %s", key.c_str()));
            return false;
        }
        members.set(std::move(key), std::move(member));  // a later duplicate replaces the earlier
        if (!scanSeparator('}', "Trailing comma disallowed in object",
                           "Expected ',' or '}' after object member"))
            return false;
    }
    addErrorWithCode(kQLJsonEndOfInput, "End of input while parsing object");
    return false;
}

bool QLJsonParser::scanKey(std::string& key) {
    if (atEnd() || *cursor_ != '"') return false;
    ++cursor_;
    return scanRestOfString(key);
}

// Returns true at the end of the text as well as before the closing bracket. Example: "[1,]" takes
// the comma, sees ']' and fails with code 9, while "[1 2]" sees '2' and fails with code 3.
bool QLJsonParser::scanSeparator(char closing, const char* trailingComma, const char* missingComma) {
    skipWhitespace();
    if (!atEnd() && *cursor_ == ',') {
        ++cursor_;
        skipWhitespace();
        if (!atEnd() && *cursor_ == closing) {
            addErrorWithCode(kQLJsonTrailingComma, trailingComma);
            return false;
        }
    } else if (!atEnd() && *cursor_ != closing) {
        // Entries run together ("[1 2]"): not JSON, and a sign that the text was cut or spliced.
        addErrorWithCode(kQLJsonSyntax, missingComma);
        return false;
    }
    return true;
}

// Works run by run. Each stretch up to a quote, backslash or control byte is checked as UTF-8 in
// one piece and appended, then the byte that stopped it decides what happens next. A multibyte
// character never contains those bytes, so a run never splits one.
bool QLJsonParser::scanRestOfString(std::string& text) {
    while (!atEnd()) {
        // Plain bytes are taken a run at a time.
        const char* runEnd = cursor_;
        while (runEnd != end_ && !endsStringRun(*runEnd)) ++runEnd;
        const std::string_view run(cursor_, static_cast<std::size_t>(runEnd - cursor_));
        if (!platform::isValidUtf8(run)) {
            addErrorWithCode(kQLJsonSyntax, "Invalid UTF-8 in string");
            return false;
        }
        text += run;
        cursor_ = runEnd;
        // Reached when the text ends inside the string, including right after a backslash. That
        // case goes to the code 11 report below.
        if (atEnd()) break;
        const char stop = *cursor_;
        if (stop == '"') {
            ++cursor_;
            return true;
        }
        if (stop == '\\') {
            ++cursor_;
            if (!scanEscape(text)) return false;
            continue;
        }
        addErrorWithCode(kQLJsonControlCharacter, platform::format("Unescaped control character '0x%x'",
                                                                   static_cast<unsigned char>(stop)));
        return false;
    }
    addErrorWithCode(kQLJsonEndOfInput, "Unexpected EOF while parsing string");
    return false;
}

// The backslash is already consumed. Only the eight JSON escapes are taken, so for example "\x"
// fails with code 8.
bool QLJsonParser::scanEscape(std::string& text) {
    if (atEnd()) return true;  // the caller reports the early end
    const char escaped = *cursor_++;
    switch (escaped) {
        case '"':
        case '/':
        case '\\':
            text += escaped;
            return true;
        case 'b':
            text += '\b';
            return true;
        case 'f':
            text += '\f';
            return true;
        case 'n':
            text += '\n';
            return true;
        case 'r':
            text += '\r';
            return true;
        case 't':
            text += '\t';
            return true;
        case 'u':
            if (scanUnicodeEscape(text)) return true;
            // The caller's code 6 wraps the more precise code 6 that scanUnicodeEscape or
            // scanHexQuad already added.
            addErrorWithCode(kQLJsonBadUnicodeEscape, "Broken unicode character");
            return false;
        default:
            addErrorWithCode(kQLJsonBadEscape, platform::format("Illegal escape sequence '0x%x'",
                                                                static_cast<unsigned char>(escaped)));
            return false;
    }
}

bool QLJsonParser::scanUnicodeEscape(std::string& text) {
    unsigned high = 0;
    if (!scanHexQuad(high)) {
        addErrorWithCode(kQLJsonBadUnicodeEscape, "Missing hex quad");
        return false;
    }
    if (high < 0xD800 || high > 0xDFFF) {
        platform::appendUtf8(text, high);
        return true;
    }
    if (high >= 0xDC00) {
        addErrorWithCode(kQLJsonBadUnicodeEscape, "Invalid high character in surrogate pair");
        return false;
    }
    const bool escapeFollows = end_ - cursor_ >= 2 && cursor_[0] == '\\' && cursor_[1] == 'u';
    if (escapeFollows) cursor_ += 2;
    unsigned low = 0;
    if (!escapeFollows || !scanHexQuad(low)) {
        addErrorWithCode(kQLJsonBadUnicodeEscape, "Missing low character in surrogate pair");
        return false;
    }
    if (low < 0xDC00 || low > 0xDFFF) {
        addErrorWithCode(kQLJsonBadUnicodeEscape, "Invalid low surrogate char");
        return false;
    }
    // Example: D83D and DE00 give 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
    platform::appendUtf8(text, (high - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000);
    return true;
}

// Exactly four hex digits, most significant first. At the end of the text no byte is read, so the
// loop never passes end_.
bool QLJsonParser::scanHexQuad(unsigned& quad) {
    quad = 0;
    for (int i = 0; i < 4; ++i) {
        const char digit = atEnd() ? '\0' : *cursor_;
        const int nibble = platform::bytes::hexDigitValue(digit);
        if (nibble < 0) {
            addErrorWithCode(kQLJsonBadUnicodeEscape, "Missing hex digit in quad");
            return false;
        }
        quad = quad * 16 + static_cast<unsigned>(nibble);
        ++cursor_;
    }
    return true;
}

// Checks the JSON number grammar byte by byte, then gives the exact token to the decimal type, so
// no digits are lost to binary floating point. Examples: "-" fails with no digits, "01" fails with
// a leading zero, "1." and "1e+" fail at the missing digits, and "-0.5E3" passes.
bool QLJsonParser::scanNumber(Value& value) {
    const char* start = cursor_;
    const auto skipDigits = [this] {
        while (!atEnd() && isDigit(*cursor_)) ++cursor_;
    };
    const bool negative = *cursor_ == '-';
    if (negative) ++cursor_;
    if (!atEnd() && *cursor_ == '0') {
        ++cursor_;
        if (!atEnd() && isDigit(*cursor_)) {
            addErrorWithCode(kQLJsonBadNumber, "Leading 0 disallowed in number");
            return false;
        }
    } else if (atEnd() || !isDigit(*cursor_)) {
        // Only a '-' gets here: the caller saw a digit or a '-'.
        addErrorWithCode(kQLJsonBadNumber, "No digits after initial minus");
        return false;
    } else {
        skipDigits();
    }
    if (!atEnd() && *cursor_ == '.') {
        ++cursor_;
        if (atEnd() || !isDigit(*cursor_)) {
            addErrorWithCode(kQLJsonBadNumber, "No digits after decimal point");
            return false;
        }
        skipDigits();
    }
    if (!atEnd() && (*cursor_ == 'e' || *cursor_ == 'E')) {
        ++cursor_;
        if (!atEnd() && (*cursor_ == '+' || *cursor_ == '-')) ++cursor_;
        if (atEnd() || !isDigit(*cursor_)) {
            addErrorWithCode(kQLJsonBadNumber, "No digits after exponent");
            return false;
        }
        skipDigits();
    }
    // When the decimal type refuses a token that passed the grammar, the failure is reported as
    // code 2.
    std::optional<platform::Decimal> number =
        platform::Decimal::fromText(std::string_view(start, static_cast<std::size_t>(cursor_ - start)));
    if (!number) {
        addErrorWithCode(kQLJsonBadNumber, "Failed creating decimal instance");
        return false;
    }
    value = Value(std::move(*number));
    return true;
}

}  // namespace quillet
