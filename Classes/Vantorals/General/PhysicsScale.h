#pragma once

namespace vantorals {

/// The game's units: level-file values are 64 per metre, game logic uses 32 points per metre of
/// the authored 480 x 320 screen, and sprites are placed at the device's points per metre.
class PhysicsScale {
public:
    static constexpr float kLevelUnitsPerMetre = 64;
    static constexpr float kPointsPerMetre = 32;
    static float spritePointsPerMetre();
};

}  // namespace vantorals
