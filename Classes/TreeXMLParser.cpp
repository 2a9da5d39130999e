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

// The bytes that end a run inside a tag, by class. Every scan also stops at NUL: the document ends
// with one, so a scan needs no bound check per byte and checks it only where it stops.
enum ByteClass : unsigned char {
    kSpace = 1,
    kEquals = 2,
    kSlash = 4,
    kDoubleQuote = 8,
    kSingleQuote = 16,
    kOpen = 32,   // "<"
    kClose = 64,  // ">"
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
    classes['>'] |= kClose;
    classes[0] |= kNul;
    return classes;
}();

bool inClass(char c, unsigned char classes) { return kByteClasses[static_cast<unsigned char>(c)] & classes; }

// The first byte of the classes or NUL from `p` on. Names and values are short: a plain byte loop,
// four bytes a round, ends sooner than word arithmetic whose flagged bytes still need checking.
template <unsigned char kClasses>
[[gnu::always_inline]] inline char* scan(char* p) {
    constexpr unsigned char kStops = kClasses | kNul;
    for (;; p += 4) {
        if (inClass(p[0], kStops)) return p;
        if (inClass(p[1], kStops)) return p + 1;
        if (inClass(p[2], kStops)) return p + 2;
        if (inClass(p[3], kStops)) return p + 3;
    }
}

}  // namespace

