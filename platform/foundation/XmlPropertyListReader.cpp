#include "platform/foundation/XmlPropertyListReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/bytes/Base64.h"
#include "platform/bytes/Text.h"
#include "platform/foundation/Unicode.h"

namespace platform {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

/// The characters XML allows in a document.
bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

/// Parses the whole of `text` as a number, or nothing.
template <class Number>
std::optional<Number> wholeNumber(std::string_view text, int base = 10) {
    Number number{};
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<Number>) {
        result = std::from_chars(text.data(), end, number);
    } else {
        result = std::from_chars(text.data(), end, number, base);
    }
    if (text.empty() || result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return number;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = bytes::trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    const auto magnitude = wholeNumber<std::uint64_t>(text);
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!magnitude || *magnitude > kLargest + (negative ? 1 : 0)) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - *magnitude) : static_cast<std::int64_t>(*magnitude);
}

std::optional<double> parseReal(std::string_view text) {
    text = bytes::trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return wholeNumber<double>(text);
}

/// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

/// "YYYY-MM-DDTHH:MM:SSZ" as seconds since 2001-01-01 00:00:00 UTC.
std::optional<double> parseDate(std::string_view text) {
    text = bytes::trimmed(text);
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto field = [&](std::size_t at, std::size_t length) {
        const std::string_view digits = text.substr(at, length);
        for (char c : digits)
            if (c < '0' || c > '9') return std::optional<unsigned>();
        return wholeNumber<unsigned>(digits);
    };
    const auto year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const auto hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    const unsigned nextMonth = *month % 12 + 1;
    const std::int64_t monthLength =
        daysFromCivil(*year + (*month == 12), nextMonth, 1) - daysFromCivil(*year, *month, 1);
    if (*day > monthLength) return std::nullopt;
    const std::int64_t days = daysFromCivil(*year, *month, *day) - daysFromCivil(2001, 1, 1);
    return static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second);
}

/// Base64 with any whitespace between the characters; padding may be left out.
std::optional<Value::Data> parseData(std::string_view text) {
    Value::Data bytes(bytes::base64DecodedCapacity(text.size()));
    const std::optional<std::size_t> length =
        bytes::base64DecodeInto(text, bytes::Base64Strictness::Strict, bytes.data());
    if (!length) return std::nullopt;
    bytes.resize(*length);
    return bytes;
}

/// One pass over the document: a lexer for the little of XML a property list uses, and a stack of
/// the arrays and dictionaries still open.
class Reader {
public:
    Reader(std::string_view text, std::size_t maxNesting) : text_(text), maxNesting_(maxNesting) {}

    std::optional<Value> read() {
        if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        if (!isValidUtf8(text_)) fail("not valid UTF-8 text");
        if (text_.find('\0') != std::string_view::npos) fail("NUL character in the text");
        if (!error_.empty() || !readProlog()) return std::nullopt;
        for (;;) {
            if (!skipMisc()) return std::nullopt;
            if (atEnd() || text_[at_] != '<' || startsWith("<!")) {
                fail(atEnd() ? "unterminated property list" : "text or markup outside a value");
                return std::nullopt;
            }
            Tag tag;
            if (!readTag(tag)) return std::nullopt;
            if (tag.closing && tag.name == "plist") break;
            if (!(tag.closing ? closeContainer(tag) : readValue(tag))) return std::nullopt;
        }
        if (!open_.empty()) fail("unclosed <array> or <dict>");
        if (!result_) fail("empty property list");
        if (skipMisc() && !atEnd()) fail("content after the property list");
        if (!error_.empty()) return std::nullopt;
        return std::move(result_);
    }

    const std::string& error() const { return error_; }

private:
    struct Tag {
        std::string_view name;
        bool closing = false;
        bool empty = false;  // <name/>
    };
    struct Container {
        bool dictionary = false;
        Value::Array items;
        Value::Dictionary entries;
        std::optional<std::string> key;  // read, its value not yet
    };

    static constexpr const char* kTooDeep = "malformed or too deeply nested property list";

