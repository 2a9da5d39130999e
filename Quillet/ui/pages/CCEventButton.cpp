#include "Quillet/ui/pages/CCEventButton.h"

namespace quillet {

using platform::ui::Event;
using platform::ui::TouchSet;

void CCEventButton::touchesBegan(const TouchSet& touches, Event* event) {
    lastBeganEvent_ = event;
    Button::touchesBegan(touches, event);
}

void CCEventButton::touchesEnded(const TouchSet& touches, Event* event) {
    lastEndedEvent_ = event;
    Button::touchesEnded(touches, event);
}

void CCEventButton::didMoveToWindow() {
    Button::didMoveToWindow();
    if (window()) return;
    lastBeganEvent_ = nullptr;
    lastEndedEvent_ = nullptr;
}

}  // namespace quillet
