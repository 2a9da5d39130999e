/*
 * Default touch and cancel handling hands each call to the next responder until the chain ends.
 * cancelOperation reports false when no responder is left to close anything.
 */
#include "platform/ui/Responder.h"

namespace platform::ui {

void Responder::touchesBegan(const TouchSet& touches, Event* event) {
    if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, Event* event) {
    if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, Event* event) {
    if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, Event* event) {
    if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

bool Responder::cancelOperation() {
    Responder* next = nextResponder();
    return next && next->cancelOperation();
}

}  // namespace platform::ui
