#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

/// Moves a progress timer's percentage from where it is to a value; a timer at 100 starts from 0.
/// It has no reverse.
class CCProgressTo : public CCActionInterval {
public:
    static CCProgressTo* actionWithDuration(ccTime duration, float percent);
    [[nodiscard]] bool initWithDuration(ccTime duration, float percent);

    /// The target must be a CCProgressTimer.
    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCProgressTo* copy() const override;

protected:
    float to_ = 0;
    float from_ = 0;
};

/// Moves a progress timer's percentage from one value to another.
class CCProgressFromTo : public CCProgressTo {
public:
    static CCProgressFromTo* actionWithDuration(ccTime duration, float fromPercentage, float toPercentage);
    [[nodiscard]] bool initWithDuration(ccTime duration, float fromPercentage, float toPercentage);

    /// The target must be a CCProgressTimer.
    void startWithTarget(CCNode* target) override;
    /// From the end value back to the start value.
    CCProgressFromTo* reverse() override;
    CCProgressFromTo* copy() const override;
};

}  // namespace nimbrel2d
