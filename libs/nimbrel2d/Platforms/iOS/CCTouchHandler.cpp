/*
 * Base setup that each handler subclass runs before filling in its phase mask.
 */
#include "libs/nimbrel2d/Platforms/iOS/CCTouchHandler.h"

#include "platform/foundation/Assert.h"

namespace nimbrel2d {

bool CCTouchHandler::initWithDelegate(platform::Object* delegate, int priority) {
    PF_ASSERT(delegate, "Touch delegate may not be nil");
    delegate_ = delegate;
    priority_ = priority;
    enabledSelectors_ = 0;
    return true;
}

}  // namespace nimbrel2d
