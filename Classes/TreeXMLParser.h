#pragma once

#include <cstddef>
#include <string_view>

#include "Classes/TreeXML.h"

namespace vantorals {

/// One pass over a reader's NUL-terminated document copy: writes NUL bytes where names, values
/// and texts end and links the reader's records. Every search is bounded by the document's
/// length, so an unclosed comment, CDATA section or tag ends the parse there.
class TreeXMLParser {
public:
    /// `original` is the document the copy was made from: an unclosed start tag is put back from it.
    TreeXMLParser(TreeXML& reader, char* bytes, const char* original, std::size_t length);
    void decodeBytes();

private:
    static constexpr std::size_t npos = std::string_view::npos;

    std::size_t find(char c, std::size_t from) const;
    std::size_t find(std::string_view text, std::size_t from) const;
    /// The next "<" from `from` on, as find('<', from).
    std::size_t findTagOpen(std::size_t from) const;
    /// The first of either byte from `from` on.
    std::size_t findEither(char first, char second, std::size_t from) const;
    bool startsWith(std::size_t at, std::string_view text) const;
    bool startsWith(const char* at, std::string_view text) const {
        return startsWith(std::size_t(at - bytes_), text);
    }

    /// Each returns where the search goes on, or npos when the document ends unclosed.
    std::size_t skipComment(std::size_t at) const;
    std::size_t unwrapTextCData(std::size_t at);
    std::size_t tagEnd(std::size_t from) const;
    std::size_t skipTag(std::size_t at);
    std::size_t readStartTag(std::size_t at);

    void closeElement();
    void openElement(char* name, TreeXMLAttribute* firstAttribute, char* end);

    // The start tag being read; kEndKnown once its end is found and a NUL written there.
    template <bool kEndKnown>
    char* readTagBody(TreeXMLAttribute*& firstAttribute);
    template <bool kEndKnown, unsigned char kClasses>
    char* next(char* p);
    template <bool kEndKnown>
    bool endsHere(char* p);
    template <bool kEndKnown>
    char* endAt(char* p);
    template <bool kEndKnown>
    char* readAttributes(char* p, TreeXMLAttribute** link);
    template <bool kEndKnown, unsigned char kQuote>
    char* quotedValueEnd(char* p, bool& hasCData);
    void addAttribute(TreeXMLAttribute**& link, char* name, char* value);
    static void removeCDataMarkers(char* value);
    static void trimText(TreeXMLElement* element);

    TreeXML& reader_;
    char* bytes_;
    const char* original_;
    std::size_t length_;
    TreeXMLElement* parent_ = nullptr;

    char* tagStart_ = nullptr;  // the start tag's "<"
    char* limit_ = nullptr;     // its end, once known
    bool selfClosing_ = false;
    bool reread_ = false;  // the first pass met a byte that has the tag read again
};

}  // namespace vantorals
