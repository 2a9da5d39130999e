/*
 * Applies the ContactListener's rules to real Box2D contacts between bodies tagged by kind through
 * BodyInfo. Each test builds overlapping bodies with `add` and lets `contactBetween` step the
 * world once so Box2D pairs them. It then calls one listener callback by hand and checks the
 * velocities or body types that result. Several tests swap creation order or shapes, so the ball
 * lands in either fixture slot of the contact.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/Vantorals/General/Auxiliary/ContactListener.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameWorld.h"
#include "Classes/Vantorals/General/LevelPieces.h"

using vantorals::BodyInfo;
using vantorals::ContactListener;
using vantorals::GameWorld;

namespace {

class Collectable : public platform::Object, public vantorals::CollectedOnContact {
public:
    // The reference is to the caller's counter, so several Collectables can add to the same total.
    explicit Collectable(int& count) : count_(count) {}
    void collected() override { ++count_; }

private:
    int& count_;
};

/// Two overlapping bodies of given kinds, stepped once without the listener so Box2D has made
/// their contact; the rules are then applied to that real contact.
class ContactListenerTest : public testing::Test {
protected:
    // A box 1 metre on a side, or a circle of radius 0.5, with density 1. Its kind goes into
    // BodyInfo, where the listener reads it.
    b2Body* add(const std::string& kind, b2Vec2 at, bool circle, b2BodyType type = b2_dynamicBody) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        b2Body* body = world_.createBody(def);
        b2CircleShape round;
        round.m_radius = 0.5f;
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(circle ? static_cast<b2Shape*>(&round) : &box, 1);
        BodyInfo::of(body)->bodyType = kind;
        return body;
    }

    // Turns gravity off and takes one step, so overlapping bodies get a contact without moving
    // apart first. The contact is matched in either body order. If none is found, the test fails
    // and null comes back.
    b2Contact* contactBetween(const b2Body* a, const b2Body* b) {
        world_.world()->SetGravity({0, 0});
        world_.world()->Step(1 / 55.0f, 10, 10);
        for (b2Contact* c = world_.world()->GetContactList(); c; c = c->GetNext()) {
            const b2Body* first = c->GetFixtureA()->GetBody();
            const b2Body* second = c->GetFixtureB()->GetBody();
            if ((first == a && second == b) || (first == b && second == a)) return c;
        }
        ADD_FAILURE() << "no contact";
        return nullptr;
    }

    // The world starts without gravity, so bodies stay where `add` put them until a test sets
    // gravity itself.
    GameWorld world_{{0, 0}};
    ContactListener listener_;
};

}  // namespace

TEST_F(ContactListenerTest, MechanismsSlowFallingBalls) {
    struct Case {
        const char* kind;
        b2Vec2 velocity, expected;
    };
    // A catapult turns a ball falling at -5 into (1, 0) but leaves -3 alone. A crossbow does the
    // same to -1.5 but not to -1. A wall leaves even -9 alone. The slowed velocity is (1, 0)
    // whatever the incoming x was.
    for (Case c : {Case{"catapult", {2, -5}, {1, 0}}, Case{"catapult", {2, -3}, {2, -3}},
                   Case{"crossbow", {3, -1.5f}, {1, 0}}, Case{"crossbow", {3, -1}, {3, -1}},
                   Case{"wall", {3, -9}, {3, -9}}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.velocity.y));
        b2Body* mechanism = add(c.kind, {0, 0}, false, b2_staticBody);
        b2Body* ball = add("vantoral", {0, 0.9f}, true);
        b2Contact* contact = contactBetween(mechanism, ball);
        ASSERT_EQ(contact->GetFixtureB()->GetBody(), ball);  // polygons come first against circles
        ball->SetLinearVelocity(c.velocity);
        listener_.PreSolve(contact, nullptr);
        EXPECT_EQ(ball->GetLinearVelocity(), c.expected);
        // Both bodies are destroyed so the next case starts from a world with no leftover
        // contacts.
        world_.destroyBody(mechanism);
        world_.destroyBody(ball);
    }
}

TEST_F(ContactListenerTest, CatapultStopsAtItsStopperAfterTheStepInEitherOrder) {
    for (bool stopperFirst : {true, false}) {
        b2Body* stopper = nullptr;
        b2Body* catapult = nullptr;
        if (stopperFirst) {
            stopper = add("catapultStopper", {0, 0}, false, b2_staticBody);
            catapult = add("catapult", {0.9f, 0}, false);
        } else {
            catapult = add("catapult", {0.9f, 0}, false);
            stopper = add("catapultStopper", {0, 0}, false, b2_staticBody);
        }
        // PreSolve runs inside a step in real play, and Box2D does not allow a body's type to
        // change while the world is stepping. So the switch to static waits for
        // `applyDeferredChanges`.
        listener_.PreSolve(contactBetween(stopper, catapult), nullptr);
        EXPECT_EQ(catapult->GetType(), b2_dynamicBody);
        listener_.applyDeferredChanges();
        // The stopper is made first in one pass and second in the other, which swaps the two
        // bodies' fixture slots in the contact.
        EXPECT_EQ(catapult->GetType(), b2_staticBody) << stopperFirst;
        world_.destroyBody(stopper);
        world_.destroyBody(catapult);
    }
}

TEST_F(ContactListenerTest, CatapultStopperWorksInsideARealStep) {
    b2Body* stopper = add("catapultStopper", {0, 0}, false, b2_staticBody);
    // The catapult starts 1.5 metres above the stopper and falls onto it under gravity.
    b2Body* catapult = add("catapult", {0, 1.5f}, false);
    world_.world()->SetContactListener(&listener_);
    world_.world()->SetGravity({0, -10});
    for (int i = 0; i < 60 && catapult->GetType() != b2_staticBody; ++i) {
        world_.world()->Step(1 / 55.0f, 10, 10);
        // Deferred changes are applied after each step, outside it, which is the order that real
        // play needs.
        listener_.applyDeferredChanges();
    }
    EXPECT_EQ(catapult->GetType(), b2_staticBody);
    EXPECT_EQ(stopper->GetType(), b2_staticBody);
}

TEST_F(ContactListenerTest, BalancerStopsSinkingBallsInEitherOrder) {
    struct Case {
        bool ballIsCircle;
        b2Vec2 velocity, expected;
    };
    // A box ball against the balancer puts the ball in either fixture slot.
    for (Case c : {Case{true, {2, -1}, {0, -1}}, Case{true, {2, 1}, {2, 1}}, Case{false, {2, 0}, {0, 0}}}) {
        b2Body* balancer = add("balancerBalls", {0, 0}, false, b2_staticBody);
        b2Body* ball = add("vantoral", {0, 0.9f}, c.ballIsCircle);
        b2Contact* contact = contactBetween(balancer, ball);
        ball->SetLinearVelocity(c.velocity);
        ball->SetAngularVelocity(3);
        // EndContact is the callback this rule runs on, unlike the mechanisms' PreSolve.
        listener_.EndContact(contact);
        EXPECT_EQ(ball->GetLinearVelocity(), c.expected);
        // The spin of 3 is cleared exactly in the cases where the linear velocity was changed.
        EXPECT_EQ(ball->GetAngularVelocity(), c.expected == c.velocity ? 3 : 0);
        world_.destroyBody(balancer);
        world_.destroyBody(ball);
    }
}

TEST_F(ContactListenerTest, DiamondIsCollectedWhicheverFixtureIsTheBall) {
    int collected = 0;
    for (bool diamondFirst : {true, false}) {
        // Creating the diamond before or after the ball changes which fixture slot each body takes
        // in the contact.
        b2Body* diamond = diamondFirst ? add("diamond", {0, 0}, false, b2_staticBody) : nullptr;
        b2Body* ball = add("vantoral", {0, 0.9f}, false);
        if (!diamondFirst) diamond = add("diamond", {0, 0}, false, b2_staticBody);
        BodyInfo::of(diamond)->gameObject =
            platform::Ref<platform::Object>(platform::makeRef<Collectable>(collected));
        listener_.BeginContact(contactBetween(diamond, ball));
        world_.destroyBody(diamond);
        world_.destroyBody(ball);
    }
    // One collection per pass, whichever order the bodies were made in.
    EXPECT_EQ(collected, 2);
}

TEST_F(ContactListenerTest, RearBallOfTwoStopsUnlessItRidesOnTop) {
    struct Case {
        b2Vec2 positionB, velocityA, velocityB;
        b2Vec2 expectedA, expectedB;
    };
    // A sits at the origin, radius 0.5 each.
    for (Case c : {Case{{0.9f, 0}, {2, 0}, {1, 0}, {0, 0}, {1, 0}},             // both right: A is behind
                   Case{{0.9f, 0}, {-2, 0}, {-1, 0}, {-2, 0}, {0, 0}},          // both left: B is behind
                   Case{{0.9f, 0}, {2, 0}, {-1, 0}, {2, 0}, {-1, 0}},           // towards each other
                   Case{{0.3f, -0.96f}, {2, 0}, {1, 0}, {2, 0}, {1, 0}},        // A behind rides on B
                   Case{{0.9f, 0.2f}, {-2, 0}, {-1, -1}, {-2, 0}, {0, -1}}}) {  // B behind, a little higher
        b2Body* a = add("vantoral", {0, 0}, true);
        b2Body* b = add("vantoral", c.positionB, true);
        b2Contact* contact = contactBetween(a, b);
        // The body in slot A is recorded only for the trace message, to tell which order a failure
        // came in.
        b2Body* first = contact->GetFixtureA()->GetBody();
        a->SetLinearVelocity(c.velocityA);
        b->SetLinearVelocity(c.velocityB);
        // PostSolve is called with no impulse. The velocities set just before are what the rule
        // reads and changes.
        listener_.PostSolve(contact, nullptr);
        SCOPED_TRACE(std::to_string(c.positionB.x) + "," + std::to_string(c.positionB.y) + " first " +
                     (first == a ? "A" : "B"));
        EXPECT_EQ(a->GetLinearVelocity(), c.expectedA);
        EXPECT_EQ(b->GetLinearVelocity(), c.expectedB);
        world_.destroyBody(a);
        world_.destroyBody(b);
    }
}
