/*
 * Gives device-dependent layout values by asking the platform for the device idiom on every call.
 * On a tablet a value is multiplied or divided by kTabletScale, or the tablet argument is picked.
 * On a phone the value or the phone argument comes back unchanged.
 */
#include "Classes/Vantorals/oMacros.h"

#include <cmath>

#include "platform/app/Device.h"
#include "platform/foundation/Log.h"

namespace vantorals {

bool oMacros::isTablet() { return platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad; }

float oMacros::m_MULTIPLIER_IPHONE_IPAD(float value) {
    // The product is taken in double and then narrowed, e.g. 120 becomes 256.
    return isTablet() ? float(double(value) * kTabletScale) : value;
}

float oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(float value) {
    // Floored after scaling: 27 gives floor(57.6) = 57, while a phone keeps 27 as it is.
    return isTablet() ? float(std::floor(double(value) * kTabletScale)) : value;
}

float oMacros::m_DIVISOR_IPHONE_IPAD(float value) {
    float result = isTablet() ? float(double(value) / kTabletScale) : value;
    // Logs on every call, on phone and tablet alike.
    platform::logDebug("------> m_DIVISOR_IPHONE_IPAD  _x = %f  retValue = %f", value, result);
    return result;
}

int oMacros::m_ONE_COORD_IPHONE_IPAD_INT_X(int phone, int tablet) { return isTablet() ? tablet : phone; }

float oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(float phone, float tablet) {
    return isTablet() ? tablet : phone;
}

// Both coordinates are scaled, not only x.
platform::CGPoint oMacros::m_ccp_SCALE_POS_X(float x, float y) {
    return {m_MULTIPLIER_IPHONE_IPAD(x), m_MULTIPLIER_IPHONE_IPAD(y)};
}

platform::CGPoint oMacros::m_ccp_SCALE_POS_POINT(platform::CGPoint point) {
    return m_ccp_SCALE_POS_X(point.x, point.y);
}

platform::CGPoint oMacros::m_ccp_IPHONE_IPAD_X(float x, float y, float x2, float y2) {
    return isTablet() ? platform::CGPoint{x2, y2} : platform::CGPoint{x, y};
}

}  // namespace vantorals
