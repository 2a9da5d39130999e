/*
 * Draws the swipe trail. Each finger move appends full-radius circles along its line. Every frame,
 * update shrinks them all, keeps the newest kMaxPoints and drops the spent ones from the front.
 * draw outlines each circle with an alpha taken from the radius it has left.
 */
#include "Classes/Vantorals/General/Auxiliary/FingerTrail.h"

#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oMathUtilities.h"
#include "libs/nimbrel2d/CCDrawingPrimitives.h"
#include "platform/app/OpenGLES.h"

namespace vantorals {

namespace {

constexpr float kSpacing = 2.0f;
constexpr float kStartAngle = 0.7853982f;
constexpr unsigned kSegments = 5;

// A new point's radius (its life) and what it loses each frame.
float fullRadius() { return oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(4, 8); }
float fadeStep() { return oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(1, 2); }

}  // namespace

bool FingerTrail::init() {
    if (!CCLayer::init()) return false;
    scheduleUpdate();
    return true;
}

void FingerTrail::append(platform::CGPoint point) {
    // Points are appended at the back, so the vector runs from oldest to newest.
    arrTrailPoints_.push_back({point.x, point.y, fullRadius()});
}

void FingerTrail::showTrailFromPoint(platform::CGPoint from, platform::CGPoint to) {
    append(from);
    append(to);
    const float angle = oMathUtilities::getAngleBetweenPoint1(from, to);
    // One step for every 2 points of length; a 10-point move takes 5 steps, and the last one lands
    // on `to`, which was already appended.
    const int count = int(oMathUtilities::getLengthBetweenPoint1(from, to) * 0.5f);
    platform::CGPoint point = from;
    for (int i = 0; i < count; ++i) point = addPointFrom(point, angle);
}

platform::CGPoint FingerTrail::addPointFrom(platform::CGPoint point, float angle) {
    platform::CGPoint next = oMathUtilities::getPointFrom(point, kSpacing, angle);
    append(next);
    return next;
}

void FingerTrail::update(nimbrel2d::ccTime) {
    for (TrailPoint& point : arrTrailPoints_) point.radius -= fadeStep();
    if (arrTrailPoints_.size() > kMaxPoints) {
        // Keeps only the newest kMaxPoints; with 75 points, the 15 oldest are removed.
        arrTrailPoints_.erase(arrTrailPoints_.begin(), arrTrailPoints_.end() - kMaxPoints);
    }
    auto firstLiving = arrTrailPoints_.begin();
    while (firstLiving != arrTrailPoints_.end() && firstLiving->radius < fadeStep()) ++firstLiving;
    arrTrailPoints_.erase(arrTrailPoints_.begin(), firstLiving);
}

void FingerTrail::draw() {
    const float full = fullRadius();
    for (const TrailPoint& point : arrTrailPoints_) {
        // White at the point's alpha, premultiplied as the engine blends everything.
        const float alpha = point.radius / full;
        glColor4f(alpha, alpha, alpha, alpha);
        nimbrel2d::ccDrawCircle({point.x, point.y}, point.radius, kStartAngle, kSegments, false);
    }
    // Resets the GL colour for whatever draws next.
    glColor4f(1, 1, 1, 1);
}

}  // namespace vantorals