TreeXMLParser::TreeXMLParser(TreeXML& reader, char* bytes, const char* original, std::size_t length)
    : reader_(reader), bytes_(bytes), original_(original), length_(length) {}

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
        const char kind = bytes_[at + 1];
        if (kind == '!' && startsWith(at, kCommentOpen)) {
            next = skipComment(at);
        } else if (kind == '!' && startsWith(at, kCDataOpen)) {
            next = unwrapTextCData(at);
        } else if (kind == '?' || kind == '!' || kind == '/') {
            next = skipTag(at);
        } else {
            next = readStartTag(at);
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

// A tag ends at the first "<" or ">" after its own "<", except that CDATA sections in it (in
// attribute values) are passed over whole.
std::size_t TreeXMLParser::tagEnd(std::size_t from) const {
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

// A closing tag, a declaration or a processing instruction.
std::size_t TreeXMLParser::skipTag(std::size_t at) {
    const std::size_t end = tagEnd(at + 1);
    if (end == npos) return npos;
    const bool closing = bytes_[at + 1] == '/';
    bytes_[end] = '\0';
    bytes_[at] = '\0';
    if (closing) closeElement();
    return end + 1;
}

// Most start tags are read in one pass that finds their end on the way: the first ">". One that
// holds a "<" (which may open a CDATA section the end lies past), a NUL byte or no ">" at all is
// read again once its end is known, the bytes the first pass wrote put back.
std::size_t TreeXMLParser::readStartTag(std::size_t at) {
    tagStart_ = bytes_ + at;
    reread_ = false;
    TreeXMLAttribute* firstAttribute = nullptr;
    char* end = readTagBody<false>(firstAttribute);
    if (reread_) {
        std::memcpy(tagStart_, original_ + at, std::min(std::size_t(end - tagStart_) + 1, length_ - at));
        const std::size_t found = tagEnd(at + 1);
        if (found == npos) return npos;
        bytes_[found] = '\0';
        limit_ = bytes_ + found;
        firstAttribute = nullptr;
        end = readTagBody<true>(firstAttribute);
    }
    *end = '\0';
    *tagStart_ = '\0';
    openElement(tagStart_ + 1, firstAttribute, end);
    return std::size_t(end - bytes_) + 1;
}

// The name ends at any white space or "/"; a "/" right before the tag's end closes the element.
// Returns the tag's end.
template <bool kEndKnown>
char* TreeXMLParser::readTagBody(TreeXMLAttribute*& firstAttribute) {
    char* p = next<kEndKnown, kSpace | kSlash>(tagStart_ + 1);
    if (!inClass(*p, kSpace | kSlash)) return p;
    char* end = endAt<kEndKnown>(p);
    if (!end) end = readAttributes<kEndKnown>(p + 1, &firstAttribute);
    *p = '\0';
    return end;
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

void TreeXMLParser::openElement(char* name, TreeXMLAttribute* firstAttribute, char* end) {
    TreeXMLElement* element = reader_.nextAvailableElement();
    element->name = name;
    element->firstAttribute = firstAttribute;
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
    if (selfClosing_) return;
    const std::size_t after = std::size_t(end - bytes_) + 1;
    if (after < length_ && bytes_[after] != '>') element->text = bytes_ + after;
    parent_ = element;
}

// The first byte of the classes from `p` on, or the tag's end. Until the end is known the scans
// stop at every "<", ">" and NUL; once it is, only at NUL bytes.
template <bool kEndKnown, unsigned char kClasses>
[[gnu::always_inline]] inline char* TreeXMLParser::next(char* p) {
    constexpr unsigned char kEnds = kEndKnown ? kNul : kOpen | kClose | kNul;
    for (;; ++p) {
        p = scan<kClasses | kEnds>(p);
        if (inClass(*p, kClasses) || endsHere<kEndKnown>(p)) return p;
    }
}

// Whether the tag ends at `p`, where a scan stopped at a byte outside its classes. Before the end
// is known only ">" ends it, and any other stop has the tag read again; after, a NUL inside the tag
// is a plain byte.
template <bool kEndKnown>
bool TreeXMLParser::endsHere(char* p) {
    if (kEndKnown && p < limit_) return false;
    if (!kEndKnown && *p != '>') reread_ = true;
    selfClosing_ = p > tagStart_ + 1 && p[-1] == '/';
    return true;
}

// The tag's end when it lies at `p`, or `p` is the "/" right before it; nullptr otherwise.
template <bool kEndKnown>
[[gnu::always_inline]] inline char* TreeXMLParser::endAt(char* p) {
    constexpr unsigned char kEnds = kEndKnown ? kNul : kOpen | kClose | kNul;
    char* end = *p == '/' ? p + 1 : p;
    return inClass(*end, kEnds) && endsHere<kEndKnown>(end) ? end : nullptr;
}

// Attributes are name="value" or name='value' (white space allowed around "="); a quoted value may
// hold CDATA sections, whose quotes do not end it. An unquoted value runs to the next white space
// or the tag's end. A name without "=" has no value and is dropped; the next word is a name then.
// Returns the tag's end.
template <bool kEndKnown>
char* TreeXMLParser::readAttributes(char* p, TreeXMLAttribute** link) {
    for (;;) {
        while (inClass(*p, kSpace)) ++p;
        if (char* end = endAt<kEndKnown>(p)) return end;
        char* name = p;
        bool sawEquals;
        bool quoted;
        // The name, then white space and "=" up to the value; a second word before "=" restarts.
        for (;;) {
            p = next<kEndKnown, kSpace | kEquals>(p + 1);
            if (*p == '=' && (p[1] == '"' || p[1] == '\'')) {  // the usual name="value"
                *p++ = '\0';
                quoted = true;
                break;
            }
            if (!inClass(*p, kSpace | kEquals)) return p;
            sawEquals = *p == '=';
            *p++ = '\0';
            while (inClass(*p, kSpace) || (*p == '=' && !sawEquals)) {
                if (*p == '=') sawEquals = true;
                ++p;
            }
            quoted = *p == '"' || *p == '\'';  // a quote is never the end
            if (char* end = quoted ? nullptr : endAt<kEndKnown>(p)) return end;
            if (sawEquals) break;
            name = p;
        }
        char* value = p;
        if (quoted) {
            const char quote = *p;
            value = ++p;
            bool hasCData = false;  // most values have none: only those are rewritten
            p = quote == '"' ? quotedValueEnd<kEndKnown, kDoubleQuote>(p, hasCData)
                             : quotedValueEnd<kEndKnown, kSingleQuote>(p, hasCData);
            if (*p != quote) return p;
            *p++ = '\0';
            if (hasCData) removeCDataMarkers(value);
            addAttribute(link, name, value);
        } else {
            p = next<kEndKnown, kSpace>(p + 1);
            addAttribute(link, name, value);
            if (!inClass(*p, kSpace)) {
                // The value runs to the tag's end, without the self-closing "/".
                (selfClosing_ ? p[-1] : *p) = '\0';
                return p;
            }
            *p++ = '\0';
        }
    }
}

// The closing quote of a value from `p` on, or the tag's end when there is none. Once the end is
// known, CDATA sections in the value are passed over: quotes inside them do not end it (before,
// their "<" has the tag read again).
template <bool kEndKnown, unsigned char kQuote>
[[gnu::always_inline]] inline char* TreeXMLParser::quotedValueEnd(char* p, bool& hasCData) {
    for (;; ++p) {
        constexpr unsigned char kStops = kEndKnown ? kQuote | kOpen : kQuote;
        p = next<kEndKnown, kStops>(p);
        if (!kEndKnown || *p != '<') return p;
        if (!startsWith(p, kCDataOpen)) continue;
        hasCData = true;
        // Inside the section only its close counts; one without a close runs to the tag's end.
        const std::size_t close = std::string_view(p, std::size_t(limit_ - p)).find(kCDataClose);
        p = close == npos ? limit_ - 1 : p + close + 2;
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
