/*
 * Finds objects in a TMX object group by the string under their "name" key.
 */
#include "libs/nimbrel2d/CCTMXObjectGroup.h"

namespace nimbrel2d {

// Scans in file order, so the first match wins. An object with no "name" or a non-string one never
// matches.
const platform::ValueDictionary* CCTMXObjectGroup::objectNamed(const std::string& name) const {
    for (const platform::ValueDictionary& object : objects_) {
        const platform::Value* objectName = object.find("name");
        if (objectName && objectName->isString() && objectName->asString() == name) return &object;
    }
    return nullptr;
}

}  // namespace nimbrel2d
