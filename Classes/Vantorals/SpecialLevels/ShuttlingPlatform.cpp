/*
 * Moves a level-file body back and forth between two edges, one step a frame. start looks up the
 * body and can make it kinematic. It then sets the body off at the run's start velocity along its
 * axis. update turns the edges into game units with the scale factor and hands them, the body, the
 * rest delay, the speed and the running counter to the shared moving-platform helpers. It keeps
 * the counter they return for the next frame. The run is held by pointer, so it must outlive the
 * platform.
 */
#include "Classes/Vantorals/SpecialLevels/ShuttlingPlatform.h"

#include <box2d/box2d.h>

#include "Classes/Vantorals/General/GameMechanics.h"

namespace vantorals {

namespace {

constexpr float kScale = GameMechanics::scaleFactor();
/// A rolling platform turns this many radians per metre it travels (against its way).
constexpr float kRollPerMetre = -1.5f;

b2Vec2 along(const PlatformRun& run, float speed) {
    return run.vertical ? b2Vec2(0, speed) : b2Vec2(speed, 0);
}

}  // namespace

void ShuttlingPlatform::start(BasicSpecialLevel& script, const PlatformRun& run) {
    run_ = &run;
    // Restarting resets the counter, so a second start begins a fresh run rather than continuing a
    // rest.
    counter_ = 0;
    body_ = script.getBodyByName(run.bodyName);
    // Without a body, update also returns at once, so the platform stays inert.
    if (!body_) return;
    if (run.madeKinematic) body_->SetType(b2_kinematicBody);
    body_->SetLinearVelocity(along(run, run.startVelocity));
}

void ShuttlingPlatform::update() {
    if (!body_) return;
    const PlatformRun& run = *run_;
    const float low = run.lowEdge * kScale, high = run.highEdge * kScale;
    // The vertical helper is given the high edge first and the horizontal one the low edge first.
    counter_ =
        run.vertical
            ? BasicSpecialLevel::updateMovingPlatformVert(body_, high, low, run.delay, run.speed, counter_)
            : BasicSpecialLevel::updateMovingPlatform(body_, low, high, run.delay, run.speed, counter_);
    // Spin follows the horizontal speed even on a vertical run: at 2 m/s to the right it turns at
    // -3 rad/s.
    if (run.rolls) body_->SetAngularVelocity(body_->GetLinearVelocity().x * kRollPerMetre);
}

}  // namespace vantorals
