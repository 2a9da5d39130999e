#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

/// Moves the node in a straight line to a position (points).
class CCMoveTo : public CCActionInterval {
public:
    static CCMoveTo* actionWithDuration(ccTime duration, CGPoint position);
    [[nodiscard]] bool initWithDuration(ccTime duration, CGPoint position);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCMoveTo* copy() const override;

protected:
    CGPoint endPosition_;
    CGPoint startPosition_;
    CGPoint delta_;
};

/// Moves the node by a displacement (points); running it twice moves it twice as far.
class CCMoveBy : public CCMoveTo {
public:
    static CCMoveBy* actionWithDuration(ccTime duration, CGPoint displacement);
    [[nodiscard]] bool initWithDuration(ccTime duration, CGPoint displacement);

    void startWithTarget(CCNode* target) override;
    /// The opposite displacement.
    CCMoveBy* reverse() override;
    CCMoveBy* copy() const override;
};

/// Moves the node by a displacement in a number of parabolic hops of a peak height above the straight
/// line (points).
class CCJumpBy : public CCActionInterval {
public:
    static CCJumpBy* actionWithDuration(ccTime duration, CGPoint displacement, float height, int jumps);
    [[nodiscard]] bool initWithDuration(ccTime duration, CGPoint position, float height, int jumps);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    /// The opposite displacement, same height and jumps.
    CCJumpBy* reverse() override;
    CCJumpBy* copy() const override;

protected:
    /// What the constructor was given: a displacement here, an end position for CCJumpTo. It is kept
    /// apart from the displacement worked out at start, so every start follows the given path.
    CGPoint position_;
    CGPoint startPosition_;
    CGPoint delta_;
    float height_ = 0;
    int jumps_ = 0;
};

/// Jumps to an end position (points).
class CCJumpTo : public CCJumpBy {
public:
    static CCJumpTo* actionWithDuration(ccTime duration, CGPoint position, float height, int jumps);

    void startWithTarget(CCNode* target) override;
    /// A jump to the negated end position, as the jump-by rule gives.
    CCJumpTo* reverse() override;
    CCJumpTo* copy() const override;
};

/// A cubic Bézier path: the end point and the two control points, in this order.
struct ccBezierConfig {
    CGPoint endPosition;
    CGPoint controlPoint_1;
    CGPoint controlPoint_2;
};

/// The cubic Bézier polynomial of a, b, c, d at t.
float bezierat(float a, float b, float c, float d, ccTime t);

/// Moves the node along a Bézier path whose points are relative to where the node starts.
class CCBezierBy : public CCActionInterval {
public:
    static CCBezierBy* actionWithDuration(ccTime duration, const ccBezierConfig& config);
    [[nodiscard]] bool initWithDuration(ccTime duration, const ccBezierConfig& config);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    /// The same curve travelled back to the start.
    CCBezierBy* reverse() override;
    CCBezierBy* copy() const override;

protected:
    /// The points as given (absolute for CCBezierTo), kept apart from the relative path of the run.
    ccBezierConfig config_;
    ccBezierConfig path_;
    CGPoint startPosition_;
};

/// Moves the node along a Bézier path of absolute points.
class CCBezierTo : public CCBezierBy {
public:
    static CCBezierTo* actionWithDuration(ccTime duration, const ccBezierConfig& config);

    void startWithTarget(CCNode* target) override;
    /// The Bézier-by reverse rule applied to the absolute points.
    CCBezierTo* reverse() override;
    CCBezierTo* copy() const override;
};

}  // namespace nimbrel2d
