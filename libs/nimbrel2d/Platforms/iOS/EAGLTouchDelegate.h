#pragma once

#include "platform/app/Event.h"
#include "platform/app/TouchSet.h"

namespace nimbrel2d {

using platform::Event;
using platform::TouchSet;

/// Receives the GL view's touches, one call per phase and event (the touch dispatcher).
class EAGLTouchDelegate {
public:
    virtual void touchesBegan(const TouchSet& touches, Event* event) = 0;
    virtual void touchesMoved(const TouchSet& touches, Event* event) = 0;
    virtual void touchesEnded(const TouchSet& touches, Event* event) = 0;
    virtual void touchesCancelled(const TouchSet& touches, Event* event) = 0;

protected:
    ~EAGLTouchDelegate() = default;
};

}  // namespace nimbrel2d
