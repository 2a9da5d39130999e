/*
 * Loads game objects from a Levels.xml written into a temporary bundle, runs the level under the
 * fixture's layer and checks the bodies, sprites and host events that result. SetUp points the
 * bundle path at the temporary folder and TearDown restores the previous one, so each test reads
 * only what it writes. load replaces any running level with one built from the "RomeLevel3" stem
 * and the given elements; the helpers then find nodes by class, in drawing order, and bodies by
 * kind or name. Positions in the file are level units, which come out halved as points and divided
 * by 64 as metres, so x 400 is 200 points and 6.25 metres.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/GameObjects/Amphora.h"
#include "Classes/Vantorals/GameObjects/Balloon.h"
#include "Classes/Vantorals/GameObjects/Cannon.h"
#include "Classes/Vantorals/GameObjects/Catapult.h"
#include "Classes/Vantorals/GameObjects/Crossbow.h"
#include "Classes/Vantorals/GameObjects/DiamondMovLin.h"
#include "Classes/Vantorals/GameObjects/DiamondMovRound.h"
#include "Classes/Vantorals/GameObjects/Trampoline.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/FileLocations.h"
#include "tests/Classes/Vantorals/GameObjects/ObjectFixture.h"
#include "tests/support/TempFolder.h"

using namespace vantorals;
using platform::CGPoint;

namespace {

constexpr float kTablet = float(oMacros::kTabletScale);

/// Game objects read from a level file in a temporary bundle into a level that runs: frames move
/// its world, its objects' timers and their actions.
class LevelsParserObjectsTest : public test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        previousBundle_ = platform::FileLocations::bundlePath();
        // The bundle must point at the temporary folder before any level is loaded.
        platform::FileLocations::setBundlePath(bundle_.path().string());
        // Ball frames exist only for sizes 30, 44 and 90, and only in red.
        addFrames({"Vantoral_red_30px.png", "Vantoral_red_44px.png", "Vantoral_red_90px.png"});
    }
    void TearDown() override {
        ObjectFixture::TearDown();
        // Restored after the fixture's teardown has released the level.
        platform::FileLocations::setBundlePath(previousBundle_);
    }

    /// Starts the level "RomeLevel3_480" of these elements.
    GameLevel* load(const std::string& elements) {
        if (level_) {
            // The old level is removed from the layer before a new one is added, so only one level
            // runs.
            level_->removeFromParentAndCleanup(true);
            leave();
        }
        bundle_.writeText("Levels.xml",
                          "<levels><level name=\"RomeLevel3_480\">" + elements + "</level></levels>");
        host_.build = [](GameLevel& level) { return LevelsParser::parseLevelWithStem(level, "RomeLevel3"); };
        level_ = GameLevel::node();
        // Added under the fixture's layer, so frames step its world and objects.
        layer_->addChild(level_.get());
        return level_.get();
    }

    /// The level's children of a class, in drawing order.
    template <class Node>
    std::vector<Node*> childrenOf() const {
        std::vector<Node*> found;
        nimbrel2d::CCArray* children = level_->children();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            // The cast lets a query for a base class such as Diamond match its subclasses too.
            if (auto* node =
                    dynamic_cast<Node*>(static_cast<nimbrel2d::CCNode*>(children->objectAtIndex(i)))) {
                found.push_back(node);
            }
        }
        return found;
    }
    template <class Node>
    Node* only() const {
        std::vector<Node*> found = childrenOf<Node>();
        // Null when there are none, or when there is more than one.
        return found.size() == 1 ? found[0] : nullptr;
    }
    b2Body* bodyOfKind(const std::string& kind) const {
        // Box2D keeps the newest body at the head of the list, so a kind with several bodies
        // yields the last one made.
        for (b2Body* body = level_->world()->GetBodyList(); body; body = body->GetNext()) {
            // Every body in the level is expected to carry a record, since the record is read
            // without a null check.
            if (BodyInfo::of(body)->bodyType == kind) return body;
        }
        return nullptr;
    }
    b2Body* bodyNamed(const std::string& name) const {
        return oBox2dUtilities::getBodyByName(name, level_->world());
    }
    /// A swipe across the level from left to right at the height (points).
    void swipeAcross(float y) {
        level_->fingerDownAt({0, y});
        // The stroke crosses the whole level width of 480 points at one height.
        level_->fingerMovedTo({480, y});
    }

    testsupport::TempFolder bundle_;
    std::string previousBundle_;
};

const char* const kFloor =
    R"(<body name="floor" shapeForm="Box" x="480" y="0" width="960" height="20" userData="Box.png"/>)";

}  // namespace

TEST_F(LevelsParserObjectsTest, BallsTakeTheFrameOfTheirSizeUpTo90) {
    const struct {
        const char* width;
        const char* frame;
        float scale;
    } cases[] = {{"120", "Vantoral_red_90px.png", 120.0f / 90},
                 {"30.7", "Vantoral_red_30px.png", 1},
                 {"44", "Vantoral_red_44px.png", 1},
                 {"90", "Vantoral_red_90px.png", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        load(std::string(kFloor) +
             R"(<vantoral color="red" x="128" y="320" density="2" friction="0.5" width=")" + c.width +
             R"("/>)");
        b2Body* ball = bodyOfKind("vantoral");
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->GetType(), b2_dynamicBody);
        EXPECT_TRUE(ball->IsBullet());
        // The radius is half the width in metres: 30.7 gives 0.2398.
        EXPECT_FLOAT_EQ(ball->GetFixtureList()->GetShape()->m_radius, std::stof(c.width) / 2 / 64);
        EXPECT_FLOAT_EQ(ball->GetFixtureList()->GetFriction(), 0.5f);
        auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(BodyInfo::of(ball)->sprite);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isFrameDisplayed(
            nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(c.frame)));
        EXPECT_FLOAT_EQ(sprite->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(sprite->scaleY(), c.scale);
        EXPECT_EQ(sprite->zOrder(), 40);
        // Each load starts a new count, so one ball counts as one.
        EXPECT_EQ(level_->cColorVantorals(), 1);
    }
}

TEST_F(LevelsParserObjectsTest, BallWithoutAFrameOfItsColourIsStillInPlay) {
    load(std::string(kFloor) + R"(<vantoral color="purple" x="128" y="320" width="30" density="1"/>)");
    b2Body* ball = bodyOfKind("vantoral");
    ASSERT_NE(ball, nullptr);
    // With no purple frame the ball has no sprite but still counts.
    EXPECT_EQ(BodyInfo::of(ball)->sprite, nullptr);
    EXPECT_EQ(level_->cColorVantorals(), 1);
}

TEST_F(LevelsParserObjectsTest, BallFallingIntoItsAmphoraWinsTheLevel) {
    load(R"(<vantoral color="red" x="200" y="300" width="30" density="1"/>
            <amphora color="red" x="200" y="200"/>)");
    b2Body* sensor = bodyOfKind("amphora");
    ASSERT_NE(sensor, nullptr);
    EXPECT_TRUE(sensor->GetFixtureList()->IsSensor());
    EXPECT_EQ(sensor->GetType(), b2_staticBody);
    // A sensor with a radius of 5 level units divided by 64, about 0.078 metres.
    EXPECT_FLOAT_EQ(sensor->GetFixtureList()->GetShape()->m_radius, 5.0f / 64);
    // The ball starts 100 level units above the amphora's sensor and falls into it within 60
    // frames.
    runFrames(60);
    EXPECT_EQ(host_.count("correct"), 1);
    EXPECT_TRUE(level_->isLevelComplete());
}

TEST_F(LevelsParserObjectsTest, AmphoraFollowsTheBodyItNames) {
    load(R"(<body name="cart" type="kinematic" shapeForm="Box" x="300" y="100" width="100" height="20"/>
            <amphora color="red" x="300" y="140" amphoraBodyName="cart"/>
            <amphora color="blue" x="100" y="140" amphoraBodyName="noSuchBody"/>
            <vantoral color="green" x="600" y="600" width="30"/>)");
    std::vector<b2Body*> sensors;
    for (b2Body* body = level_->world()->GetBodyList(); body; body = body->GetNext()) {
        if (BodyInfo::of(body)->bodyType == "amphora") sensors.push_back(body);
    }
    ASSERT_EQ(sensors.size(), 2u);
    // The cart's amphora stands at about 4.7 metres in x, the other at about 1.6, so 3 metres
    // tells them apart.
    b2Body* following = sensors[0]->GetPosition().x > 3 ? sensors[0] : sensors[1];
    b2Body* still = following == sensors[0] ? sensors[1] : sensors[0];
    bodyNamed("cart")->SetLinearVelocity({2, 0});
    runFrames(30);
    EXPECT_NEAR(following->GetPosition().x, bodyNamed("cart")->GetPosition().x, 1e-5);
    // The amphora keeps its offset of 40 level units above the cart as the cart moves.
    EXPECT_NEAR(following->GetPosition().y, bodyNamed("cart")->GetPosition().y + 40.0f / 64, 1e-5);
    // An amphora naming no body stays where it was written.
    EXPECT_EQ(still->GetPosition(), b2Vec2(100.0f / 64, 140.0f / 64));
}

TEST_F(LevelsParserObjectsTest, DiamondsStandOverTheirSensorsInPoints) {
    for (auto idiom : {platform::UserInterfaceIdiom::Phone, platform::UserInterfaceIdiom::Pad}) {
        test::ScopedIdiom device(idiom);
        // The image position in points is scaled by kTablet on a pad, while the sensor stays at
        // the level position.
        const float k = idiom == platform::UserInterfaceIdiom::Pad ? kTablet : 1;
        SCOPED_TRACE(k);
        load(R"(<diamond x="200" y="100"/><vantoral color="red" x="600" y="600" width="30"/>)");
        Diamond* diamond = only<Diamond>();
        ASSERT_NE(diamond, nullptr);
        EXPECT_EQ(diamond->zOrder(), 60);
        EXPECT_EQ(diamond->position(), (CGPoint{0, 0}));  // untouched by the tablet layout
        EXPECT_NEAR(diamond->image()->position().x, 100 * k, 1e-3);
        EXPECT_NEAR(diamond->image()->position().y, 56 * k, 1e-3);
        b2Body* sensor = bodyOfKind("diamond");
        EXPECT_EQ(sensor->GetPosition(), b2Vec2(200.0f / 64, 100.0f / 64));
        // The sensor body's record points back to the diamond node.
        EXPECT_EQ(BodyInfo::of(sensor)->gameObject.get(), diamond);
    }
}

TEST_F(LevelsParserObjectsTest, MovingDiamondsTakeTheirPathsInLevelUnits) {
    load(R"(<diamondMovLin x="200" y="100" speed="1" delay="2" anchor1X="400" anchor1Y="100"
                           anchor2X="400" anchor2Y="300"/>
            <diamondMovRound x="0" y="0" speed="0" initAngle="90" widht2="100" height2="60"
                             elCenterX="400" elCenterY="400" dir="1"/>
            <diamondMovRound x="0" y="0" speed="10" delay="1" angle1="0" angle2="40" initAngle="0"
                             widht2="100" height2="100" elCenterX="400" elCenterY="400" dir="1"/>
            <vantoral color="red" x="900" y="600" width="30"/>)");
    DiamondMovLin* linear = only<DiamondMovLin>();
    std::vector<DiamondMovRound*> round = childrenOf<DiamondMovRound>();
    ASSERT_NE(linear, nullptr);
    ASSERT_EQ(round.size(), 2u);
    // Both kinds are checked for the depth and the record's link back to the node.
    for (Diamond* diamond : {static_cast<Diamond*>(linear), static_cast<Diamond*>(round[0])}) {
        EXPECT_EQ(diamond->zOrder(), 60);
        EXPECT_EQ(BodyInfo::of(diamond->body())->gameObject.get(), diamond);
    }
    runFrames(40);  // the first leg takes half a second
    // Anchor 1 at (400, 100) level units is (200, 50) in points.
    EXPECT_EQ(linear->image()->position(), (CGPoint{200, 50}));
    EXPECT_TRUE(linear->isDelay());
    // Anchor 1's x of 400 level units is 6.25 metres, written as 200 / 32.
    EXPECT_NEAR(linear->body()->GetPosition().x, 200.0f / 32, 1e-5);
    // Half-axes of 50 and 30 points about (200, 200), shown at 90 degrees.
    EXPECT_NEAR(round[0]->image()->position().x, 200, 1e-3);
    // Starting at 90 degrees puts the image 30 points below the centre: y = 200 - 30.
    EXPECT_NEAR(round[0]->image()->position().y, 170, 1e-3);
    // With a limit angle the diamond goes back and forth: at 40 degrees it turned and rests.
    EXPECT_FLOAT_EQ(round[1]->curA(), 40);
    EXPECT_EQ(round[1]->dir(), -1);
}

TEST_F(LevelsParserObjectsTest, CannonCatchesAndFiresAFallingBall) {
    load(R"(<cannon cannonPointX="200" cannonPointY="200" vShootingX="1" vShootingY="1" shootingForce="0.5"
                    kRound="3" imageX="90" imageY="110" imageScaleX="0.5" imageScaleY="0.75"
                    imageRotation="30"/>
            <vantoral color="red" x="200" y="240" width="20" density="1"/>)");
    Cannon* cannon = only<Cannon>();
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(cannon->zOrder(), 74);
    // The cannon node takes imageX and imageY as its position.
    EXPECT_EQ(cannon->position(), (CGPoint{90, 110}));
    EXPECT_FLOAT_EQ(cannon->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(cannon->scaleY(), 0.75f);
    EXPECT_FLOAT_EQ(cannon->rotation(), 30);
    // The host records the cannon's load once.
    EXPECT_EQ(host_.count("load Cannon"), 1);
    b2Body* point = bodyOfKind("cannonPoint");
    ASSERT_EQ(cannon->cPoint(), point);
    EXPECT_EQ(point->GetPosition(), b2Vec2(200.0f / 64, 200.0f / 64));
    b2Body* ball = bodyOfKind("vantoral");
    // The ball falls 40 level units onto the cannon point; frames run one at a time, up to 60,
    // until the cannon holds it.
    for (int i = 0; i < 60 && !cannon->shootingBody(); ++i) runFrames(1);
    ASSERT_EQ(cannon->shootingBody(), ball);
    runFrames(60);
    EXPECT_EQ(host_.count("cannon shot"), 1);
    // With vShootingX at 1, the shot sends the ball rightward.
    EXPECT_GT(ball->GetLinearVelocity().x, 0);
}

TEST_F(LevelsParserObjectsTest, CuttingTheCrossbowsRopeShootsTheBallOnIt) {
    load(R"(<crossbow checkBodyX="200" checkBodyY="100" ropeType="chain" rope1X="100" rope1Y="60" rope2X="100"
                      rope2Y="300" shootingForce="0.3" hitPartMotionLenght="20"/>
            <vantoral color="red" x="200" y="104" width="20" density="1"/>)");
    Crossbow* crossbow = only<Crossbow>();
    ASSERT_NE(crossbow, nullptr);
    EXPECT_EQ(crossbow->zOrder(), 20);
    EXPECT_EQ(crossbow->hitPart()->position(), (CGPoint{50, 30}));
    // The crossbow's rope is the only joint in the world.
    b2Joint* rope = level_->world()->GetJointList();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(JointInfo::of(rope)->launchTarget.get(), crossbow);
    runFrames(1);
    // At a height of 100 points the swipe crosses the rope, which spans 30 to 150 points at x 50.
    swipeAcross(100);
    // Cutting the rope removes its joint.
    EXPECT_EQ(level_->world()->GetJointCount(), 0);
    EXPECT_EQ(host_.count("sound BowShot"), 1);
    runFrames(15);
    // Over 15 frames the hit part moves up 20 points, from y 30 to 50.
    EXPECT_EQ(crossbow->hitPart()->position(), (CGPoint{50, 50}));
    EXPECT_EQ(host_.count("crossbow shot"), 1);
    // The shot sends the ball upward.
    EXPECT_GT(bodyOfKind("vantoral")->GetLinearVelocity().y, 0);
}

TEST_F(LevelsParserObjectsTest, CuttingTheCatapultsRopeThrowsTheArmItNamesWrittenBeforeItsBodies) {
    load(
        R"(<catapult vantoralDetectorName="detector" throwingBodyName="arm" impulsePointName="tip" kRound="0.5"
                      shootingForce="99" ropeType="chain" rope1X="300" rope1Y="60" rope2X="300" rope2Y="300"/>
            <body name="arm" type="dynamic" shapeForm="Box" x="200" y="150" width="200" height="20" density="1"/>
            <body name="tip" type="dynamic" shapeForm="Box" x="290" y="150" width="10" height="10" density="1"/>
            <body name="detector" shapeForm="Circle" x="150" y="180" width="20" isSensor="true"/>
            <vantoral color="red" x="900" y="600" width="30"/>)");
    Catapult* catapult = only<Catapult>();
    ASSERT_NE(catapult, nullptr);
    EXPECT_EQ(catapult->zOrder(), 20);
    EXPECT_EQ(catapult->throwingBody(), bodyNamed("arm"));
    // The arm is held static until the rope is cut.
    EXPECT_EQ(bodyNamed("arm")->GetType(), b2_staticBody);
    ASSERT_NE(level_->world()->GetJointList(), nullptr);
    EXPECT_EQ(JointInfo::of(level_->world()->GetJointList())->launchTarget.get(), catapult);
    swipeAcross(100);
    EXPECT_EQ(bodyNamed("arm")->GetType(), b2_dynamicBody);
    // After the cut, the arm is dynamic and turns clockwise, the sign Box2D gives a negative
    // angular velocity.
    EXPECT_LT(bodyNamed("arm")->GetAngularVelocity(), 0);
}

TEST_F(LevelsParserObjectsTest, BalloonAndTrampolineFindTheirBodiesByName) {
    load(R"(<body name="bag" type="dynamic" shapeForm="Circle" x="200" y="200" width="40" density="1"/>
            <body name="pad" bodyType="trampolineDetector" shapeForm="Box" x="400" y="40" width="80" height="10"
                  isSensor="true"/>
            <balloon bodyName="bag" antigravity="20" kEmpty="3"/>
            <balloon bodyName="noSuchBody" antigravity="20"/>
            <trampoline detectBodyName="pad" animX="400" animY="50" jumpingForce="9"/>
            <trampoline detectBodyName="noSuchBody" animX="100" animY="50"/>
            <vantoral color="red" x="900" y="600" width="30"/>)");
    std::vector<Balloon*> balloons = childrenOf<Balloon>();
    std::vector<Trampoline*> trampolines = childrenOf<Trampoline>();
    // Each element makes a node, even one naming a missing body.
    ASSERT_EQ(balloons.size(), 2u);
    ASSERT_EQ(trampolines.size(), 2u);
    EXPECT_EQ(balloons[0]->balloonBody(), bodyNamed("bag"));
    // A balloon naming a missing body is kept with a null body.
    EXPECT_EQ(balloons[1]->balloonBody(), nullptr);
    EXPECT_EQ(balloons[0]->zOrder(), 20);
    // The pad's record points to the trampoline that names it.
    EXPECT_EQ(BodyInfo::of(bodyNamed("pad"))->gameObject.get(), trampolines[0]);
    // animX and animY of (400, 50) level units become a position of (200, 25) in points.
    EXPECT_EQ(trampolines[0]->position(), (CGPoint{200, 25}));
    EXPECT_EQ(trampolines[0]->zOrder(), 74);
    runFrames(30);
    // After 30 frames the balloon is rising.
    EXPECT_GT(bodyNamed("bag")->GetLinearVelocity().y, 0);  // lifted harder than it falls
}
