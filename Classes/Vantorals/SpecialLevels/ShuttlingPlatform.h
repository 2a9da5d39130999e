#pragma once

#include "Classes/Vantorals/SpecialLevels/BasicSpecialLevel.h"

namespace vantorals {

/// How a platform of the level file shuttles: between two edges (level-file units: left and right,
/// or bottom and top when vertical), resting `delay` frames at each and moving at `speed` metres per
/// second, setting off with `startVelocity` along its way.
struct PlatformRun {
    const char* bodyName;
    float lowEdge, highEdge;
    float startVelocity;
    int delay;
    float speed;
    bool vertical = false;
    /// Turns as it goes, like a log rolling on its way.
    bool rolls = false;
    /// The level file may make it dynamic; it is driven without gravity.
    bool madeKinematic = false;
};

/// One platform shuttling as its run says, one update a frame.
class ShuttlingPlatform {
public:
    /// Finds the body (a missing one is reported by the script and the platform then does nothing)
    /// and sets it going.
    void start(BasicSpecialLevel& script, const PlatformRun& run);
    void update();
    b2Body* body() const { return body_; }

private:
    const PlatformRun* run_ = nullptr;
    b2Body* body_ = nullptr;
    int counter_ = 0;
};

/// A level whose script is one shuttling platform.
class OnePlatformLevel : public BasicSpecialLevel {
public:
    PF_NO_FACTORY(OnePlatformLevel, node);
    void initLevel() override { platform_.start(*this, run_); }
    void update() override { platform_.update(); }

protected:
    explicit OnePlatformLevel(const PlatformRun& run) : run_(run) {}

private:
    const PlatformRun& run_;
    ShuttlingPlatform platform_;
};

}  // namespace vantorals
