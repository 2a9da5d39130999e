/*
 * Builds a standard delegate's handler and records which of the delegate's four phase methods the
 * dispatcher may call.
 */
#include "libs/nimbrel2d/Platforms/iOS/CCStandardTouchHandler.h"

namespace nimbrel2d {

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCStandardTouchDelegate* delegate,
                                                                    int priority) {
    // The Ref owns the new handler, so a failed init releases it on the nullptr return; leak()
    // hands it on to autoreleased.
    auto handler = platform::Ref<CCStandardTouchHandler>::adopt(new CCStandardTouchHandler);
    if (!handler->initWithDelegate(delegate, priority)) return nullptr;
    return platform::autoreleased(handler.leak());
}

bool CCStandardTouchHandler::initWithDelegate(CCStandardTouchDelegate* delegate, int priority) {
    // A delegate that is not a platform::Object casts to nullptr, which the base init asserts
    // against.
    if (!CCTouchHandler::initWithDelegate(dynamic_cast<platform::Object*>(delegate), priority)) return false;
    standardDelegate_ = delegate;
    // Bits outside the four phases are dropped from the delegate's answer.
    enabledSelectors_ = delegate->implementedTouchesMethods() & kCCTouchAllBits;
    return true;
}

}  // namespace nimbrel2d
