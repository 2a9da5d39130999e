/*
 * Builds a targeted delegate's handler: the base part, the swallow flag, and a phase mask in which
 * began is always set.
 */
#include "libs/nimbrel2d/Platforms/iOS/CCTargetedTouchHandler.h"

namespace nimbrel2d {

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTargetedTouchDelegate* delegate,
                                                                    int priority, bool swallowsTouches) {
    // The Ref owns the new handler, so a failed init releases it on the nullptr return; leak()
    // hands it on to autoreleased.
    auto handler = platform::Ref<CCTargetedTouchHandler>::adopt(new CCTargetedTouchHandler);
    if (!handler->initWithDelegate(delegate, priority, swallowsTouches)) return nullptr;
    return platform::autoreleased(handler.leak());
}

bool CCTargetedTouchHandler::initWithDelegate(CCTargetedTouchDelegate* delegate, int priority,
                                              bool swallowsTouches) {
    // A delegate that is not a platform::Object casts to nullptr, which the base init asserts
    // against.
    if (!CCTouchHandler::initWithDelegate(dynamic_cast<platform::Object*>(delegate), priority)) return false;
    targetedDelegate_ = delegate;
    // Read by the dispatcher only once this handler claims a touch; it can be changed later
    // through setSwallowsTouches.
    swallowsTouches_ = swallowsTouches;
    // Began is required, so always asked.
    enabledSelectors_ = kCCTouchBeganBit | (delegate->implementedTouchMethods() &
                                            (kCCTouchMovedBit | kCCTouchEndedBit | kCCTouchCancelledBit));
    return true;
}

}  // namespace nimbrel2d