    bool fail(const std::string& reason) {
        if (error_.empty()) error_ = reason == kTooDeep ? reason : "malformed property list: " + reason;
        return false;
    }
    bool atEnd() const { return at_ >= text_.size(); }
    bool startsWith(std::string_view prefix) const { return text_.substr(at_, prefix.size()) == prefix; }
    void skipSpace() {
        while (!atEnd() && isSpace(text_[at_])) ++at_;
    }
    bool skipPast(std::string_view end, const char* what) {
        const std::size_t found = text_.find(end, at_);
        if (found == std::string_view::npos) return fail(std::string("unterminated ") + what);
        at_ = found + end.size();
        return true;
    }
    /// Skips a comment or processing instruction if one starts here; false on an unterminated one.
    bool skipCommentOrInstruction(bool* skipped) {
        *skipped = true;
        if (startsWith("<!--")) return skipPast("-->", "comment");
        if (startsWith("<?")) return skipPast("?>", "processing instruction");
        *skipped = false;
        return true;
    }
    /// Whitespace, comments and processing instructions.
    bool skipMisc() {
        for (bool skipped = true; skipped;) {
            skipSpace();
            if (!skipCommentOrInstruction(&skipped)) return false;
        }
        return true;
    }

    /// The XML declaration, comments, a DOCTYPE, then the <plist> start tag.
    bool readProlog() {
        if (!skipMisc()) return false;
        if (startsWith("<!DOCTYPE") && (!skipDoctype() || !skipMisc())) return false;
        Tag tag;
        if (atEnd() || text_[at_] != '<' || startsWith("<!") || !readTag(tag) || tag.closing ||
            tag.name != "plist")
            return fail("not a property list");
        return !tag.empty || fail("empty property list");
    }

    /// A DOCTYPE with its quoted identifiers and any internal subset, whose declarations may hold
    /// quoted text and comments too: '>' ends it only outside all of them.
    bool skipDoctype() {
        int subsetDepth = 0;
        for (at_ += 2; !atEnd(); ++at_) {
            const char c = text_[at_];
            if (c == '"' || c == '\'') {
                const std::size_t close = text_.find(c, at_ + 1);
                if (close == std::string_view::npos) break;
                at_ = close;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
                --at_;
            } else if (c == '[') {
                ++subsetDepth;
            } else if (c == ']') {
                --subsetDepth;
            } else if (c == '>' && subsetDepth <= 0) {
                ++at_;
                return true;
            }
        }
        return fail("unterminated DOCTYPE");
    }

