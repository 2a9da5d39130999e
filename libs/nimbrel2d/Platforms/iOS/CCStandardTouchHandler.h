#pragma once

#include "libs/nimbrel2d/Platforms/iOS/CCTouchDelegateProtocol.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchHandler.h"

namespace nimbrel2d {

/// A standard delegate's handler: it gets each phase's set of touches that were not swallowed.
class CCStandardTouchHandler : public CCTouchHandler {
public:
    /// The delegate must be a reference-counted object (a layer).
    static CCStandardTouchHandler* handlerWithDelegate(CCStandardTouchDelegate* delegate, int priority);
    [[nodiscard]] bool initWithDelegate(CCStandardTouchDelegate* delegate, int priority);

    CCStandardTouchDelegate* standardDelegate() const { return standardDelegate_; }

protected:
    ~CCStandardTouchHandler() override = default;

private:
    CCStandardTouchDelegate* standardDelegate_ = nullptr;
};

}  // namespace nimbrel2d
