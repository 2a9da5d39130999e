#pragma once

#include "platform/app/Event.h"
#include "platform/ui/TouchSet.h"

namespace platform::ui {

class View;

/// One touch event of the toolkit's window: when it happened and every touch on the window at
/// that moment (those whose change it reports included).
class Event : public TouchEvent<TouchSet> {
public:
    using TouchEvent::TouchEvent;

    /// The touches that belong to `view`.
    TouchSet touchesForView(const View* view) const;
};

}  // namespace platform::ui
