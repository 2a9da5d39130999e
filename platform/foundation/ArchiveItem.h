#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

/// What a keyed archive holds under a key: a value, an object, or arrays and dictionaries of these
/// nested to any depth. `Handle` is how an object is held: a coded object when archiving, an owning
/// reference when unarchiving.
template <class Handle>
class ArchiveTree {
public:
    using Array = std::vector<ArchiveTree>;
    /// Entries in their order; keys are unique.
    using Dictionary = std::vector<std::pair<std::string, ArchiveTree>>;

    ArchiveTree() = default;
    ArchiveTree(Value value) : node_(std::move(value)) {}
    ArchiveTree(Handle object) : node_(std::move(object)) {}
    ArchiveTree(Array items) : node_(std::move(items)) {}
    ArchiveTree(Dictionary entries) : node_(std::move(entries)) {}

    /// Each gives nullptr when the item is of another kind.
    const Value* value() const { return std::get_if<Value>(&node_); }
    const Handle* object() const { return std::get_if<Handle>(&node_); }
    const Array* array() const { return std::get_if<Array>(&node_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&node_); }

private:
    std::variant<Value, Handle, Array, Dictionary> node_;
};

}  // namespace platform
