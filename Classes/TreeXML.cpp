/*
 * Builds TreeXML readers from a bundle resource, bytes, a string or a URL. Every source ends in
 * initWithBytes, which copies the input into the reader's own NUL-terminated buffer and runs
 * TreeXMLParser over it. The parser edits that buffer in place and asks the reader for element and
 * attribute records. The static accessors and lookups then walk those records through their child,
 * sibling and attribute links. A source that cannot be read is parsed as an empty document, and
 * every init returns true.
 */
#include "Classes/TreeXML.h"

#include <cstring>

#include "Classes/NSDataAdditions.h"
#include "Classes/TreeXMLParser.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLContents.h"

namespace vantorals {

namespace {

bool sameName(const char* recordName, std::string_view name) {
    // The length is compared before the bytes, so "item" does not match "items", and a record with
    // no name never matches.
    return recordName && std::strlen(recordName) == name.size() &&
           std::memcmp(recordName, name.data(), name.size()) == 0;
}

std::string stringOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

TreeXML* TreeXML::treeXMLWithXMLFile(const std::string& fileName) {
    auto* reader = new TreeXML();
    // Every init path ends in initWithBytes, which returns true, so a reader is always produced,
    // even for a missing file.
    return platform::autoreleaseIfInitialised(reader, reader->initWithXMLFile(fileName));
}

TreeXML* TreeXML::treeXMLWithXMLFile(const std::string& stem, const std::string& extension) {
    auto* reader = new TreeXML();
    return platform::autoreleaseIfInitialised(reader, reader->initWithXMLFile(stem, extension));
}

TreeXML* TreeXML::treeXMLWithXMLData(const Data& data) {
    auto* reader = new TreeXML();
    return platform::autoreleaseIfInitialised(reader, reader->initWithXMLData(data));
}

TreeXML* TreeXML::treeXMLWithXMLString(std::string_view text) {
    auto* reader = new TreeXML();
    return platform::autoreleaseIfInitialised(reader, reader->initWithXMLString(text));
}

bool TreeXML::initWithXMLFile(const std::string& fileName) {
    // The last dot splits the name, so "Levels.xml.gz" becomes stem "Levels.xml" and extension
    // "gz". A name without a dot searches with an empty extension.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return initWithXMLFile(fileName, "");
    return initWithXMLFile(fileName.substr(0, dot), fileName.substr(dot + 1));
}

bool TreeXML::initWithXMLFile(const std::string& stem, const std::string& extension) {
    const std::string path = platform::FileLocations::pathForResource(stem, extension);
    const std::optional<Data> data =
        path.empty() ? std::nullopt : NSDataAdditions::dataWithUncompressedContentsOfFile(path);
    return data ? initWithXMLData(*data) : initWithBytes(nullptr, 0);
}

TreeXML* TreeXML::treeXMLWithURL(const std::string& url) {
    auto* reader = new TreeXML();
    return platform::autoreleaseIfInitialised(reader, reader->initWithURL(url));
}

bool TreeXML::initWithURL(const std::string& url) {
    std::optional<platform::Error> error;
    // This call returns only once the whole contents have been read or the read has failed.
    const std::optional<std::string> text = platform::net::contentsOfURL(url, &error);
    if (!text) {
        platform::logMessage("TreeXML: cannot read %s: %s", url.c_str(),
                             error ? error->description().c_str() : "no reason given");
        return initWithBytes(nullptr, 0);
    }
    return initWithXMLString(*text);
}

bool TreeXML::initWithXMLData(const Data& data) { return initWithBytes(data.data(), data.size()); }

bool TreeXML::initWithXMLString(std::string_view text) {
    return initWithBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool TreeXML::initWithBytes(const std::uint8_t* bytes, std::size_t length) {
    // One byte is reserved beyond the input so the terminating NUL fits without another
    // allocation. A nullptr input with length 0 leaves a buffer holding only that NUL.
    bytes_.reserve(length + 1);
    bytes_.assign(bytes, bytes + length);
    bytes_.push_back('\0');
    // The parser rewrites bytes_. The caller's bytes serve as the untouched copy it restores tags
    // from when it reads one twice, so they must stay valid for this call.
    TreeXMLParser(*this, bytes_.data(), reinterpret_cast<const char*>(bytes), length).decodeBytes();
    return true;
}

TreeXMLElement* TreeXML::nextAvailableElement() {
    TreeXMLElement* element = elements_.nextAvailable();
    // The parser asks for a record at each start tag in document order, so the first start tag
    // becomes the root.
    if (!rootXMLElement_) rootXMLElement_ = element;
    return element;
}

// Every accessor and lookup takes a missing record as one without anything: a document without a
// root reads as empty instead of crashing its reader.
std::string TreeXML::elementName(const TreeXMLElement* element) {
    return element ? stringOrEmpty(element->name) : "";
}

std::string TreeXML::textForElement(const TreeXMLElement* element) {
    return element ? stringOrEmpty(element->text) : "";
}

std::string TreeXML::attributeName(const TreeXMLAttribute* attribute) {
    return attribute ? stringOrEmpty(attribute->name) : "";
}

std::string TreeXML::attributeValue(const TreeXMLAttribute* attribute) {
    return attribute ? stringOrEmpty(attribute->value) : "";
}

TreeXMLElement* TreeXML::childElementNamed(std::string_view name, const TreeXMLElement* parent) {
    if (!parent) return nullptr;
    // Children are searched in document order and the first match wins.
    for (TreeXMLElement* child = parent->firstChild; child; child = child->nextSibling) {
        if (sameName(child->name, name)) return child;
    }
    return nullptr;
}

TreeXMLElement* TreeXML::nextSiblingNamed(std::string_view name, const TreeXMLElement* element) {
    if (!element) return nullptr;
    // The search begins after the element, so an element never finds itself.
    for (TreeXMLElement* sibling = element->nextSibling; sibling; sibling = sibling->nextSibling) {
        if (sameName(sibling->name, name)) return sibling;
    }
    return nullptr;
}

std::optional<std::string> TreeXML::valueOfAttributeNamed(std::string_view name,
                                                          const TreeXMLElement* element) {
    if (!element) return std::nullopt;
    for (const TreeXMLAttribute* attribute = element->firstAttribute; attribute;
         attribute = attribute->next) {
        // A matching attribute always yields a string, possibly empty, so nullopt means only that
        // no attribute of that name exists.
        if (sameName(attribute->name, name)) return stringOrEmpty(attribute->value);
    }
    return std::nullopt;
}

}  // namespace vantorals
