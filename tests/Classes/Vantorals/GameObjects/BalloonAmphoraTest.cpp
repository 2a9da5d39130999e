/*
 * Tests Balloon and Amphora in the physics fixture. A balloon adds upward velocity to its body
 * every frame, in proportion to its antigravity and inversely to the body's mass, and it runs
 * without a body. An amphora's sensor body follows the position and angle of its solid body
 * through the level's own world updates. The amphora moves nothing when either body is missing.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/GameObjects/Amphora.h"
#include "Classes/Vantorals/GameObjects/Balloon.h"
#include "Classes/Vantorals/GameObjects/Vantoral.h"
#include "tests/Classes/Vantorals/GameObjects/ObjectFixture.h"

using namespace vantorals;

namespace {

using BalloonAmphoraTest = test::ObjectFixture;

}  // namespace

TEST_F(BalloonAmphoraTest, BalloonLiftsItsBodyEveryFrame) {
    b2Body* body = circle("", {1, 1}, 0.5f);
    Balloon* balloon = Balloon::node();
    balloon->setBalloonBody(body);
    balloon->setAntigravity(6);
    layer_->addChild(balloon);
    for (int frame = 1; frame <= 3; ++frame) {
        runFrames(1);
        step();
        // Velocity builds up by 6 / mass / 55 each frame, so after frame 3 it is 18 / mass / 55.
        EXPECT_NEAR(body->GetLinearVelocity().y, float(frame) * 6 / body->GetMass() / 55, 1e-5);
    }
    // The lift only acts upward; x velocity stays 0.
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 0);

    Balloon* withoutBody = Balloon::node();  // its body's name is not in the level
    withoutBody->setAntigravity(6);
    layer_->addChild(withoutBody);
    // A balloon with no body must simply get through two frames.
    runFrames(2);
}

TEST_F(BalloonAmphoraTest, AmphoraSensorFollowsAKinematicBodyThroughTheLevelsSteps) {
    b2Body* inside = nullptr;
    b2Body* solid = nullptr;
    GameLevel* level = start([&](GameLevel& level, LevelPhysicsFactory& f) {
        b2BodyParam sensor = bodyParam("Circle", 100, 100, 10, "amphora", 0);
        sensor.isSensor = true;
        inside = f.createBodyFromParam(sensor);
        solid = f.createBodyFromParam(bodyParam("Box", 140, 120, 60, "", 1));
        auto amphora = platform::makeRef<Amphora>();
        amphora->setBodyInside(inside);
        amphora->setColor("red");
        amphora->setBody(solid);
        level.addAmphoraInArray(amphora.get());
        auto ball = platform::makeRef<Vantoral>();
        ball->setBody(f.createBodyFromParam(bodyParam("Circle", 600, 600, 20, "vantoral", 0)));
        ball->setColor("blue");
        level.addVantoralInArray(ball.get());
    });
    // Set after start, so the level's world updates move and turn the solid body.
    solid->SetLinearVelocity({1, 0.5f});
    solid->SetAngularVelocity(0.3f);
    for (int i = 0; i < 30; ++i) level->updateBox2DWorld(1.0f / 60);
    // Makes sure the solid body really moved, in level units divided by 64, before the sensor is
    // compared with it.
    ASSERT_GT(solid->GetPosition().x, 140.0f / 64 + 0.5f);
    // The sensor started at (100, 100) and the solid at (140, 120), 40 and 20 level units apart;
    // the sensor keeps that offset, not turned by the solid's angle, and takes the same angle.
    b2Vec2 expected = solid->GetPosition() - b2Vec2(40.0f / 64, 20.0f / 64);
    EXPECT_NEAR(inside->GetPosition().x, expected.x, 1e-5);
    EXPECT_NEAR(inside->GetPosition().y, expected.y, 1e-5);
    EXPECT_FLOAT_EQ(inside->GetAngle(), solid->GetAngle());
}

TEST_F(BalloonAmphoraTest, AmphoraWithoutItsBodiesStaysPut) {
    b2Body* inside = circle("amphora", {2, 2}, 0.2f, 0);
    auto amphora = platform::makeRef<Amphora>();
    amphora->setBody(nullptr);  // a body name the level does not have
    // With neither body set the update does nothing; it is called again after the sensor is added,
    // still without a solid body.
    amphora->updateBodyInsidePosition();
    amphora->setBodyInside(inside);
    amphora->updateBodyInsidePosition();
    EXPECT_EQ(inside->GetPosition(), b2Vec2(2, 2));
    auto noSensor = platform::makeRef<Amphora>();
    noSensor->setBody(inside);
    // A solid body without a sensor is not moved either.
    noSensor->updateBodyInsidePosition();
    EXPECT_EQ(inside->GetPosition(), b2Vec2(2, 2));
}
