/*
 * Defines the one scale factor that every point and pixel conversion reads.
 */
#include "libs/nimbrel2d/ccMacros.h"

namespace nimbrel2d {

float __ccContentScaleFactor = 1.0f;

}  // namespace nimbrel2d
