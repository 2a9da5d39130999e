#pragma once

#include "platform/foundation/Object.h"

namespace nimbrelsound {

enum tCDInterpolationType { kIT_Linear = 0, kIT_SCurve = 1, kIT_Exponential = 2 };

/// A value moving from start to end as t goes from 0 to 1, along a straight line, an S-curve or an
/// exponential curve.
class CDFloatInterpolator : public platform::Object {
public:
    CDFloatInterpolator(int interpolationType, float startValue, float endValue)
        : start(startValue), end(endValue), interpolationType(interpolationType) {}

    /// t at or past 1 gives the end; an unknown type gives 0.
    float interpolate(float t) const;

    float start;
    float end;
    int interpolationType;
};

}  // namespace nimbrelsound
