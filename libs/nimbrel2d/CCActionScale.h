#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

/// Scales the node to given scales on x and y.
class CCScaleTo : public CCActionInterval {
public:
    static CCScaleTo* actionWithDuration(ccTime duration, float scale);
    static CCScaleTo* actionWithDuration(ccTime duration, float scaleX, float scaleY);
    /// The same scale on both axes.
    [[nodiscard]] bool initWithDuration(ccTime duration, float scale);
    [[nodiscard]] bool initWithDuration(ccTime duration, float scaleX, float scaleY);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCScaleTo* copy() const override;

protected:
    float startScaleX_ = 0, startScaleY_ = 0;
    /// The end scales; factors for CCScaleBy.
    float endScaleX_ = 0, endScaleY_ = 0;
    float deltaX_ = 0, deltaY_ = 0;
};

/// Multiplies the node's scales by factors.
class CCScaleBy : public CCScaleTo {
public:
    static CCScaleBy* actionWithDuration(ccTime duration, float scale);
    static CCScaleBy* actionWithDuration(ccTime duration, float scaleX, float scaleY);

    void startWithTarget(CCNode* target) override;
    /// The reciprocal factors.
    CCScaleBy* reverse() override;
    CCScaleBy* copy() const override;
};

}  // namespace nimbrel2d
