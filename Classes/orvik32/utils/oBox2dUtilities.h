#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"

class b2Body;
class b2Joint;
class b2World;

namespace vantorals {

/// Queries over the physics world: bodies by name, contacts, swipes against chains.
class oBox2dUtilities {
public:
    /// Among equal names, the body created last.
    static b2Body* getBodyByName(const std::string& name, b2World* world);
    /// True when the broad phase has paired the two bodies (their shapes need not touch).
    static bool checkHitBody1(const b2Body* body1, const b2Body* body2);
    static bool checkTouchingHitBody1(const b2Body* body1, const b2Body* body2);
    /// Whether the swipe from p1 to p2 (screen points) crosses or touches the joint's line between
    /// its anchors: a mouse sample exactly on the line, or an anchor on the swipe, counts too.
    static bool checkCollisionJointAndSegment(const b2Joint* joint, platform::CGPoint p1,
                                              platform::CGPoint p2);
    /// A joint's line between its anchors, in screen points.
    struct JointLine {
        platform::CGPoint a, b;
    };
    static JointLine jointLine(const b2Joint* joint);
    /// Like checkCollisionJointAndSegment for a joint whose line stood at `then` when the swipe was
    /// at p1: p1 is carried along with the line's move first, so a line that swept across the
    /// swipe's last point within the frame is crossed too.
    static bool checkCollisionMovingJointAndSegment(const b2Joint* joint, JointLine then,
                                                    platform::CGPoint p1, platform::CGPoint p2);
    /// Appends points along a to b no more than 4 apart (with repeats).
    static void addPointsOfSegment(platform::CGPoint a, platform::CGPoint b,
                                   std::vector<platform::CGPoint>& points);
    static float getMinDistanceFromArrayPoints(const std::vector<platform::CGPoint>& points,
                                               platform::CGPoint check);
    /// The cuttable distance joint whose ends or middle lie nearest to (x, y), within distance.
    static b2Joint* getNearestJointInWorld(b2World* world, float distance, float x, float y);
    /// The cuttable distance joint whose line passes nearest to the point, within distance.
    static b2Joint* getNearestJointInWorldAccurate(b2World* world, float distance, platform::CGPoint check);
};

}  // namespace vantorals
