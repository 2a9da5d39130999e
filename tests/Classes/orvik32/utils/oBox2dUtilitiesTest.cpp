/*
 * Tests the Box2D helpers against a real GameWorld with zero gravity: finding a body by name,
 * telling whether two bodies share a contact or actually touch, whether a swipe given in screen
 * points meets a distance joint (still or moved within the frame), finding the nearest joint, and
 * sampling a segment into points. The two helpers build every scene: circles whose names go into
 * their BodyInfo, and chains hung between two tiny static circles. On the phone idiom 1/32 metre
 * is one point, so chain ends are written as points divided by 32. ScopedIdiom holds the device
 * idiom for one test, since the metre-to-point scale depends on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameWorld.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "tests/Classes/DeviceIdiom.h"

using platform::UserInterfaceIdiom;
using vantorals::BodyInfo;
using vantorals::GameWorld;
using vantorals::JointInfo;
using vantorals::oBox2dUtilities;
using vantorals::test::ScopedIdiom;

namespace {

// One circle fixture of density 1 at `position` in metres; the name is written to the body's
// BodyInfo, which is what getBodyByName searches.
b2Body* addCircle(GameWorld& world, b2Vec2 position, float radius, b2BodyType type = b2_dynamicBody,
                  const char* name = "") {
    b2BodyDef def;
    def.type = type;
    def.position = position;
    b2Body* body = world.createBody(def);
    b2CircleShape shape;
    shape.m_radius = radius;
    body->CreateFixture(&shape, 1);
    BodyInfo::of(body)->name = name;
    return body;
}

// A chain between two points given in metres, hanging between static anchors.
b2Joint* addChain(GameWorld& world, b2Vec2 a, b2Vec2 b) {
    b2DistanceJointDef def;
    // Initialize takes the anchors at `a` and `b`, so the joint's length is their distance, and
    // both ends sit on static bodies that never move.
    def.Initialize(addCircle(world, a, 0.02f, b2_staticBody), addCircle(world, b, 0.02f, b2_staticBody), a,
                   b);
    def.collideConnected = true;
    return world.createJoint(def);
}

}  // namespace

TEST(oBox2dUtilities, BodyByNameFindsTheNewestOfEqualNames) {
    GameWorld world({0, 0});
    addCircle(world, {0, 0}, 1, b2_staticBody, "wall");
    // Two bodies share the name "wall"; the lookup must return the one made later, and an unknown
    // name gives nullptr.
    b2Body* newer = addCircle(world, {5, 0}, 1, b2_staticBody, "wall");
    EXPECT_EQ(oBox2dUtilities::getBodyByName("wall", world.world()), newer);
    EXPECT_EQ(oBox2dUtilities::getBodyByName("floor", world.world()), nullptr);
}

TEST(oBox2dUtilities, PairedBodiesNeedNotTouch) {
    GameWorld world({0, 0});
    b2Body* a = addCircle(world, {0, 0}, 1);
    // Radii 1 and 1 with centres 2.15 apart leave a gap of 0.15, so box2d pairs the bodies without
    // their shapes touching.
    b2Body* b = addCircle(world, {2.15f, 0}, 1);  // 0.15 apart: inside the fattened boxes
    b2Body* far = addCircle(world, {10, 0}, 1);
    // One step is needed before the checks: contacts exist only once the world has stepped.
    world.world()->Step(1 / 55.0f, 10, 10);
    EXPECT_TRUE(oBox2dUtilities::checkHitBody1(a, b));
    EXPECT_FALSE(oBox2dUtilities::checkTouchingHitBody1(a, b));
    EXPECT_FALSE(oBox2dUtilities::checkHitBody1(a, far));
    EXPECT_FALSE(oBox2dUtilities::checkHitBody1(nullptr, b));
    // At 1.9 apart the circles overlap by 0.1, so after the next step the contact counts as
    // touching.
    b->SetTransform({1.9f, 0}, 0);
    world.world()->Step(1 / 55.0f, 10, 10);
    EXPECT_TRUE(oBox2dUtilities::checkTouchingHitBody1(a, b));
}

TEST(oBox2dUtilities, SwipeMeetsTheChainWhereItCrossesOrTouchesItsSegment) {
    // The phone idiom fixes the scale at 32 points per metre, which the chain ends below assume.
    ScopedIdiom phone(UserInterfaceIdiom::Phone);
    GameWorld world({0, 0});
    // The chain runs from (5, -5) to (5, 5) in points.
    b2Joint* chain = addChain(world, {5 / 32.0f, -5 / 32.0f}, {5 / 32.0f, 5 / 32.0f});
    struct Case {
        const char* what;
        platform::CGPoint p1, p2;
        bool meets;
    };
    for (Case c : {
             Case{"across", {0, 0}, {10, 0}, true},
             Case{"across at a slant", {10, 3}, {0, -3}, true},
             Case{"ending on the line", {0, 0}, {5, 0}, true},
             Case{"starting on the line", {5, 0}, {10, 0}, true},
             Case{"a sample on the line that does not move", {5, 1}, {5, 1}, true},
             Case{"along the line past both anchors", {5, -10}, {5, 10}, true},
             Case{"along the line inside it", {5, -3}, {5, 3}, true},
             Case{"through an anchor", {0, 5}, {10, 5}, true},
             Case{"starting at an anchor", {5, -5}, {8, -9}, true},
             Case{"stopping short", {0, 0}, {4.9f, 0}, false},
             Case{"along the line beyond its end", {5, 6}, {5, 10}, false},
             Case{"above the chain", {0, 6}, {10, 6}, false},
             Case{"parallel beside it", {6, -10}, {6, 10}, false},
         }) {
        // Each case is checked with its ends swapped too, so the answer must not depend on which
        // end the finger started from.
        EXPECT_EQ(oBox2dUtilities::checkCollisionJointAndSegment(chain, c.p1, c.p2), c.meets) << c.what;
        EXPECT_EQ(oBox2dUtilities::checkCollisionJointAndSegment(chain, c.p2, c.p1), c.meets)
            << c.what << ", the other way";
    }
}

// The chain now runs from (5, -5) to (5, 5); in the frame before it stood elsewhere, while the
// finger was at p1. A line that swept over the finger's last point is crossed, though neither the
// line then nor the line now meets the finger's step.
TEST(oBox2dUtilities, SwipeMeetsAChainThatMovedAcrossItsLastPointWithinTheFrame) {
    // `then` gives the chain's ends in points one frame ago; the chain now runs from (5, -5) to
    // (5, 5).
    ScopedIdiom phone(UserInterfaceIdiom::Phone);
    GameWorld world({0, 0});
    b2Joint* chain = addChain(world, {5 / 32.0f, -5 / 32.0f}, {5 / 32.0f, 5 / 32.0f});
    struct Case {
        const char* what;
        oBox2dUtilities::JointLine then;
        platform::CGPoint p1, p2;
        bool meets;
    };
    for (Case c : {
             // Worked case: the line was at x = 8, right of the finger's last point x = 6, and is
             // now at x = 5, left of it, so it swept over that point; neither x = 8 nor x = 5 lies
             // on the step from 6 to 7.
             Case{"moved left over the finger moving right", {{8, -5}, {8, 5}}, {6, 0}, {7, 0}, true},
             Case{"turned over the finger", {{5, -5}, {9, 4}}, {6, 0}, {7, 0}, true},
             Case{"moved left, the finger staying left of it", {{8, -5}, {8, 5}}, {2, 0}, {3, 0}, false},
             Case{"moved along with the finger", {{3, -5}, {3, 5}}, {2, 0}, {4, 0}, false},
             Case{"still, crossed as usual", {{5, -5}, {5, 5}}, {4, 0}, {6, 0}, true},
             Case{"still, not reached", {{5, -5}, {5, 5}}, {2, 0}, {4, 0}, false},
         }) {
        EXPECT_EQ(oBox2dUtilities::checkCollisionMovingJointAndSegment(chain, c.then, c.p1, c.p2), c.meets)
            << c.what;
    }
}

TEST(oBox2dUtilities, SwipeOnTheTabletMeetsTheChainWhereItIsDrawn) {
    // On the pad the same metres land elsewhere on screen, so the swipe must be tested where the
    // chain is drawn, not at x = 15.
    ScopedIdiom tablet(UserInterfaceIdiom::Pad);
    GameWorld world({0, 0});
    b2Joint* chain = addChain(world, {15 / 32.0f, -5 / 32.0f}, {15 / 32.0f, 5 / 32.0f});  // x = 32 on screen
    // A swipe from 30 to 34 crosses x = 32; one from 10 to 20 never reaches it.
    EXPECT_TRUE(oBox2dUtilities::checkCollisionJointAndSegment(chain, {30, 0}, {34, 0}));
    EXPECT_FALSE(oBox2dUtilities::checkCollisionJointAndSegment(chain, {10, 0}, {20, 0}));
}

TEST(oBox2dUtilities, NearestJointSkipsProhibitedAndOtherKinds) {
    GameWorld world({0, 0});
    b2Joint* near = addChain(world, {0, 0}, {0, 2});     // (0,0)-(0,64) points
    b2Joint* nearest = addChain(world, {1, 0}, {1, 2});  // (32,0)-(32,64)
    // The joint at x = 32 points is barred from cutting, so it must never be returned, even where
    // it is the closer one.
    JointInfo::of(nearest)->cutProhibition = true;
    b2RevoluteJointDef pivot;
    // A revolute pivot is another joint kind, which the lookups must never return.
    pivot.Initialize(addCircle(world, {1, 1}, 0.1f, b2_staticBody), addCircle(world, {1, 1}, 0.1f), {1, 1});
    world.createJoint(pivot);

    EXPECT_EQ(oBox2dUtilities::getNearestJointInWorld(world.world(), 40, 30, 32), near);
    EXPECT_EQ(oBox2dUtilities::getNearestJointInWorld(world.world(), 20, 30, 32), nullptr);
    EXPECT_EQ(oBox2dUtilities::getNearestJointInWorldAccurate(world.world(), 40, {30, 20}), near);
    EXPECT_EQ(oBox2dUtilities::getNearestJointInWorldAccurate(world.world(), 20, {30, 20}), nullptr);
}

TEST(oBox2dUtilities, SegmentPointsLieAtMostFourApart) {
    std::vector<platform::CGPoint> points;
    // The 20-point segment is cut into steps of 2.5, nine distinct x values from 0 to 20; the
    // points may repeat or come in any order, so they are sorted and made unique before the
    // comparison.
    oBox2dUtilities::addPointsOfSegment({0, 0}, {20, 0}, points);
    std::vector<float> xs;
    for (auto p : points) xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20}));
    // The nearest sample to (6, 3) is (5, 0): the square root of 1 + 9.
    EXPECT_FLOAT_EQ(oBox2dUtilities::getMinDistanceFromArrayPoints(points, {6, 3}), std::sqrt(10.0f));
    // With no points the distance comes back as 1000000.
    EXPECT_EQ(oBox2dUtilities::getMinDistanceFromArrayPoints({}, {0, 0}), 1000000);
}
