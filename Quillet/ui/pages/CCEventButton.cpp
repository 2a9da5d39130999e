#include "Quillet/ui/pages/CCEventButton.h"

namespace quillet {

using platform::ui::Event;
using platform::ui::TouchSet;

// Out of its window the button keeps no event: an action that took it away may come before the
// touch's end, which still reaches it.
void CCEventButton::touchesBegan(const TouchSet& touches, Event* event) {
    lastBeganEvent_ = window() ? event : nullptr;
    Button::touchesBegan(touches, event);
}

void CCEventButton::touchesEnded(const TouchSet& touches, Event* event) {
    lastEndedEvent_ = window() ? event : nullptr;
    Button::touchesEnded(touches, event);
}

void CCEventButton::didMoveToWindow() {
    Button::didMoveToWindow();
    if (window()) return;
    lastBeganEvent_ = nullptr;
    lastEndedEvent_ = nullptr;
}

}  // namespace quillet
