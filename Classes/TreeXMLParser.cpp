#include "Classes/TreeXMLParser.h"

#include <array>
#include <cstring>

namespace vantorals {

namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";
constexpr std::string_view kCDataOpen = "<![CDATA[";
constexpr std::string_view kCDataClose = "]]>";

constexpr bool isSpaceByte(char c) {
    // The C locale's space class; bytes of 128 and above are never white space.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The bytes that end a run inside a tag's attributes, by class.
enum ByteClass : unsigned char { kSpace = 1, kEquals = 2 };

constexpr std::array<unsigned char, 256> kByteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (isSpaceByte(char(c))) classes[c] |= kSpace;
    }
    classes['='] |= kEquals;
    return classes;
}();

bool inClass(char c, unsigned char classes) { return kByteClasses[static_cast<unsigned char>(c)] & classes; }

}  // namespace

TreeXMLParser::TreeXMLParser(TreeXML& reader, char* bytes, std::size_t length)
    : reader_(reader), bytes_(bytes), length_(length) {}

std::size_t TreeXMLParser::find(char c, std::size_t from) const {
    if (from >= length_) return npos;
    const void* found = std::memchr(bytes_ + from, c, length_ - from);
    return found ? static_cast<const char*>(found) - bytes_ : npos;
}

std::size_t TreeXMLParser::findEither(char first, char second, std::size_t from) const {
    const std::size_t found = find(second, from);
    const std::size_t bound = found == npos ? length_ : found;
    const void* earlier = from < bound ? std::memchr(bytes_ + from, first, bound - from) : nullptr;
    return earlier ? static_cast<const char*>(earlier) - bytes_ : found;
}

std::size_t TreeXMLParser::find(std::string_view text, std::size_t from) const {
    if (from >= length_) return npos;
    return std::string_view(bytes_, length_).find(text, from);
}

bool TreeXMLParser::startsWith(std::size_t at, std::string_view text) const {
    return at <= length_ && length_ - at >= text.size() &&
           std::memcmp(bytes_ + at, text.data(), text.size()) == 0;
}

bool TreeXMLParser::isSpace(std::size_t at) const { return isSpaceByte(bytes_[at]); }

void TreeXMLParser::decodeBytes() {
    std::size_t at = find('<', 0);
    while (at != npos) {
        std::size_t next;
        if (startsWith(at, kCommentOpen)) {
            next = skipComment(at);
        } else if (startsWith(at, kCDataOpen)) {
            next = unwrapTextCData(at);
        } else {
            std::size_t end = tagEnd(at);
            next = end == npos ? npos : readTag(at, end);
        }
        at = next == npos ? npos : find('<', next);
    }
}

std::size_t TreeXMLParser::skipComment(std::size_t at) const {
    std::size_t close = find(kCommentClose, at + kCommentOpen.size());
    return close == npos ? npos : close + kCommentClose.size();
}

// A CDATA section in an element's text: its content moves over the opening marker, the text up to
// the next tag moves over both markers, and the freed bytes before that tag become spaces, which
// the text's trimming removes. Sections that follow directly are unwrapped by the next passes.
std::size_t TreeXMLParser::unwrapTextCData(std::size_t at) {
    std::size_t close = find(kCDataClose, at + kCDataOpen.size());
    if (close == npos) return npos;
    std::size_t nextTag = find('<', close + kCDataClose.size());
    while (nextTag != npos && startsWith(nextTag, kCDataOpen)) {
        std::size_t laterClose = find(kCDataClose, nextTag + kCDataOpen.size());
        if (laterClose == npos) return npos;
        nextTag = find('<', laterClose + kCDataClose.size());
    }
    if (nextTag == npos) return npos;
    const std::size_t open = kCDataOpen.size();
    const std::size_t markers = open + kCDataClose.size();
    std::memmove(bytes_ + at, bytes_ + at + open, close - (at + open));
    std::memmove(bytes_ + close - open, bytes_ + close + kCDataClose.size(),
                 nextTag - (close + kCDataClose.size()));
    std::memset(bytes_ + nextTag - markers, ' ', markers);
    return close - open;
}

// The tag ends at the next "<" or ">", except that CDATA sections inside it (in attribute values)
// are passed over whole.
std::size_t TreeXMLParser::tagEnd(std::size_t at) const {
    std::size_t from = at + 1;
    while (from < length_) {
        const std::size_t end = findEither('<', '>', from);
        if (end == npos) return npos;
        if (!startsWith(end, kCDataOpen)) return end;
        std::size_t close = find(kCDataClose, end + kCDataOpen.size());
        if (close == npos) return npos;
        from = close + kCDataClose.size();
    }
    return npos;
}

std::size_t TreeXMLParser::readTag(std::size_t at, std::size_t end) {
    const char kind = bytes_[at + 1];
    bytes_[end] = '\0';
    bytes_[at] = '\0';
    if (kind == '?' || kind == '!') return end + 1;
    if (kind == '/') {
        closeElement();
        return end + 1;
    }
    openElement(at, end);
    return end + 1;
}

void TreeXMLParser::closeElement() {
    if (!parent_) return;
    trimText(parent_);
    parent_ = parent_->parentElement;
    if (parent_ && parent_->firstChild) parent_->text = nullptr;
}

