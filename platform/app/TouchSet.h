#pragma once

#include <cstddef>
#include <vector>

#include "platform/app/Touch.h"
#include "platform/foundation/Ref.h"

namespace platform {

/// A set of touches that keeps the order in which they were added (so a multi-touch event lists
/// its touches in a fixed order). Holds a reference to each touch.
class TouchSet {
public:
    TouchSet() = default;
    TouchSet(std::initializer_list<Touch*> touches);

    std::size_t count() const { return touches_.size(); }
    bool empty() const { return touches_.empty(); }
    bool contains(const Touch* touch) const;
    /// The first touch, or nullptr when empty.
    Touch* anyObject() const;
    /// Adds a touch not already present.
    void add(Touch* touch);
    void remove(const Touch* touch);

    auto begin() const { return touches_.begin(); }
    auto end() const { return touches_.end(); }

private:
    std::vector<Ref<Touch>> touches_;
};

}  // namespace platform
