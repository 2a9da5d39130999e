#pragma once

#include "platform/app/Touch.h"
#include "platform/foundation/OrderedSet.h"

namespace platform {

/// A set of touches that keeps the order in which they were added (so a multi-touch event lists
/// its touches in a fixed order). Holds a reference to each touch.
class TouchSet : public OrderedSet<Touch> {
public:
    using OrderedSet::OrderedSet;
};

}  // namespace platform
