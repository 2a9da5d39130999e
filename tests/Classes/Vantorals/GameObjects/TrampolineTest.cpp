#include <gtest/gtest.h>

#include "Classes/Vantorals/GameObjects/Trampoline.h"
#include "Classes/Vantorals/General/Auxiliary/ContactListener.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "tests/Classes/Vantorals/GameObjects/ObjectFixture.h"

using namespace vantorals;

namespace {

class TrampolineTest : public test::ObjectFixture {
protected:
    ContactListener listener_;  // outlives the world, which ends its contacts when torn down
};

}  // namespace

TEST_F(TrampolineTest, SendsAFallingBallDownFasterAndLeavesOthersAlone) {
    struct Case {
        b2Vec2 velocity, expected;
    };
    Trampoline* trampoline = Trampoline::node();
    layer_->addChild(trampoline);
    EXPECT_EQ(host_.count("load Trampoline"), 1);
    for (Case c : {Case{{1.5f, -3}, {1.5f, -6.6f}}, Case{{-2, -0.5f}, {-2, -1.1f}}, Case{{1, 3}, {1, 3}},
                   Case{{4, 0}, {4, 0}}}) {
        SCOPED_TRACE(std::to_string(c.velocity.x) + "," + std::to_string(c.velocity.y));
        b2Body* ball = this->ball({1, 1});
        ball->SetLinearVelocity(c.velocity);
        trampoline->springBody(ball);
        EXPECT_FLOAT_EQ(ball->GetLinearVelocity().x, c.expected.x);
        EXPECT_FLOAT_EQ(ball->GetLinearVelocity().y, c.expected.y);
        world_->destroyBody(ball);
    }
    EXPECT_EQ(host_.count("sound Trampoline"), 4);
    EXPECT_EQ(trampoline->image()->numberOfRunningActions(), 4u);
}

TEST_F(TrampolineTest, SpringsTheBallThatFallsOnItsDetector) {
    world_->world()->SetGravity({0, -10});
    world_->world()->SetContactListener(&listener_);
    Trampoline* trampoline = Trampoline::node();
    layer_->addChild(trampoline);
    b2BodyParam detector = bodyParam("Box", 100, 100, 100, "trampolineDetector", 0);
    detector.isSensor = true;
    BodyInfo::of(factory_->createBodyFromParam(detector))->gameObject =
        platform::Ref<platform::Object>(trampoline);
    b2Body* ball = this->ball({100.0f / 64, 3});
    float before = 0;
    for (int i = 0; i < 200 && host_.count("sound Trampoline") == 0; ++i) {
        before = ball->GetLinearVelocity().y;
        step();
    }
    ASSERT_EQ(host_.count("sound Trampoline"), 1);
    // Springing comes at the contact's start, in the step that saw the fall go on.
    EXPECT_LT(ball->GetLinearVelocity().y, 2 * before);
}

TEST_F(TrampolineTest, UnloadsItsSheetOnlyWhenTheLevelGraphicsGo) {
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove);
        host_.calls.clear();
        host_.graphicsMustBeRemoved = remove;
        platform::Ref<Trampoline> trampoline = Trampoline::node();
        pool_->drain();
        trampoline = nullptr;
        EXPECT_EQ(host_.count("remove Trampoline"), remove ? 1 : 0);
    }
}

TEST_F(TrampolineTest, SpringsNothingWithoutABall) {
    Trampoline* trampoline = Trampoline::node();
    trampoline->springBody(nullptr);
    EXPECT_EQ(host_.count("sound Trampoline"), 1);
}

// At quit the last scene goes after the game has taken its services away: the trampoline leaves
// its sheet alone then, and drops it while a host is there to say so.
TEST_F(TrampolineTest, OutlivingTheLevelHostItGoesQuietly) {
    for (bool hostThere : {true, false}) {
        SCOPED_TRACE(hostThere);
        host_.calls.clear();
        Trampoline::node();  // held by the autorelease pool alone
        if (!hostThere) GameLevel::setHost(nullptr);
        pool_->drain();
        GameLevel::setHost(&host_);
        EXPECT_EQ(host_.count("remove Trampoline"), hostThere ? 1 : 0);
    }
}
