/*
 * Stores the state before calling the action, so the action reads the new state; Possible,
 * Cancelled and Failed call nothing.
 */
#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

void GestureRecognizer::setState(State state) {
    state_ = state;
    if ((state == State::Began || state == State::Changed || state == State::Recognized) && action_)
        action_(*this);
}

}  // namespace platform::ui
