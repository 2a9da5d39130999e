#pragma once

#include "platform/foundation/OrderedSet.h"
#include "platform/ui/Touch.h"

namespace platform::ui {

/// Touches in the order they landed; holds a reference to each.
class TouchSet : public OrderedSet<Touch> {
public:
    using OrderedSet::OrderedSet;
};

}  // namespace platform::ui
