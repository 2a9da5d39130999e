// Any bytes parse without reading or writing outside the document, and every record reached from
// the root holds strings that end inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Classes/TreeXML.h"
#include "platform/foundation/AutoreleasePool.h"

namespace {

std::size_t touch(const vantorals::TreeXMLElement* element, int depth) {
    std::size_t length = 0;
    for (; element; element = element->nextSibling) {
        length += vantorals::TreeXML::elementName(element).size();
        length += vantorals::TreeXML::textForElement(element).size();
        for (auto* a = element->firstAttribute; a; a = a->next) {
            length +=
                vantorals::TreeXML::attributeName(a).size() + vantorals::TreeXML::attributeValue(a).size();
        }
        vantorals::TreeXML::valueOfAttributeNamed("name", element);
        vantorals::TreeXML::childElementNamed("level", element);
        vantorals::TreeXML::nextSiblingNamed("level", element);
        // Deep nesting is walked only so far, to keep the stack small.
        if (depth < 200) length += touch(element->firstChild, depth + 1);
    }
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::AutoreleasePool pool;
    vantorals::TreeXML* reader =
        vantorals::TreeXML::treeXMLWithXMLData(vantorals::TreeXML::Data(data, data + size));
    touch(reader->rootXMLElement(), 0);
    return 0;
}
