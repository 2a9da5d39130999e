#include "libs/NimbrelSound/CDFloatInterpolator.h"

#include <cmath>

namespace nimbrelsound {

float CDFloatInterpolator::interpolate(float t) const {
    if (t >= 1.0f) return end;
    switch (interpolationType) {
        case kIT_Linear:
            return start + t * (end - start);
        case kIT_SCurve: {
            const float s = t * t * (3.0f - 2.0f * t);
            return start + s * (end - start);
        }
        case kIT_Exponential:
            if (end > start) {
                // The curve misses the start by 1/1024 at t = 0; the start itself is given there.
                if (t == 0.0f) return start;
                return start + (end - start) * (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f);
            }
            return start + (end - start) * (1.0f - std::pow(2.0f, -10.0f * t));
        default:
            return 0.0f;
    }
}

}  // namespace nimbrelsound
