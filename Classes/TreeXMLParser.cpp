#include "Classes/TreeXMLParser.h"

#include <algorithm>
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

// The bytes that end a run inside a tag, by class. Every scan also stops at NUL: the tag's end is
// one, so a scan needs no bound check per byte and checks it only where it stops.
enum ByteClass : unsigned char {
    kSpace = 1,
    kEquals = 2,
    kSlash = 4,
    kDoubleQuote = 8,
    kSingleQuote = 16,
    kOpen = 32,          // "<"
    kCloseBracket = 64,  // "]"
    kNul = 128,
};

constexpr std::array<unsigned char, 256> kByteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (isSpaceByte(char(c))) classes[c] |= kSpace;
    }
    classes['='] |= kEquals;
    classes['/'] |= kSlash;
    classes['"'] |= kDoubleQuote;
    classes['\''] |= kSingleQuote;
    classes['<'] |= kOpen;
    classes[']'] |= kCloseBracket;
    classes[0] |= kNul;
    return classes;
}();

bool inClass(char c, unsigned char classes) { return kByteClasses[static_cast<unsigned char>(c)] & classes; }

// The first byte of the classes from `p` on, or a byte at or past `limit`. A NUL before the limit
// (the document's own) is passed over like any other byte; one lies at or past the limit.
char* until(char* p, unsigned char classes, const char* limit) {
    const unsigned char stops = classes | kNul;
    for (;;) {
        // Four bytes a turn: the stop is never passed, so no read goes beyond it.
        for (;; p += 4) {
            if (inClass(p[0], stops)) break;
            if (inClass(p[1], stops)) {
                p += 1;
                break;
            }
            if (inClass(p[2], stops)) {
                p += 2;
                break;
            }
            if (inClass(p[3], stops)) {
                p += 3;
                break;
            }
        }
        if (*p != '\0' || p >= limit) return p;
        ++p;
    }
}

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

std::size_t TreeXMLParser::findTagOpen(std::size_t from) const {
    // Tags mostly lie a line break apart: the first bytes are looked at here, where a call to the
    // library's search would cost more than the search itself.
    const std::size_t near = std::min(from + 8, length_);
    for (std::size_t i = from; i < near; ++i) {
        if (bytes_[i] == '<') return i;
    }
    return find('<', near);
}

std::size_t TreeXMLParser::find(std::string_view text, std::size_t from) const {
    if (from >= length_) return npos;
    return std::string_view(bytes_, length_).find(text, from);
}

bool TreeXMLParser::startsWith(std::size_t at, std::string_view text) const {
    return at <= length_ && length_ - at >= text.size() &&
           std::memcmp(bytes_ + at, text.data(), text.size()) == 0;
}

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
        at = next == npos ? npos : findTagOpen(next);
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
    // bytes_[end] is the tag's closing NUL, so the scan stops there at the latest.
    const std::size_t nameEnd = std::size_t(until(bytes_ + at + 1, kSpace | kSlash, bytes_ + end) - bytes_);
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
// or the tag's end. A name without "=" has no value and is dropped; the next word is a name then.
void TreeXMLParser::readAttributes(TreeXMLElement* element, std::size_t from, std::size_t to) {
    TreeXMLAttribute** link = &element->firstAttribute;  // where the next attribute goes
    char* const end = bytes_ + to;                       // a NUL lies at or past it: the tag's end
    char* p = bytes_ + from;
    for (;;) {
        while (inClass(*p, kSpace)) ++p;
        if (p >= end) return;
        char* name = p;
        bool sawEquals;
        // The name, then white space and "=" up to the value; a second word before "=" restarts.
        for (;;) {
            p = until(p + 1, kSpace | kEquals, end);
            if (p >= end) return;
            sawEquals = *p == '=';
            *p++ = '\0';
            while (p < end && (inClass(*p, kSpace) || (*p == '=' && !sawEquals))) {
                if (*p == '=') sawEquals = true;
                ++p;
            }
            if (p >= end) return;
            if (sawEquals) break;
            name = p;
        }
        char* value = p;
        bool tagEnds = false;
        if (*p == '"' || *p == '\'') {
            value = ++p;
            bool hasCData = false;  // most values have none: only those are rewritten
            p = quotedValueEnd(p, *(p - 1) == '"' ? kDoubleQuote : kSingleQuote, end, hasCData);
            if (p >= end) return;
            *p++ = '\0';
            if (hasCData) removeCDataMarkers(value);
        } else {
            p = until(p + 1, kSpace, end);
            tagEnds = p >= end;
            if (tagEnds) p = end;
            *p++ = '\0';
        }
        addAttribute(link, name, value);
        if (tagEnds) return;
    }
}

// The closing quote of a value from `p` on, or a byte at or past `end` when there is none.
char* TreeXMLParser::quotedValueEnd(char* p, unsigned char quote, char* end, bool& hasCData) const {
    for (;;) {
        p = until(p, quote | kOpen, end);
        if (p >= end || *p != '<') return p;
        if (!startsWith(std::size_t(p - bytes_), kCDataOpen)) {
            ++p;
            continue;
        }
        hasCData = true;
        // Inside the section only its close counts.
        do {
            p = until(p + 1, kCloseBracket, end);
            if (p >= end) return p;
        } while (!startsWith(std::size_t(p - bytes_), kCDataClose));
        ++p;
    }
}

void TreeXMLParser::addAttribute(TreeXMLAttribute**& link, char* name, char* value) {
    TreeXMLAttribute* attribute = reader_.nextAvailableAttribute();
    attribute->name = name;
    attribute->value = value;
    *link = attribute;
    link = &attribute->next;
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
