/*
 * Game rules for Box2D contacts. Each callback wraps the contact in a Pair holding both bodies and
 * their BodyInfo, and checks their kinds by name; isEitherWay also reorders the pair so the first
 * named kind is in a. BeginContact springs trampolines and collects diamonds. PreSolve damps balls
 * landing on crossbows and catapults and queues catapults that meet their stopper. EndContact
 * stops balls leaving a balancer, and PostSolve stops the rear of two balls pushing together.
 * applyDeferredChanges empties the queue after the step.
 */
#include "Classes/Vantorals/General/Auxiliary/ContactListener.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/LevelPieces.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

struct Pair {
    b2Body* a;
    b2Body* b;
    BodyInfo* infoA;
    BodyInfo* infoB;

    explicit Pair(b2Contact* contact)
        : a(contact->GetFixtureA()->GetBody()),
          b(contact->GetFixtureB()->GetBody()),
          infoA(BodyInfo::of(a)),
          infoB(BodyInfo::of(b)) {}

    bool is(std::string_view kindA, std::string_view kindB) const {
        // A body without BodyInfo never matches any kind.
        return infoA && infoB && infoA->bodyType == kindA && infoB->bodyType == kindB;
    }
    /// The same kinds in either fixture order, with the bodies swapped to match.
    bool isEitherWay(std::string_view kindA, std::string_view kindB) {
        if (is(kindA, kindB)) return true;
        if (!is(kindB, kindA)) return false;
        std::swap(a, b);
        std::swap(infoA, infoB);
        return true;
    }
};

template <class Role>
Role* roleOf(const BodyInfo* info) {
    // Gives null when the body's game object does not take that role.
    return dynamic_cast<Role*>(info->gameObject.get());
}

float radiusOf(const b2Body* body) {
    const b2Fixture* fixture = body->GetFixtureList();
    // This is the first fixture's radius, which for a circle is the ball's radius.
    return fixture ? fixture->GetShape()->m_radius : 0;
}

// Of two balls pushing the same way, the rear one stops rolling unless it rides on the other.
void stopRearBall(b2Body* a, b2Body* b) {
    float ax = a->GetLinearVelocity().x, bx = b->GetLinearVelocity().x;
    // Balls moving apart or towards each other are left alone; a zero speed counts as matching
    // either direction.
    if ((ax > 0 && bx < 0) || (ax < 0 && bx > 0)) return;
    // The rear ball is the one behind in the direction of motion: the smaller x when moving right,
    // the larger x when moving left.
    bool aBehind = ax >= 0 && bx >= 0 ? a->GetPosition().x < b->GetPosition().x
                                      : a->GetPosition().x >= b->GetPosition().x;
    b2Body* rear = aBehind ? a : b;
    b2Body* front = aBehind ? b : a;
    // A rear ball more than 95% of the two radii above the front one is riding on it and keeps
    // rolling; with radii of 0.5 each, that means more than 0.95 m higher.
    if (rear->GetPosition().y - front->GetPosition().y > 0.95f * (radiusOf(a) + radiusOf(b))) return;
    rear->SetLinearVelocity({0, rear->GetLinearVelocity().y});
    rear->SetAngularVelocity(0);
    platform::logDebug("Rear ball stopped behind another");
}

}  // namespace

void ContactListener::BeginContact(b2Contact* contact) {
    Pair pair(contact);
    // This check works only in this fixture order, with the detector as fixture A.
    if (pair.is("trampolineDetector", "vantoral")) {
        if (auto* trampoline = roleOf<SpringsBodies>(pair.infoA)) trampoline->springBody(pair.b);
    }
    if (pair.isEitherWay("diamond", "vantoral")) {
        // After isEitherWay, infoA belongs to the diamond whatever the fixture order.
        if (auto* diamond = roleOf<CollectedOnContact>(pair.infoA)) diamond->collected();
    }
}

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
    Pair pair(contact);
    b2Vec2 v = pair.b->GetLinearVelocity();
    // A ball falling faster than 1 m/s onto a crossbow loses its fall and two thirds of its
    // horizontal speed. On a catapult, above 4 m/s, it loses its fall and half its horizontal
    // speed.
    if (pair.is("crossbow", "vantoral") && v.y < -1) pair.b->SetLinearVelocity({v.x / 3, 0});
    if (pair.is("catapult", "vantoral") && v.y < -4) pair.b->SetLinearVelocity({v.x * 0.5f, 0});
    if (pair.isEitherWay("catapultStopper", "catapult") && pair.b->GetType() != b2_staticBody &&
        std::find(bodiesToStop_.begin(), bodiesToStop_.end(), pair.b) == bodiesToStop_.end()) {
        bodiesToStop_.push_back(pair.b);
    }
}

void ContactListener::EndContact(b2Contact* contact) {
    Pair pair(contact);
    if (!pair.isEitherWay("balancerBalls", "vantoral")) return;
    b2Vec2 v = pair.b->GetLinearVelocity();
    // Only a ball leaving downward or level loses its horizontal speed and its spin; one thrown
    // upward keeps both.
    if (v.y <= 0) {
        pair.b->SetLinearVelocity({0, v.y});
        pair.b->SetAngularVelocity(0);
    }
}

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
    Pair pair(contact);
    if (pair.is("vantoral", "vantoral")) stopRearBall(pair.a, pair.b);
}

void ContactListener::applyDeferredChanges() {
    if (bodiesToStop_.empty()) return;  // most frames: no catapult has reached its stopper
    // exchange leaves the member empty before any body's type changes.
    for (b2Body* body : std::exchange(bodiesToStop_, {})) body->SetType(b2_staticBody);
}

}  // namespace vantorals
