#pragma once

#include "platform/foundation/Object.h"

namespace platform::ui {

class Event;
class TouchSet;

/// Something that handles touches, or hands them on: views, their controllers and the window form
/// one chain through nextResponder(). A touch method not overridden passes the touches on to the
/// next responder, so a container sees what its content does not handle.
class Responder : public Object {
public:
    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, Event* event);
    virtual void touchesMoved(const TouchSet& touches, Event* event);
    virtual void touchesEnded(const TouchSet& touches, Event* event);
    virtual void touchesCancelled(const TouchSet& touches, Event* event);
    /// The player asked to close what this shows (the Escape key); whether it was closed. Passed
    /// on to the next responder unless overridden.
    virtual bool cancelOperation();

protected:
    ~Responder() override = default;
};

}  // namespace platform::ui
