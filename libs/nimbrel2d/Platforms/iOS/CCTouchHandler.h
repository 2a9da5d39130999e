#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// What the dispatcher keeps for one registered delegate: the delegate itself (retained, so a
/// registered delegate stays alive until it is removed), its priority (lower is asked first) and
/// which phase methods it implements, asked once at registration.
class CCTouchHandler : public platform::Object {
public:
    /// The delegate as an object: what removeDelegate compares with.
    platform::Object* delegate() const { return delegate_.get(); }
    int priority() const { return priority_; }
    /// One kCCTouch*Bit per phase method the delegate implements.
    int enabledSelectors() const { return enabledSelectors_; }

protected:
    ~CCTouchHandler() override = default;

    /// Asserts a delegate; retains it and clears enabledSelectors_ for the subclass to fill.
    bool initWithDelegate(platform::Object* delegate, int priority);

    platform::Ref<platform::Object> delegate_;
    int priority_ = 0;
    int enabledSelectors_ = 0;
};

}  // namespace nimbrel2d
