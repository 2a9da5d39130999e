#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace nimbrel2d {

/// One object group of a TMX map: its objects, each a dictionary ("name", "type", "x", "y", "width",
/// "height" and the object's properties), in file order, and the group's own properties.
class CCTMXObjectGroup : public platform::Object {
public:
    const std::string& groupName() const { return groupName_; }
    void setGroupName(std::string name) { groupName_ = std::move(name); }
    /// Pixels.
    CGPoint positionOffset() const { return positionOffset_; }
    void setPositionOffset(CGPoint offset) { positionOffset_ = offset; }
    std::vector<platform::ValueDictionary>& objects() { return objects_; }
    const std::vector<platform::ValueDictionary>& objects() const { return objects_; }
    platform::ValueDictionary& properties() { return properties_; }
    const platform::ValueDictionary& properties() const { return properties_; }

    /// The group's property, or nullptr.
    const platform::Value* propertyNamed(const std::string& name) const { return properties_.find(name); }
    /// The first object of that name, or nullptr.
    const platform::ValueDictionary* objectNamed(const std::string& name) const;

protected:
    ~CCTMXObjectGroup() override = default;

private:
    std::string groupName_;
    CGPoint positionOffset_{};
    std::vector<platform::ValueDictionary> objects_;
    platform::ValueDictionary properties_;
};

}  // namespace nimbrel2d
