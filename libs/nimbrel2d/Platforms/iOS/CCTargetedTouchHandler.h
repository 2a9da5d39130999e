#pragma once

#include "libs/nimbrel2d/Platforms/iOS/CCTouchDelegateProtocol.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchHandler.h"

namespace nimbrel2d {

/// A targeted delegate's handler: the touches it claimed (from a true answer to began until that
/// touch's ended or cancelled reaches it) and whether a claimed touch stops there.
class CCTargetedTouchHandler : public CCTouchHandler {
public:
    /// The delegate must be a reference-counted object (a layer, a menu).
    static CCTargetedTouchHandler* handlerWithDelegate(CCTargetedTouchDelegate* delegate, int priority,
                                                       bool swallowsTouches);
    [[nodiscard]] bool initWithDelegate(CCTargetedTouchDelegate* delegate, int priority,
                                        bool swallowsTouches);

    CCTargetedTouchDelegate* targetedDelegate() const { return targetedDelegate_; }
    bool swallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    TouchSet& claimedTouches() { return claimedTouches_; }
    const TouchSet& claimedTouches() const { return claimedTouches_; }

protected:
    ~CCTargetedTouchHandler() override = default;

private:
    CCTargetedTouchDelegate* targetedDelegate_ = nullptr;
    bool swallowsTouches_ = false;
    TouchSet claimedTouches_;
};

}  // namespace nimbrel2d