void TreeXMLParser::trimText(TreeXMLElement* element) {
    char* text = element->text;
    if (!text) return;
    while (isSpaceByte(*text)) ++text;
    element->text = text;
    for (char* last = text + std::strlen(text); last > text && isSpaceByte(last[-1]); --last) {
        last[-1] = '\0';
    }
}

void TreeXMLParser::openElement(std::size_t at, std::size_t end) {
    const bool selfClosing = end > at + 1 && bytes_[end - 1] == '/';
    TreeXMLElement* element = reader_.nextAvailableElement();
    element->name = bytes_ + at + 1;
    if (parent_) {
        element->parentElement = parent_;
        if (parent_->lastChild) {
            parent_->lastChild->nextSibling = element;
            element->previousSibling = parent_->lastChild;
        } else {
            parent_->firstChild = element;
        }
        parent_->lastChild = element;
    }
    // The name ends at any white space or "/"; the self-closing "/" is not part of the attributes.
    const std::size_t attributesEnd = selfClosing ? end - 1 : end;
    std::size_t nameEnd = at + 1;
    while (nameEnd < end && !isSpace(nameEnd) && bytes_[nameEnd] != '/') ++nameEnd;
    if (nameEnd < end) {
        bytes_[nameEnd] = '\0';
        if (nameEnd < attributesEnd) readAttributes(element, nameEnd + 1, attributesEnd);
    }
    if (selfClosing) return;
    if (end + 1 < length_ && bytes_[end + 1] != '>') element->text = bytes_ + end + 1;
    parent_ = element;
}

// Attributes are name="value" or name='value' (white space allowed around "="); a quoted value may
// hold CDATA sections, whose quotes do not end it. An unquoted value runs to the next white space
// or the tag's end. A name without "=" has no value and is dropped.
void TreeXMLParser::readAttributes(TreeXMLElement* element, std::size_t from, std::size_t to) {
    enum class Mode { NameStart, NameEnd, ValueStart, QuotedValue, UnquotedValue, InCData };
    Mode mode = Mode::NameStart;
    TreeXMLAttribute* last = nullptr;
    char* name = nullptr;
    char* value = nullptr;
    char quote = '\0';
    bool sawEquals = false;
    bool valueHasCData = false;  // most values have none: only those are rewritten
    // A local copy: the bytes written below could otherwise be the member itself to the compiler.
    char* const bytes = bytes_;
    // Each turn passes over the bytes that leave the mode as it is, then takes the one that changes it.
    std::size_t i = from;
    while (i < to) {
        switch (mode) {
            case Mode::NameStart:
                while (i < to && inClass(bytes[i], kSpace)) ++i;
                if (i == to) break;
                name = bytes + i++;
                mode = Mode::NameEnd;
                break;
            case Mode::NameEnd:
                while (i < to && !inClass(bytes[i], kSpace | kEquals)) ++i;
                if (i == to) break;
                sawEquals = bytes[i] == '=';
                bytes[i++] = '\0';
                mode = Mode::ValueStart;
                break;
            case Mode::ValueStart: {
                const char c = bytes[i];
                if (isSpaceByte(c)) {
                    // stays
                } else if (c == '=' && !sawEquals) {
                    sawEquals = true;
                } else if (!sawEquals) {
                    name = bytes + i;
                    mode = Mode::NameEnd;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                    value = bytes + i + 1;
                    valueHasCData = false;
                    mode = Mode::QuotedValue;
                } else {
                    value = bytes + i;
                    mode = Mode::UnquotedValue;
                }
                ++i;
                break;
            }
            case Mode::QuotedValue:
                while (i < to && bytes[i] != quote && bytes[i] != '<') ++i;
                if (i == to) break;
                if (bytes[i] == quote) {
                    bytes[i] = '\0';
                    if (valueHasCData) removeCDataMarkers(value);
                    addAttribute(element, last, name, value);
                    mode = Mode::NameStart;
                } else if (startsWith(i, kCDataOpen)) {
                    valueHasCData = true;
                    mode = Mode::InCData;
                }
                ++i;
                break;
            case Mode::InCData:
                while (i < to && bytes[i] != ']') ++i;
                if (i == to) break;
                if (startsWith(i, kCDataClose)) mode = Mode::QuotedValue;
                ++i;
                break;
            case Mode::UnquotedValue:
                while (i < to && !inClass(bytes[i], kSpace)) ++i;
                if (i == to) break;
                bytes[i++] = '\0';
                addAttribute(element, last, name, value);
                mode = Mode::NameStart;
                break;
        }
    }
    if (mode == Mode::UnquotedValue) {
        bytes[to] = '\0';
        addAttribute(element, last, name, value);
    }
}

void TreeXMLParser::addAttribute(TreeXMLElement* element, TreeXMLAttribute*& last, char* name, char* value) {
    TreeXMLAttribute* attribute = reader_.nextAvailableAttribute();
    attribute->name = name;
    attribute->value = value;
    if (last) {
        last->next = attribute;
    } else {
        element->firstAttribute = attribute;
    }
    last = attribute;
}

void TreeXMLParser::removeCDataMarkers(char* value) {
    char* out = value;
    for (const char* in = value; *in;) {
        if (std::strncmp(in, kCDataOpen.data(), kCDataOpen.size()) == 0) {
            in += kCDataOpen.size();
            const char* close = std::strstr(in, kCDataClose.data());
            const char* stop = close ? close : in + std::strlen(in);
            while (in < stop) *out++ = *in++;
            if (close) in += kCDataClose.size();
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
}

}  // namespace vantorals
