#pragma once

#include "platform/foundation/Geometry.h"

namespace vantorals {

/// Plane geometry, angles, rounding and random numbers of the game.
class oMathUtilities {
public:
    static platform::CGPoint getMiddlePointWithX1(float x1, float y1, float x2, float y2);
    static float toRad(float degrees);
    static float toDeg(float radians);
    static float getLengthBetweenPoint1(platform::CGPoint p1, platform::CGPoint p2);
    static float getLengthWithX1(float x1, float y1, float x2, float y2);
    /// Direction from p1 to p2 in radians, in [0, 2 pi).
    static float getAngleBetweenPoint1(platform::CGPoint p1, platform::CGPoint p2);
    static platform::CGPoint getPointFrom(platform::CGPoint point, float distance, float angle);
    static float roundNumber(float value, float interval);
    /// A multiple of the interval between the two bounds (in either order), both included.
    static float getRandomNumber(float nMinimum, float nMaximum, float nRoundToInterval);
    /// A whole number between the two bounds (in either order), both included.
    static int getRandomInt(int nMinimum, int nMaximum);
};

}  // namespace vantorals
