/*
 * Holds one process-wide accelerometer; deliver() forwards a reading to the delegate, or drops it
 * when none is set.
 */
#include "platform/app/Accelerometer.h"

namespace platform {

Accelerometer& Accelerometer::sharedAccelerometer() {
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::deliver(const Acceleration& acceleration) {
    if (delegate_) delegate_->accelerometerDidAccelerate(this, acceleration);
}

}  // namespace platform
