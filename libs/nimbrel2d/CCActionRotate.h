#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

/// Turns the node to an angle (degrees, clockwise) the short way round: by at most 180° either way.
/// The start angle is first reduced into (−360, 360), keeping its sign.
class CCRotateTo : public CCActionInterval {
public:
    static CCRotateTo* actionWithDuration(ccTime duration, float angle);
    [[nodiscard]] bool initWithDuration(ccTime duration, float angle);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCRotateTo* copy() const override;

private:
    float dstAngle_ = 0;
    float startAngle_ = 0;
    float diffAngle_ = 0;
};

/// Turns the node by an angle (degrees, clockwise).
class CCRotateBy : public CCActionInterval {
public:
    static CCRotateBy* actionWithDuration(ccTime duration, float angle);
    [[nodiscard]] bool initWithDuration(ccTime duration, float angle);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    /// The opposite turn.
    CCRotateBy* reverse() override;
    CCRotateBy* copy() const override;

private:
    float angle_ = 0;
    float startAngle_ = 0;
};

}  // namespace nimbrel2d
