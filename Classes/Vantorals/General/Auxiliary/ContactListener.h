#pragma once

#include <box2d/box2d.h>

#include <vector>

namespace vantorals {

/// The game's rules between kinds of bodies that meet in the world step. Changes Box2D forbids
/// inside the step (a body's type) wait in the listener until applyDeferredChanges after it.
class ContactListener : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    /// Runs after the step: catapults that reached their stopper become static.
    void applyDeferredChanges();

private:
    std::vector<b2Body*> bodiesToStop_;
};

}  // namespace vantorals
