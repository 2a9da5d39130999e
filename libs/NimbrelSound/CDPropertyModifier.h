#pragma once

#include "libs/NimbrelSound/CDFloatInterpolator.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrelsound {

class CDSoundEngine;
class CDSoundSource;

/// Moves one property of a target (retained) from a start to an end value along an interpolation
/// curve. Its owner calls modify with the elapsed fraction; at the end the target can be stopped.
class CDPropertyModifier : public platform::Object {
public:
    /// Sets the property to the value at `t` (0 to 1); from 1 on, to the end value, then stops the
    /// target when stopTargetWhenComplete is set.
    void modify(float t);

    float startValue() const { return interpolator_->start; }
    void setStartValue(float value) { interpolator_->start = value; }
    float endValue() const { return interpolator_->end; }
    void setEndValue(float value) { interpolator_->end = value; }
    int interpolationType() const { return interpolator_->interpolationType; }

    bool stopTargetWhenComplete = false;

protected:
    CDPropertyModifier(platform::Object* target, int interpolationType, float startValue, float endValue);

    virtual void setTargetProperty(float value) = 0;
    virtual void stopTarget() = 0;

private:
    platform::Ref<platform::Object> target_;
    platform::Ref<CDFloatInterpolator> interpolator_;
};

/// A modifier of one property of one kind of target, named by its setter and its stop operation.
template <class Target, auto Setter, auto Stop>
class CDTargetPropertyModifier : public CDPropertyModifier {
public:
    CDTargetPropertyModifier(Target* target, int interpolationType, float startValue, float endValue)
        : CDPropertyModifier(target, interpolationType, startValue, endValue), typedTarget_(target) {}

protected:
    void setTargetProperty(float value) override { (typedTarget_->*Setter)(value); }
    void stopTarget() override { (typedTarget_->*Stop)(); }

private:
    Target* typedTarget_;
};

}  // namespace nimbrelsound
