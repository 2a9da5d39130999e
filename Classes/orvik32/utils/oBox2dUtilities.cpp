/*
 * Answers the game's physics queries over a Box2D world: finding a body by its BodyInfo name,
 * asking whether two bodies share a contact, testing a swipe segment against a joint's anchor
 * line, and picking the nearest cuttable chain. Anchors are turned from metres into points by
 * toPoints and, on tablets, scaled again in jointLine before the swipe tests. Those tests rest on
 * segmentsMeet, which uses exact-sign orientation tests. Both nearest-chain searches share one
 * loop, nearestChain, and differ only in the distance they measure: to three sample points, or to
 * a dense set from addPointsOfSegment.
 */
#include "Classes/orvik32/utils/oBox2dUtilities.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oMathUtilities.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

// Starting value for the best distance: a chain at or beyond it is never chosen, whatever
// maxDistance is, and getMinDistanceFromArrayPoints answers it for an empty list.
constexpr float kFarAway = 1000000;

platform::CGPoint toPoints(b2Vec2 v) {
    return {v.x * PhysicsScale::kPointsPerMetre, v.y * PhysicsScale::kPointsPerMetre};
}

// In doubles, so that the sign of the turn is exact for points given as floats: a point on the
// line gives 0, not a rounding error's sign.
double cross(platform::CGPoint origin, platform::CGPoint u, platform::CGPoint v) {
    // Twice the signed area of origin, u and v, positive when v lies left of the direction from
    // origin to u; for origin (0,0), u (1,0) and v (0,1) it gives 1·1 − 0·0 = 1.
    return (double(u.x) - origin.x) * (double(v.y) - origin.y) -
           (double(u.y) - origin.y) * (double(v.x) - origin.x);
}

int sideOf(platform::CGPoint origin, platform::CGPoint u, platform::CGPoint v) {
    const double turn = cross(origin, u, v);
    // The sign as -1, 0 or 1 without branches: a turn of 2 gives 1 − 0 = 1.
    return (turn > 0) - (turn < 0);
}

/// Whether p, known to lie on the line through a and b, lies between them (ends included).
bool withinBox(platform::CGPoint a, platform::CGPoint b, platform::CGPoint p) {
    // A bounding-box test is enough only because the caller has already found p on the line.
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

/// Whether the segments p1-p2 and a-b have a point in common: they cross, or an end of one lies on
/// the other (the two may run along one line).
bool segmentsMeet(platform::CGPoint p1, platform::CGPoint p2, platform::CGPoint a, platform::CGPoint b) {
    // Where a and b lie relative to the swipe, and p1 and p2 relative to the chain; swipe
    // (0,0)-(2,0) against chain (1,-1)-(1,1) gives a1 = -1, b1 = 1, p1Side = 1 and p2Side = -1.
    const int a1 = sideOf(p1, p2, a), b1 = sideOf(p1, p2, b);
    const int p1Side = sideOf(a, b, p1), p2Side = sideOf(a, b, p2);
    // Both products negative means each segment's ends lie strictly on opposite sides of the
    // other, a proper crossing, as in the example.
    if (a1 * b1 < 0 && p1Side * p2Side < 0) return true;
    // Otherwise they meet only when some end lies on the other segment's line and within its span,
    // which also catches collinear overlaps.
    return (a1 == 0 && withinBox(p1, p2, a)) || (b1 == 0 && withinBox(p1, p2, b)) ||
           (p1Side == 0 && withinBox(a, b, p1)) || (p2Side == 0 && withinBox(a, b, p2));
}

bool isCuttableChain(const b2Joint* joint) {
    const JointInfo* info = JointInfo::of(joint);
    // Only distance joints are chains; a joint with no JointInfo has no prohibition and counts as
    // cuttable.
    return joint->GetType() == e_distanceJoint && !(info && info->cutProhibition);
}

template <class Distance>
b2Joint* nearestChain(b2World* world, float maxDistance, Distance distanceTo) {
    b2Joint* best = nullptr;
    float bestDistance = kFarAway;
    // The strict comparisons keep the first of equally near chains in the world's list, and the
    // result is null when none lies under maxDistance.
    for (b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext()) {
        if (!isCuttableChain(joint)) continue;
        float d = distanceTo(toPoints(joint->GetAnchorA()), toPoints(joint->GetAnchorB()));
        if (d < maxDistance && d < bestDistance) {
            best = joint;
            bestDistance = d;
        }
    }
    return best;
}

bool sharesContact(const b2Body* body1, const b2Body* body2, bool mustTouch) {
    // A null body has no contacts; with mustTouch set, a listed pair that is not touching is
    // skipped.
    if (!body1 || !body2) return false;
    for (const b2ContactEdge* edge = body1->GetContactList(); edge; edge = edge->next) {
        if (edge->other == body2 && (!mustTouch || edge->contact->IsTouching())) return true;
    }
    return false;
}

}  // namespace

b2Body* oBox2dUtilities::getBodyByName(const std::string& name, b2World* world) {
    // The first body in the world's list whose BodyInfo name matches; bodies without BodyInfo are
    // skipped, and the result is null when none matches.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        const BodyInfo* info = BodyInfo::of(body);
        if (info && info->name == name) return body;
    }
    return nullptr;
}

