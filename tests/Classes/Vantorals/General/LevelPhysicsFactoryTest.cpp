/*
 * Drives LevelPhysicsFactory on a LevelFixture world and layer, building bodies, fixtures and
 * joints from param records and checking the Box2D objects and sprites that result. Positions and
 * sizes go in as points and come out as metres at 64 points per metre, so 128 points become 2.
 * Several tests show how bad input is handled: unknown shapes, missing frames, shapes Box2D cannot
 * weigh, negative densities and joints from a body to itself all give a bare body, no sprite, a
 * zero density or no joint, with the rest of the world unchanged. The chain helper fills a
 * distance-joint param from two end points and a rope type that defaults to "chain".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/LevelFixture.h"

using platform::UserInterfaceIdiom;
using vantorals::b2BodyParam;
using vantorals::b2DistJointParam;
using vantorals::b2RevJointParam;
using vantorals::BodyInfo;
using vantorals::JointInfo;
using vantorals::test::ScopedIdiom;

namespace {

class LevelPhysicsFactoryTest : public vantorals::test::LevelFixture {
protected:
    b2DistJointParam chain(float x1, float y1, float x2, float y2, const std::string& type = "chain") {
        b2DistJointParam param;
        param.x1 = x1;
        param.y1 = y1;
        param.x2 = x2;
        param.y2 = y2;
        param.type = type;
        return param;
    }
};

}  // namespace

TEST_F(LevelPhysicsFactoryTest, BodyTakesItsRecordShapeFilterAndSprite) {
    b2BodyParam param = bodyParam("Box", 128, 64, 64, "crossbow");
    param.height = 32;
    param.angle = 90;
    param.name = "bow";
    param.userData = "Box.png";
    param.anchorPoint = {0, 1};
    param.categoryBits = 4;
    param.maskBits = 2;
    b2Body* body = factory_->createBodyFromParam(param);

    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 2);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 1);
    // An angle of 90 degrees comes out as minus a quarter turn in radians.
    EXPECT_NEAR(body->GetAngle(), -std::numbers::pi / 2, 1e-6);
    const BodyInfo* info = BodyInfo::of(body);
    EXPECT_EQ(info->name, "bow");
    EXPECT_EQ(info->bodyType, "crossbow");
    const b2Fixture* fixture = body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    // A height of 32 gives a half-height of 0.25 metres, so 0.24 lies inside and 0.26 outside; the
    // points are in body coordinates, so the body's turn does not matter.
    EXPECT_TRUE(fixture->TestPoint(body->GetWorldPoint({0.49f, 0.24f})));
    EXPECT_FALSE(fixture->TestPoint(body->GetWorldPoint({0.49f, 0.26f})));
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 4);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 2);
    ASSERT_NE(info->sprite, nullptr);
    EXPECT_EQ(info->sprite->parent(), layer_.get());
    EXPECT_EQ(info->sprite->zOrder(), 21);
    EXPECT_EQ(info->sprite->anchorPoint(), (platform::CGPoint{0, 1}));
}

TEST_F(LevelPhysicsFactoryTest, BodiesWithoutUsableShapeOrFrameAreKeptBare) {
    b2BodyParam oddShape = bodyParam("Triangle", 0, 0, 10);
    b2Body* shapeless = factory_->createBodyFromParam(oddShape);
    // An unsupported shape name still gives a body, only without a fixture.
    EXPECT_EQ(shapeless->GetFixtureList(), nullptr);
    b2BodyParam noFrame = bodyParam("Circle", 0, 0, 10);
    noFrame.userData = "NoSuchFrame.png";
    EXPECT_EQ(BodyInfo::of(factory_->createBodyFromParam(noFrame))->sprite, nullptr);
    // Neither body put a sprite on the layer.
    EXPECT_EQ(layer_->children(), nullptr);
}

// Box2D stops the program on a shape without area or a body whose inertia rounds away; such records
// give a bare body instead.
TEST_F(LevelPhysicsFactoryTest, ShapesBox2DCannotWeighGiveNoFixture) {
    struct Case {
        const char* shape;
        float width, height;
        float offsetX;
        bool fixture;
    };
    const Case cases[] = {
        {"Box", 64, 0, 0, false},      {"Box", -64, 64, 0, false},  {"Box", 64, 0.1f, 0, false},
        {"Circle", 0, 0, 0, false},    {"Circle", -8, 0, 0, false}, {"Box", 1, 1, 6400, false},
        {"Circle", 1, 0, 6400, false}, {"Box", 1, 1, 64, true},     {"Box", 64, 0.5f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                     " at " + std::to_string(c.offsetX));
        // Sizes are set after bodyParam so zero and negative values reach the factory as written.
        b2BodyParam whole = bodyParam(c.shape, 0, 0, 0);
        whole.width = c.width;
        whole.height = c.height;
        // Only cases at the origin are also built as whole bodies; the offset cases are checked
        // only as fixtures away from their body's centre.
        if (c.offsetX == 0) {
            EXPECT_EQ(factory_->createBodyFromParam(whole)->GetFixtureList() != nullptr, c.fixture);
        }
        // A fresh empty polyshape body for each case, so the fixture list shows only this case's
        // fixture.
        b2Body* poly = factory_->createPolyshapeBodyFromParam(bodyParam("Box", 0, 0, 0));
        b2BodyParam part = whole;
        // The part's x is its offset from the polyshape body, which stands at the origin.
        part.x = c.offsetX;
        part.y = 0;
        factory_->createFixtureFromParam(part, poly);
        EXPECT_EQ(poly->GetFixtureList() != nullptr, c.fixture);
    }
}

TEST_F(LevelPhysicsFactoryTest, NegativeDensitiesWeighNothing) {
    b2Body* poly = factory_->createPolyshapeBodyFromParam(bodyParam("Box", 0, 0, 0));
    b2BodyParam heavy = bodyParam("Box", 64, 0, 32);
    b2BodyParam negative = bodyParam("Box", -640, 0, 32);
    negative.density = -0.999f;
    factory_->createFixtureFromParam(heavy, poly);
    // The negative-density box sits at -10 metres, so any mass it had would pull the centre far
    // left of 1.
    factory_->createFixtureFromParam(negative, poly);
    // Box2D keeps the newest fixture at the head of the list, so this is the negative-density one.
    const b2Fixture* last = poly->GetFixtureList();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetDensity(), 0);
    // Only the first box, at 64 points or 1 metre, has mass, so the centre stays there.
    EXPECT_NEAR(poly->GetLocalCenter().x, 1, 1e-4);
}

TEST_F(LevelPhysicsFactoryTest, JointsOfABodyWithItselfAreSkipped) {
    b2BodyParam boxParam = bodyParam("Box", 0, 0, 128);
    boxParam.name = "box";
    factory_->createBodyFromParam(boxParam);
    // Both ends, at -32 and 32 points, fall inside the 128-point box at the origin, so both would
    // join that one body.
    EXPECT_EQ(factory_->createDistJointFromParam(chain(-32, 0, 32, 0)), nullptr);
    b2RevJointParam pivot;
    pivot.body1Name = pivot.body2Name = "box";
    EXPECT_EQ(factory_->createRevJointFromParam(pivot), nullptr);
    pivot.body1Name = "";
    // Clearing the first name still gives no joint here.
    EXPECT_EQ(factory_->createRevJointFromParam(pivot), nullptr);
    // No joint was left half made by the refused calls.
    EXPECT_EQ(world_->world()->GetJointCount(), 0);
}

TEST_F(LevelPhysicsFactoryTest, PolyshapeFixtureIsPlacedAndTurnedOnItsBody) {
    b2Body* body = factory_->createPolyshapeBodyFromParam(bodyParam("Box", 0, 0, 0));
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    b2BodyParam part = bodyParam("Box", 64, 0, 0);
    part.width = 64;
    part.height = 16;
    part.angle = 90;
    factory_->createFixtureFromParam(part, body);
    const b2Fixture* fixture = body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    // Turned a quarter clockwise, the long side runs along y around (1, 0).
    EXPECT_TRUE(fixture->TestPoint({1, 0.45f}));
    EXPECT_TRUE(fixture->TestPoint({1, -0.45f}));
    EXPECT_FALSE(fixture->TestPoint({1.45f, 0}));
}

TEST_F(LevelPhysicsFactoryTest, ChainEndsHangFromDynamicBodiesOrNewAnchors) {
    factory_->createBodyFromParam(bodyParam("Box", 0, 0, 64, "", 0));  // a static wall at the origin
    b2Body* box = factory_->createBodyFromParam(bodyParam("Box", 128, 0, 64));
    b2Joint* joint = factory_->createDistJointFromParam(chain(0, 0, 128, 0));
    // The end on the dynamic box hangs from the box itself.
    EXPECT_EQ(joint->GetBodyB(), box);
    // The end on the static wall gets a new anchor body, not the wall.
    b2Body* anchor = joint->GetBodyA();
    EXPECT_EQ(anchor->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(anchor->GetFixtureList()->GetShape()->m_radius, 1.25f / 64);
    // Zero category and mask bits keep the anchor's small circle out of every collision.
    EXPECT_EQ(anchor->GetFixtureList()->GetFilterData().maskBits, 0);
    EXPECT_EQ(anchor->GetFixtureList()->GetFilterData().categoryBits, 0);

    b2Joint* first = factory_->createDistJointFromParam(chain(300, 300, 300, 200));
    b2Joint* second = factory_->createDistJointFromParam(chain(300, 300, 400, 300));
    // Two chains starting at the same empty point each get their own anchor.
    EXPECT_NE(first->GetBodyA(), second->GetBodyA());
}

TEST_F(LevelPhysicsFactoryTest, AnchorsNeverCollideWithBalls) {
    b2Body* anchor = factory_->createAnchorWithX(0, 0);
    b2Body* ball = factory_->createBodyFromParam(bodyParam("Circle", 0, 40, 20, "vantoral"));
    for (int i = 0; i < 60; ++i) world_->world()->Step(1 / 55.0f, 10, 10);
    // Sixty steps let the ball, starting 40 points above, fall through the anchor to more than a
    // metre below it.
    EXPECT_LT(ball->GetPosition().y, anchor->GetPosition().y - 1);
}

TEST_F(LevelPhysicsFactoryTest, ChainSpriteSizeFollowsTheDevice) {
    struct Case {
        UserInterfaceIdiom idiom;
        const char* type;
        float length, thickness;
    };
    for (Case c : {Case{UserInterfaceIdiom::Phone, "metal", 64, 5},
                   Case{UserInterfaceIdiom::Pad, "metal", 136.533f, 10},
                   Case{UserInterfaceIdiom::Phone, "chain", 64, 7},
                   Case{UserInterfaceIdiom::Pad, "chain", 136.533f, 14}}) {
        ScopedIdiom idiom(c.idiom);
        // The ends are 128 points apart, 2 metres.
        b2Joint* joint = factory_->createDistJointFromParam(chain(0, 64, 128, 64, c.type));  // 2 metres
        JointInfo* info = JointInfo::of(joint);
        auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(info->chainNode);
        ASSERT_NE(sprite, nullptr) << c.type;
        // The texture rect size depends on both the idiom and the rope type, larger on the pad.
        EXPECT_NEAR(sprite->textureRect().size.width, c.length, 0.01) << c.type;
        EXPECT_EQ(sprite->textureRect().size.height, c.thickness) << c.type;
        EXPECT_EQ(sprite->anchorPoint(), (platform::CGPoint{0, 0.5f}));
        EXPECT_EQ(sprite->zOrder(), 8);
        EXPECT_EQ(sprite->parent(), layer_.get());
    }
}

TEST_F(LevelPhysicsFactoryTest, ChainWithoutImageIsStillAJoint) {
    b2DistJointParam param = chain(0, 0, 64, 0, "rope");
    param.cutProhibition = true;
    b2Joint* joint = factory_->createDistJointFromParam(param);
    EXPECT_EQ(JointInfo::of(joint)->chainNode, nullptr);
    // The cut prohibition is kept even though there is no chain node.
    EXPECT_TRUE(JointInfo::of(joint)->cutProhibition);
}

TEST_F(LevelPhysicsFactoryTest, PivotsFindTheirBodiesAndMotorOnlyWhenTurning) {
    b2BodyParam wheelParam = bodyParam("Circle", 64, 64, 64);
    wheelParam.name = "wheel";
    b2Body* wheel = factory_->createBodyFromParam(wheelParam);

    b2RevJointParam param;
    // The pivot stands at (1, 1) metres, inside the wheel, so with no names the wheel is found by
    // the point.
    param.x = param.y = 64;
    param.maxMotorTorque = 50;
    auto* still = static_cast<b2RevoluteJoint*>(factory_->createRevJointFromParam(param));
    EXPECT_EQ(still->GetBodyA(), wheel);
    EXPECT_EQ(still->GetBodyB()->GetType(), b2_staticBody);
    // A zero motor speed leaves the motor off, even with a torque of 50.
    EXPECT_FALSE(still->IsMotorEnabled());

    param.body1Name = "nothing";
    param.body2Name = "wheel";
    param.motorSpeed = 2;
    // An unknown first name and a known second put the wheel on side B and a static body on side
    // A.
    auto* driven = static_cast<b2RevoluteJoint*>(factory_->createRevJointFromParam(param));
    EXPECT_EQ(driven->GetBodyB(), wheel);
    EXPECT_EQ(driven->GetBodyA()->GetType(), b2_staticBody);
    EXPECT_TRUE(driven->IsMotorEnabled());
    EXPECT_EQ(driven->GetMotorSpeed(), 2);
    EXPECT_EQ(driven->GetMaxMotorTorque(), 50);

    param.body2Name = "nothing";
    // With neither name found, no joint is made.
    EXPECT_EQ(factory_->createRevJointFromParam(param), nullptr);
}

TEST_F(LevelPhysicsFactoryTest, DiamondIsAStaticBulletSensor) {
    b2Body* diamond = factory_->createDiamondBody(64, 128);
    EXPECT_EQ(diamond->GetType(), b2_staticBody);
    EXPECT_TRUE(diamond->IsBullet());
    EXPECT_TRUE(diamond->GetFixtureList()->IsSensor());
    EXPECT_FLOAT_EQ(diamond->GetFixtureList()->GetShape()->m_radius, 20.0f / 64);
    EXPECT_EQ(BodyInfo::of(diamond)->bodyType, "diamond");
    // The diamond is not picked up by a point query at its own position.
    EXPECT_EQ(factory_->getBodyUnderPoint({64, 128}), nullptr);
}
