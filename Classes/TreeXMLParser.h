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
    TreeXMLParser(TreeXML& reader, char* bytes, std::size_t length);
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

    /// Each returns where the search goes on, or npos when the document ends unclosed.
    std::size_t skipComment(std::size_t at) const;
    std::size_t unwrapTextCData(std::size_t at);
    std::size_t tagEnd(std::size_t at) const;
    std::size_t readTag(std::size_t at, std::size_t end);

    void closeElement();
    void openElement(std::size_t at, std::size_t end);
    void readAttributes(TreeXMLElement* element, std::size_t from, std::size_t to);
    char* quotedValueEnd(char* p, unsigned char quote, char* end, bool& hasCData) const;
    void addAttribute(TreeXMLAttribute**& link, char* name, char* value);
    static void removeCDataMarkers(char* value);
    static void trimText(TreeXMLElement* element);

    TreeXML& reader_;
    char* bytes_;
    std::size_t length_;
    TreeXMLElement* parent_ = nullptr;
};

}  // namespace vantorals
