#pragma once

#include <array>

#include "Classes/Vantorals/SpecialLevels/ShuttlingPlatform.h"
#include "platform/foundation/Geometry.h"

class b2Body;

namespace nimbrel2d {
class CCSprite;
}

namespace vantorals {

class Oar;

/// A ship rowing to and fro on the river with an amphora on board, resting at each end; a ball
/// that falls in the water earns "Balls can't swim", once.
class Vikings7 : public BasicSpecialLevel {
public:
    PF_FACTORY(Vikings7, node);
    void initLevel() override;
    void update() override;

    /// Frames the ship rests at each end of its way.
    static constexpr int kRestFrames = 90;

protected:
    ~Vikings7() override;

private:
    void addRiver();
    void addWaves();
    /// Places the ship's sprite (if any) and its oars under it.
    void placeShip(platform::CGPoint at, float oarSpacing, float oarDrop);
    void setSail(float velocity);
    void shipStop();

    float leftEdge_ = 0, rightEdge_ = 0;
    float waveStep_ = 0;
    int counter_ = 0;
    platform::CGPoint shipAt_;
    nimbrel2d::CCSprite* ship_ = nullptr;
    std::array<Oar*, 3> oars_ = {};
    b2Body* amphoraBody_ = nullptr;
    b2Body* shipBody_ = nullptr;
    b2Body* waterDetector_ = nullptr;
    bool ballInWater_ = false;
};

/// A platform shuttling between two edges.
class Vikings11 : public OnePlatformLevel {
public:
    PF_FACTORY(Vikings11, node);
    Vikings11();
};

/// Balls coming down over the sensor are set straight above it, so they drop through its middle.
class Vikings18 : public BasicSpecialLevel {
public:
    PF_FACTORY(Vikings18, node);
    void initLevel() override;
    void update() override;

private:
    b2Body* specialSensorBody_ = nullptr;
};

}  // namespace vantorals
