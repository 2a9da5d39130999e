#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/foundation/Ref.h"

namespace platform {

/// A set of objects that keeps the order in which they were added, holding a reference to each.
template <class T>
class OrderedSet {
public:
    OrderedSet() = default;
    OrderedSet(std::initializer_list<T*> objects) {
        for (T* object : objects) add(object);
    }

    std::size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    bool contains(const T* object) const {
        return std::any_of(objects_.begin(), objects_.end(),
                           [object](const Ref<T>& o) { return o == object; });
    }
    /// The first object, or nullptr when empty.
    T* anyObject() const { return objects_.empty() ? nullptr : objects_.front().get(); }
    /// Adds an object not already present; nullptr adds nothing.
    void add(T* object) {
        if (object && !contains(object)) objects_.emplace_back(object);
    }
    void remove(const T* object) {
        std::erase_if(objects_, [object](const Ref<T>& o) { return o == object; });
    }

    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    std::vector<Ref<T>> objects_;
};

}  // namespace platform
