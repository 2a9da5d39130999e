/*
 * Sets up the Inca levels built on shuttling platforms. Four of them hand one `PlatformRun` to
 * `OnePlatformLevel`, while `Inca7` drives two `ShuttlingPlatform`s itself: `start` on each in
 * `initLevel`, then `update` on each every frame. After the platforms move, each amphora takes its
 * log's velocity whenever the two x speeds differ.
 */
#include "Classes/Vantorals/SpecialLevels/IncaPlatformScripts.h"

#include <box2d/box2d.h>

namespace vantorals {

namespace {

const PlatformRun kInca8{"movingPlatform1", 213.1f, 397.15f, -1.8f, 70, 1.8f, true};
const PlatformRun kInca9{"movingPlatform1", 453.3f, 753.3f, 1.7f, 90, 1.7f, false, true};
const PlatformRun kInca12{"movingPlatform1", 315.55f, 650.9f, -2.4f, 80, 2.4f};
const PlatformRun kInca18{"movingPlatform1", 241.4f, 533.45f, -1.8f, 80, 1.8f, false, false, true};
const PlatformRun kInca7Platform1{"movingPlatform1", 179.55f, 480.25f, -1.7f, 90, 1.7f, false, true};
const PlatformRun kInca7Platform2{"movingPlatform2", 480.25f, 780.95f, -1.7f, 90, 1.7f, false, true};

/// The rider takes the carrier's pace whenever it has drifted from it.
void ride(b2Body* rider, const b2Body* carrier) {
    if (!rider || !carrier) return;
    // Only the x speeds are compared, but the whole velocity is copied. For example, a rider at
    // (1.5, -2) on a carrier at (1.7, 0) becomes (1.7, 0), while a rider at (1.7, -2) is left
    // alone.
    if (rider->GetLinearVelocity().x != carrier->GetLinearVelocity().x)
        rider->SetLinearVelocity(carrier->GetLinearVelocity());
}

}  // namespace

Inca8::Inca8() : OnePlatformLevel(kInca8) {}
Inca9::Inca9() : OnePlatformLevel(kInca9) {}
Inca12::Inca12() : OnePlatformLevel(kInca12) {}
Inca18::Inca18() : OnePlatformLevel(kInca18) {}

void Inca7::initLevel() {
    platform1_.start(*this, kInca7Platform1);
    platform2_.start(*this, kInca7Platform2);
    amphora1Body_ = getBodyByName("amphora1");
    amphora2Body_ = getBodyByName("amphora2");
    // The amphora bodies must be fetched first; calling this here makes them move with their logs
    // from the first frame.
    keepAmphorasOnPlatforms();
}

void Inca7::update() {
    platform1_.update();
    platform2_.update();
    // Runs after the platforms' updates, so the amphoras copy this frame's log velocity.
    keepAmphorasOnPlatforms();
}

void Inca7::keepAmphorasOnPlatforms() {
    ride(amphora1Body_, platform1_.body());
    ride(amphora2Body_, platform2_.body());
}

}  // namespace vantorals
