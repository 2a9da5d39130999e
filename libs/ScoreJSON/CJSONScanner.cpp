/*
 * Turns JSON bytes into platform::Value trees. setData first converts UTF-16 or UTF-32 input to
 * UTF-8, choosing the encoding from the zero bytes among the first four. scanJSONObject then picks
 * the string, number, array, dictionary or word reader from the next byte, and arrays and
 * dictionaries call back into it for each element. nesting_ is shared across the recursion: each
 * open array or dictionary raises it through a NestingLevel guard, and scanJSONObject refuses to
 * open another at kMaximumNesting. Failing readers go through fail, which rewinds and fills error
 * with a code whose text comes from textFor.
 */
#include "libs/ScoreJSON/CJSONScanner.h"

#include "platform/bytes/Hex.h"
#include "platform/foundation/Unicode.h"

namespace scorejson {

namespace {

// Codes -1 to -6 come from dictionaries, -7 to -10 from arrays and -11 to -13 from strings; -14
// from numbers falls to the default.
const char* textFor(int code) {
    switch (code) {
        case -1:
            return "Could not scan dictionary. Dictionary that does not start with '{' character.";
        case -2:
            return "Could not scan dictionary. Failed to scan a key.";
        case -3:
            return "Could not scan dictionary. Key was not terminated with a ':' character.";
        case -4:
            return "Could not scan dictionary. Failed to scan a value.";
        case -5:
            return "Could not scan dictionary. Key value pairs not delimited with a ',' character.";
        case -6:
            return "Could not scan dictionary. Dictionary not terminated by a '}' character.";
        case -7:
            return "Could not scan array. Array not started by a '{' character.";
        case -8:
            return "Could not scan array. Could not scan a value.";
        case -9:
        case -10:
            return "Could not scan array. Array not terminated by a ']' character.";
        case -11:
            return "Could not scan string constant. String not started by a '\"' character.";
        case -12:
            return "Could not scan string constant. Unicode character could not be decoded.";
        case -13:
            return "Could not scan string constant. Unknown escape code.";
        default:
            return "Could not scan number constant.";
    }
}

enum class Encoding { UTF8, UTF16LE, UTF16BE, UTF32LE, UTF32BE };

/// The encoding of JSON text told by the zero bytes among its first four.
Encoding detectEncoding(const std::string& data) {
    // Fewer than four bytes cannot show a pattern, so they are read as UTF-8.
    if (data.size() <= 3) return Encoding::UTF8;
    // For example, '{"' in UTF-16LE is 7B 00 22 00, with zero bytes at 1 and 3, while '{' in
    // UTF-32LE is 7B 00 00 00.
    const bool z0 = data[0] == 0, z1 = data[1] == 0, z2 = data[2] == 0, z3 = data[3] == 0;
    if (!z0 && z1 && !z2 && z3) return Encoding::UTF16LE;
    if (!z0 && z1 && z2 && z3) return Encoding::UTF32LE;
    if (z0 && !z1 && z2 && !z3) return Encoding::UTF16BE;
    if (z0 && z1 && z2 && !z3) return Encoding::UTF32BE;
    return Encoding::UTF8;
}

char32_t unitAt(const std::string& data, std::size_t at, int width, bool littleEndian) {
    char32_t unit = 0;
    for (int i = 0; i < width; ++i) {
        // Bytes are combined most significant first, so little-endian units are walked from their
        // last byte. For example, 7B 00 at width 2 gives 0x007B.
        const auto byte = static_cast<unsigned char>(data[at + (littleEndian ? width - 1 - i : i)]);
        unit = unit << 8 | byte;
    }
    return unit;
}

/// The text as UTF-8, or nothing when it is not well formed in its encoding.
std::optional<std::string> toUtf8(const std::string& data, int width, bool littleEndian) {
    // A byte count that is not a whole number of units cannot decode.
    if (data.size() % width != 0) return std::nullopt;
    std::string text;
    for (std::size_t at = 0; at < data.size(); at += width) {
        char32_t codePoint = unitAt(data, at, width, littleEndian);
        // A high surrogate followed by a low one becomes a single code point, and both units are
        // consumed. Because the size is a multiple of 2, at + 2 < size means a whole unit follows.
        if (width == 2 && platform::isHighSurrogate(codePoint) && at + 2 < data.size()) {
            const char32_t low = unitAt(data, at + 2, width, littleEndian);
            if (platform::isLowSurrogate(low)) {
                codePoint = platform::combineSurrogates(codePoint, low);
                at += 2;
            }
        }
        // A surrogate still unpaired after this, or a UTF-32 unit above U+10FFFF, makes the whole
        // text fail.
        if (platform::isHighSurrogate(codePoint) || platform::isLowSurrogate(codePoint) ||
            codePoint > 0x10FFFF)
            return std::nullopt;
        platform::appendUtf8(text, codePoint);
    }
    return text;
}

/// Counts one level of nesting for as long as it lives.
class NestingLevel {
public:
    // The guard is made after the opening bracket is scanned and is destroyed on every return
    // path, so nesting_ comes back down on failure as well.
    explicit NestingLevel(int& nesting) : nesting_(nesting) { ++nesting_; }
    ~NestingLevel() { --nesting_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& nesting_;
};

}  // namespace

CJSONScanner::CJSONScanner(std::string data) { CJSONScanner::setData(std::move(data)); }

void CJSONScanner::setData(std::string data) {
    std::optional<std::string> text;
    switch (detectEncoding(data)) {
        case Encoding::UTF8:
            text = std::move(data);
            break;
        case Encoding::UTF16LE:
            text = toUtf8(data, 2, true);
            break;
        case Encoding::UTF16BE:
            text = toUtf8(data, 2, false);
            break;
        case Encoding::UTF32LE:
            text = toUtf8(data, 4, true);
            break;
        case Encoding::UTF32BE:
            text = toUtf8(data, 4, false);
            break;
    }
    // Input that does not decode becomes empty data, on which every scan finds the end.
    CDataScanner::setData(text ? std::move(*text) : std::string());
}

bool CJSONScanner::fail(std::size_t start, int code, std::optional<platform::Error>* error) {
    // The inner readers call fail first and then each enclosing reader does, so error ends up
    // holding the outermost code. For example, a bad string as a dictionary value gives -11, which
    // is then replaced by -4.
    current_ = start;
    if (error) error->emplace(kJSONScannerErrorDomain, code, textFor(code));
    return false;
}

bool CJSONScanner::scanWord(const char* word, platform::Value value, platform::Value* out) {
    if (!scanString(word, nullptr)) return false;
    if (out) *out = std::move(value);
    return true;
}

bool CJSONScanner::scanJSONObject(platform::Value* out, std::optional<platform::Error>* error) {
    skipWhitespace();
    const char c = currentCharacter();
    // A single quote also leads here, but scanJSONStringConstant accepts only '"', so such input
    // fails with -11.
    if (c == '"' || c == '\'') {
        std::string text;
        if (!scanJSONStringConstant(&text, error)) return false;
        if (out) *out = std::move(text);
        return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        double number = 0;
        if (!scanJSONNumberConstant(&number, error)) return false;
        if (out) *out = number;
        return true;
    }
    if (c == '[' || c == '{') {
        // At the limit the value fails without an error, and the enclosing array or dictionary
        // then reports its own code.
        if (nesting_ >= kMaximumNesting) return false;
        return c == '[' ? scanJSONArray(out, error) : scanJSONDictionary(out, error);
    }
    // Only the first byte is checked before calling scanWord. "tru" fails without an error, while
    // "trueX" succeeds and leaves X for the caller.
    if (c == 't') return scanWord("true", true, out);
    if (c == 'f') return scanWord("false", false, out);
    if (c == 'n') return scanWord("null", nullptr, out);
    return false;
}

bool CJSONScanner::scanJSONDictionary(platform::Value* out, std::optional<platform::Error>* error) {
    const std::size_t start = current_;
    if (!scanCharacter('{')) return fail(start, -1, error);
    NestingLevel level(nesting_);
    platform::ValueDictionary dictionary;
    // '}' is tested both before and after the white space is skipped, so "{}" and "{ }" both end
    // without reading a key.
    while (currentCharacter() != '}') {
        skipWhitespace();
        if (currentCharacter() == '}') break;
        std::string key;
        if (!scanJSONStringConstant(&key, error)) return fail(start, -2, error);
        skipWhitespace();
        if (!scanCharacter(':')) return fail(start, -3, error);
        platform::Value value;
        if (!scanJSONObject(&value, error)) return fail(start, -4, error);
        dictionary.set(std::move(key), std::move(value));
        skipWhitespace();
        // A comma followed by '}' also ends the loop, so a trailing comma, as in {"a":1,}, is
        // accepted.
        if (scanCharacter(',')) {
            skipWhitespace();
            if (currentCharacter() == '}') break;
        } else if (currentCharacter() == '}') {
            break;
        } else {
            return fail(start, -5, error);
        }
    }
    if (!scanCharacter('}')) return fail(start, -6, error);
    if (out) *out = std::move(dictionary);
    return true;
}

bool CJSONScanner::scanJSONArray(platform::Value* out, std::optional<platform::Error>* error) {
    const std::size_t start = current_;
    if (!scanCharacter('[')) return fail(start, -7, error);
    NestingLevel level(nesting_);
    platform::Value::Array array;
    skipWhitespace();
    while (currentCharacter() != ']') {
        platform::Value value;
        if (!scanJSONObject(&value, error)) return fail(start, -8, error);
        array.push_back(std::move(value));
        skipWhitespace();
        // White space is skipped on both sides of the comma. After a comma the loop condition sees
        // ']', so [1,] is read as one element, while [1 2] fails with -9.
        const bool comma = scanCharacter(',');
        skipWhitespace();
        if (comma) continue;
        if (currentCharacter() == ']') break;
        return fail(start, -9, error);
    }
    skipWhitespace();
    if (!scanCharacter(']')) return fail(start, -10, error);
    if (out) *out = std::move(array);
    return true;
}

bool CJSONScanner::scanNotQuoteCharactersIntoString(std::string* out) {
    // The run ends at the closing quote or at the backslash of an escape.
    return scanUpToCharactersFromSet(std::string_view("\"\\"), out);
}

bool CJSONScanner::scanJSONStringConstant(std::string* out, std::optional<platform::Error>* error) {
    const std::size_t start = current_;
    skipWhitespace();
    if (!scanCharacter('"')) return fail(start, -11, error);
    std::string text;
    for (;;) {
        // A string cut short by the end of the data was never a string.
        if (isAtEnd()) return fail(start, -11, error);
        if (scanCharacter('"')) break;
        std::string run;
        if (scanNotQuoteCharactersIntoString(&run)) {
            // Each run is checked for UTF-8 on its own. No multi-byte character can be split
            // between runs, because runs end only at the ASCII bytes '"' and '\'.
            if (!platform::isValidUtf8(run)) return fail(start, -12, error);
            text += run;
            continue;
        }
        // The run was empty only because a quote or backslash is next, and the quote was tested
        // above, so this byte is a backslash.
        scanCharacter();  // the backslash
        const char escape = currentCharacter();
        if (escape == 'u') {
            if (!scanUnicodeEscape(text)) return fail(start, -12, error);
        } else if (!scanEscape(text)) {
            return fail(start, -13, error);
        }
    }
    if (out) *out = std::move(text);
    return true;
}

bool CJSONScanner::scanEscape(std::string& text) {
    // The table holds pairs of an escape letter and the byte it stands for: \b gives backspace, \n
    // gives line feed and \/ gives a plain solidus.
    static constexpr std::string_view kEscapes = "\"\"//\\\\b\bf\fn\nr\rt\t";
    const char escape = currentCharacter();
    for (std::size_t i = 0; i < kEscapes.size(); i += 2) {
        if (escape != 0 && kEscapes[i] == escape) {
            text += kEscapes[i + 1];
            scanCharacter();
            return true;
        }
    }
    return false;
}

bool CJSONScanner::scanHexUnit(char32_t& unit) {
    // The four digits must be present before any is read. The 'u' has already been consumed on
    // failure, but the caller's fail rewinds.
    if (!scanCharacter('u') || length() - current_ < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = platform::bytes::hexDigitValue(scanCharacter());
        if (digit < 0) return false;
        // For example, the digits 0, 0, e and 9 build 0, 0, 14 and then 14*16+9 = 233, which is
        // 0xE9.
        unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return true;
}

bool CJSONScanner::scanUnicodeEscape(std::string& text) {
    // An escape is one UTF-16 unit: a character beyond the basic plane takes a pair of them, and
    // half of a pair alone is no character at all.
    char32_t unit = 0;
    if (!scanHexUnit(unit) || platform::isLowSurrogate(unit)) return false;
    if (platform::isHighSurrogate(unit)) {
        char32_t low = 0;
        if (!scanCharacter('\\') || !scanHexUnit(low) || !platform::isLowSurrogate(low)) return false;
        unit = platform::combineSurrogates(unit, low);
    }
    platform::appendUtf8(text, unit);
    return true;
}

bool CJSONScanner::scanJSONNumberConstant(double* out, std::optional<platform::Error>* error) {
    const std::size_t start = current_;
    // Code -14 is not listed in textFor, so it gets the number message from the default case.
    if (!scanNumber(out)) return fail(start, -14, error);
    return true;
}

}  // namespace scorejson
