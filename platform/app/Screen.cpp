/*
 * Reads the screen size and scale from Device::current() on every call.
 */
#include "platform/app/Screen.h"

#include "platform/app/Device.h"

namespace platform {

CGRect Screen::bounds() { return CGRect{CGPoint{0, 0}, Device::current().screenSize}; }

float Screen::scale() { return Device::current().screenScale; }

}  // namespace platform