    /// A start, end or empty tag; attributes are checked for form and ignored.
    bool readTag(Tag& tag) {
        ++at_;  // '<'
        tag = {};
        if (!atEnd() && text_[at_] == '/') {
            tag.closing = true;
            ++at_;
        }
        tag.name = readName();
        if (tag.name.empty()) return fail("malformed tag");
        for (;;) {
            const std::size_t before = at_;
            skipSpace();
            if (atEnd()) return fail("unterminated tag");
            if (text_[at_] == '>') {
                ++at_;
                return true;
            }
            if (!tag.closing && startsWith("/>")) {
                at_ += 2;
                tag.empty = true;
                return true;
            }
            if (tag.closing || at_ == before || !skipAttribute())
                return fail("malformed tag <" + std::string(tag.name) + ">");
        }
    }
    std::string_view readName() {
        const std::size_t start = at_;
        while (!atEnd() && isNameChar(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }
    /// name = "value" or name = 'value'; XML allows no '<' in the value.
    bool skipAttribute() {
        if (readName().empty()) return false;
        skipSpace();
        if (atEnd() || text_[at_] != '=') return false;
        ++at_;
        skipSpace();
        if (atEnd() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
        const std::size_t close = text_.find(text_[at_], at_ + 1);
        if (close == std::string_view::npos ||
            text_.substr(at_, close - at_).find('<') != std::string_view::npos)
            return false;
        at_ = close + 1;
        return true;
    }

    /// The text of a value element up to and including its end tag: character data, references,
    /// CDATA sections; comments and processing instructions are left out.
    bool readText(std::string_view element, std::string& out) {
        for (;;) {
            const std::size_t next = text_.find_first_of("<&", at_);
            if (next == std::string_view::npos) return fail("unterminated <" + std::string(element) + ">");
            out.append(text_.substr(at_, next - at_));
            at_ = next;
            bool skipped = false;
            if (text_[at_] == '&') {
                if (!readReference(out)) return false;
            } else if (startsWith("<![CDATA[")) {
                at_ += 9;
                const std::size_t end = text_.find("]]>", at_);
                if (end == std::string_view::npos) return fail("unterminated CDATA section");
                out.append(text_.substr(at_, end - at_));
                at_ = end + 3;
            } else if (!skipCommentOrInstruction(&skipped)) {
                return false;
            } else if (!skipped) {
                Tag tag;
                if (!readTag(tag)) return false;
                if (tag.closing && tag.name == element) return true;
                return fail("unexpected <" + std::string(tag.name) + "> in <" + std::string(element) + ">");
            }
        }
    }
    bool readReference(std::string& out) {
        const std::size_t semicolon = text_.find(';', at_);
        if (semicolon == std::string_view::npos) return fail("malformed reference");
        const std::string_view name = text_.substr(at_ + 1, semicolon - at_ - 1);
        at_ = semicolon + 1;
        static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{
            {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};
        for (const auto& [entity, character] : kEntities) {
            if (name == entity) {
                out += character;
                return true;
            }
        }
        const bool hex = name.starts_with("#x");
        const auto codePoint = name.starts_with("#")
                                   ? wholeNumber<std::uint32_t>(name.substr(hex ? 2 : 1), hex ? 16 : 10)
                                   : std::nullopt;
        if (!codePoint || !isXmlChar(*codePoint))
            return fail("unknown reference &" + std::string(name) + ";");
        appendUtf8(out, *codePoint);
        return true;
    }

    bool readValue(const Tag& tag) {
        const std::string name(tag.name);
        if (!open_.empty() && open_.back().dictionary && !open_.back().key) {
            if (name != "key") return fail("<" + name + "> where a dictionary key belongs");
            std::string key;
            if (!tag.empty && !readText(tag.name, key)) return false;
            open_.back().key = std::move(key);
            return true;
        }
        if (name == "array" || name == "dict") {
            // An empty <array/> is a level too.
            if (open_.size() >= maxNesting_) return fail(kTooDeep);
            if (tag.empty)
                return complete(name == "array" ? Value(Value::Array{}) : Value(Value::Dictionary{}));
            open_.emplace_back().dictionary = name == "dict";
            return true;
        }
        static constexpr std::array<std::string_view, 7> kLeaves{"string", "integer", "real", "date",
                                                                 "data",   "true",    "false"};
        if (std::find(kLeaves.begin(), kLeaves.end(), name) == kLeaves.end())
            return fail("unexpected element <" + name + ">");
        std::string text;
        if (!tag.empty && !readText(tag.name, text)) return false;
        if (name == "string") return complete(Value(std::move(text)));
        if (name == "true" || name == "false") {
            if (!bytes::trimmed(text).empty()) return fail("text in <" + name + ">");
            return complete(Value(name == "true"));
        }
        if (name == "integer") {
            const auto number = parseInteger(text);
            return number ? complete(Value(*number)) : fail("malformed or out-of-range <integer>");
        }
        if (name == "real") {
            const auto number = parseReal(text);
            return number ? complete(Value(*number)) : fail("malformed or out-of-range <real>");
        }
        if (name == "date") {
            const auto seconds = parseDate(text);
            return seconds ? complete(Value(Value::Date{*seconds})) : fail("malformed <date>");
        }
        auto bytes = parseData(text);
        return bytes ? complete(Value(std::move(*bytes))) : fail("malformed <data>");
    }

    bool closeContainer(const Tag& tag) {
        if (open_.empty() || tag.name != (open_.back().dictionary ? "dict" : "array"))
            return fail("unexpected </" + std::string(tag.name) + ">");
        if (open_.back().key) return fail("dictionary key without a value");
        Container done = std::move(open_.back());
        open_.pop_back();
        return complete(done.dictionary ? Value(std::move(done.entries)) : Value(std::move(done.items)));
    }

    bool complete(Value value) {
        if (open_.empty()) {
            if (result_) return fail("more than one value in the property list");
            result_ = std::move(value);
            return true;
        }
        Container& top = open_.back();
        if (top.dictionary) {
            top.entries.set(std::move(*top.key), std::move(value));
            top.key.reset();
        } else {
            top.items.push_back(std::move(value));
        }
        return true;
    }

    std::string_view text_;
    std::size_t maxNesting_;
    std::size_t at_ = 0;
    std::vector<Container> open_;
    std::optional<Value> result_;
    std::string error_;
};

}  // namespace

std::optional<Value> readXmlPropertyList(std::string_view text, std::size_t maxNesting, std::string* error) {
    Reader reader(text, maxNesting);
    std::optional<Value> value = reader.read();
    if (!value && error) *error = reader.error();
    return value;
}

}  // namespace platform
