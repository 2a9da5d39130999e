/*
 * Picks from an event's touches those whose view is exactly the given view.
 */
#include "platform/ui/Event.h"

namespace platform::ui {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet touches;
    for (const Ref<Touch>& touch : allTouches())
        if (touch->view() == view) touches.add(touch.get());
    return touches;
}

}  // namespace platform::ui
