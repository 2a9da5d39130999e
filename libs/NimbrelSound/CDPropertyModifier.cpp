/*
 * Drives a subclass's setter with the curve value for the elapsed fraction t. At t of 1 or more it
 * sets the exact end value and can then stop the target.
 */
#include "libs/NimbrelSound/CDPropertyModifier.h"

namespace nimbrelsound {

CDPropertyModifier::CDPropertyModifier(platform::Object* target, int interpolationType, float startValue,
                                       float endValue)
    : target_(target),
      interpolator_(platform::makeRef<CDFloatInterpolator>(interpolationType, startValue, endValue)) {}

void CDPropertyModifier::modify(float t) {
    if (t < 1.0f) {
        setTargetProperty(interpolator_->interpolate(t));
        return;
    }
    // The end value is set directly, so a t past 1 never overshoots it.
    setTargetProperty(interpolator_->end);
    if (stopTargetWhenComplete) stopTarget();
}

}  // namespace nimbrelsound
