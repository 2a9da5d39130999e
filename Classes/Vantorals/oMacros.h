#pragma once

#include "platform/foundation/Geometry.h"

namespace vantorals {

/// Device scaling of layouts authored for a 480 x 320 screen: on the tablet a value is multiplied by
/// the authored factor, or the tablet's own value is chosen. The device is asked on every call.
class oMacros {
public:
    /// The authored decimal, not 32/15: layouts were tuned against this exact product.
    static constexpr double kTabletScale = 2.13333333333;

    static bool isTablet();
    static float m_MULTIPLIER_IPHONE_IPAD(float value);
    static float m_MULTIPLIER_INT_IPHONE_IPAD(float value);
    static float m_DIVISOR_IPHONE_IPAD(float value);
    static int m_ONE_COORD_IPHONE_IPAD_INT_X(int phone, int tablet);
    static float m_ONE_COORD_IPHONE_IPAD_FLOAT_X(float phone, float tablet);
    template <class T>
    static T* m_ONE_COORD_IPHONE_IPAD_ID_X(T* phone, T* tablet) {
        return isTablet() ? tablet : phone;
    }
    static platform::CGPoint m_ccp_SCALE_POS_X(float x, float y);
    static platform::CGPoint m_ccp_SCALE_POS_POINT(platform::CGPoint point);
    static platform::CGPoint m_ccp_IPHONE_IPAD_X(float x, float y, float x2, float y2);
};

}  // namespace vantorals
