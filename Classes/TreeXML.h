#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/TreeXMLRecords.h"
#include "platform/foundation/Object.h"

namespace vantorals {

struct TreeXMLAttribute {
    char* name = nullptr;
    char* value = nullptr;
    TreeXMLAttribute* next = nullptr;
};

struct TreeXMLElement {
    char* name = nullptr;
    char* text = nullptr;
    TreeXMLAttribute* firstAttribute = nullptr;
    TreeXMLElement* parentElement = nullptr;
    TreeXMLElement* firstChild = nullptr;
    TreeXMLElement* lastChild = nullptr;
    TreeXMLElement* nextSibling = nullptr;
    TreeXMLElement* previousSibling = nullptr;
};

/// A small non-validating XML reader. It parses a whole document once, in place, inside its own
/// NUL-terminated copy: names, values and texts are pointers into that copy, and element and
/// attribute records come from chunks that never move, so everything handed out stays valid as
/// long as the reader. Entities are not decoded and closing-tag names are not checked. Nothing is
/// reported: a missing file or an empty or broken document gives fewer elements or no root.
/// Threads: a reader is used by one thread at a time.
class TreeXML : public platform::Object {
public:
    using Data = std::vector<std::uint8_t>;

    /// "Levels.xml": the bundle's resource of that stem and extension, inflated when it ends ".gz".
    static TreeXML* treeXMLWithXMLFile(const std::string& fileName);
    static TreeXML* treeXMLWithXMLFile(const std::string& stem, const std::string& extension);
    static TreeXML* treeXMLWithXMLData(const Data& data);
    static TreeXML* treeXMLWithXMLString(std::string_view text);
    /// A "file://", "http://" or "https://" URL, read whole before returning; one that cannot be
    /// read is logged and gives an empty document.
    static TreeXML* treeXMLWithURL(const std::string& url);

    bool initWithXMLFile(const std::string& fileName);
    bool initWithXMLFile(const std::string& stem, const std::string& extension);
    bool initWithXMLData(const Data& data);
    bool initWithXMLString(std::string_view text);
    bool initWithURL(const std::string& url);

    TreeXMLElement* rootXMLElement() const { return rootXMLElement_; }
    /// How many chunks of element records the document took.
    std::size_t elementChunkCount() const { return elements_.chunkCount(); }

    /// The record's string, or "" when it has none. Every accessor and lookup takes nullptr as a
    /// record without anything.
    static std::string elementName(const TreeXMLElement* element);
    static std::string textForElement(const TreeXMLElement* element);
    static std::string attributeName(const TreeXMLAttribute* attribute);
    static std::string attributeValue(const TreeXMLAttribute* attribute);

    /// The first child of that name, or nullptr.
    static TreeXMLElement* childElementNamed(std::string_view name, const TreeXMLElement* parent);
    /// The first later sibling of that name (the element itself is not tested), or nullptr.
    static TreeXMLElement* nextSiblingNamed(std::string_view name, const TreeXMLElement* element);
    /// The value of the element's first attribute of that name, or nothing.
    static std::optional<std::string> valueOfAttributeNamed(std::string_view name,
                                                            const TreeXMLElement* element);

protected:
    ~TreeXML() override = default;

private:
    friend class TreeXMLParser;

    bool initWithBytes(const std::uint8_t* bytes, std::size_t length);
    TreeXMLElement* nextAvailableElement();
    TreeXMLAttribute* nextAvailableAttribute() { return attributes_.nextAvailable(); }

    TreeXMLElement* rootXMLElement_ = nullptr;
    TreeXMLRecords<TreeXMLElement> elements_;
    TreeXMLRecords<TreeXMLAttribute> attributes_;
    std::vector<char> bytes_;
};

}  // namespace vantorals