bool oBox2dUtilities::checkHitBody1(const b2Body* body1, const b2Body* body2) {
    return sharesContact(body1, body2, false);
}

bool oBox2dUtilities::checkTouchingHitBody1(const b2Body* body1, const b2Body* body2) {
    return sharesContact(body1, body2, true);
}

oBox2dUtilities::JointLine oBox2dUtilities::jointLine(const b2Joint* joint) {
    b2Joint* j = const_cast<b2Joint*>(joint);
    platform::CGPoint a = toPoints(j->GetAnchorA()), b = toPoints(j->GetAnchorB());
    // On tablets both ends go through the same position scaling.
    if (oMacros::isTablet()) {
        a = oMacros::m_ccp_SCALE_POS_POINT(a);
        b = oMacros::m_ccp_SCALE_POS_POINT(b);
    }
    return {a, b};
}

bool oBox2dUtilities::checkCollisionJointAndSegment(const b2Joint* joint, platform::CGPoint p1,
                                                    platform::CGPoint p2) {
    const JointLine now = jointLine(joint);
    return segmentsMeet(p1, p2, now.a, now.b);
}

bool oBox2dUtilities::checkCollisionMovingJointAndSegment(const b2Joint* joint, JointLine then,
                                                          platform::CGPoint p1, platform::CGPoint p2) {
    const JointLine now = jointLine(joint);
    // A swipe that meets the line where it stands now needs no carrying.
    if (segmentsMeet(p1, p2, now.a, now.b)) return true;
    // p1 in the line's own frame then (along it and across it, as a complex ratio), placed again in
    // its frame now: the move, turn and stretch that took the line from then to now.
    const platform::CGPoint was{then.b.x - then.a.x, then.b.y - then.a.y};
    const platform::CGPoint is{now.b.x - now.a.x, now.b.y - now.a.y};
    const float length2 = was.x * was.x + was.y * was.y;
    // A zero-length line at `then` gives no frame to carry p1 in, so only the direct test counts.
    if (length2 == 0) return false;
    const platform::CGPoint d{p1.x - then.a.x, p1.y - then.a.y};
    // Example: then (0,0)-(10,0), now (0,5)-(10,5), p1 (3,2) give length2 = 100, along = 0.3 and
    // across = 0.2, so carried = (3,7).
    const float along = (d.x * was.x + d.y * was.y) / length2, across = (d.y * was.x - d.x * was.y) / length2;
    const platform::CGPoint carried{now.a.x + along * is.x - across * is.y,
                                    now.a.y + along * is.y + across * is.x};
    // Continuing the example, a swipe ending at p2 (3,4) makes the segment (3,7)-(3,4), which
    // crosses the moved line at y = 5.
    return segmentsMeet(carried, p2, now.a, now.b);
}

void oBox2dUtilities::addPointsOfSegment(platform::CGPoint a, platform::CGPoint b,
                                         std::vector<platform::CGPoint>& points) {
    platform::CGPoint m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    points.insert(points.end(), {a, b, m});
    // Halves until a half is at most 4 long: a (0,0) and b (16,0) give 9 points, namely 0, 16 and
    // 8, then 0, 8 and 4, then 8, 16 and 12; a zero-length segment stops at once.
    if (oMathUtilities::getLengthBetweenPoint1(a, m) > 4) {
        addPointsOfSegment(a, m, points);
        addPointsOfSegment(m, b, points);
    }
}

float oBox2dUtilities::getMinDistanceFromArrayPoints(const std::vector<platform::CGPoint>& points,
                                                     platform::CGPoint check) {
    float best = kFarAway;
    for (platform::CGPoint p : points)
        best = std::min(best, oMathUtilities::getLengthBetweenPoint1(p, check));
    return best;
}

b2Joint* oBox2dUtilities::getNearestJointInWorld(b2World* world, float distance, float x, float y) {
    platform::CGPoint check{x, y};
    // Coarse measure: a point beside the line between these three samples counts by its distance
    // to the nearest sample.
    return nearestChain(world, distance, [check](platform::CGPoint a, platform::CGPoint b) {
        platform::CGPoint m = oMathUtilities::getMiddlePointWithX1(a.x, a.y, b.x, b.y);
        return std::min({oMathUtilities::getLengthBetweenPoint1(a, check),
                         oMathUtilities::getLengthBetweenPoint1(b, check),
                         oMathUtilities::getLengthBetweenPoint1(m, check)});
    });
}

b2Joint* oBox2dUtilities::getNearestJointInWorldAccurate(b2World* world, float distance,
                                                         platform::CGPoint check) {
    std::vector<platform::CGPoint> points;
    // One buffer serves all joints and is cleared before each; a joint's distance is that of its
    // nearest sample, with samples at most 4 apart.
    return nearestChain(world, distance, [&](platform::CGPoint a, platform::CGPoint b) {
        points.clear();
        addPointsOfSegment(a, b, points);
        float d = getMinDistanceFromArrayPoints(points, check);
        platform::logDebug("------>minDistance %f", d);
        return d;
    });
}

}  // namespace vantorals
