#pragma once

class b2Body;

namespace vantorals {

/// The ball a mechanism acts on: found among its body's contacts, then placed on a grid.
class MechanismBalls {
public:
    /// The other body of the body's first contact edge whose kind is "vantoral" (a broad-phase
    /// pairing: the shapes need not touch); none without one, or without a body.
    static b2Body* firstBallTouching(const b2Body* body);
    /// Moves the ball to its position with each coordinate rounded to a multiple of the grid (in
    /// metres), keeping its angle.
    static void snapToGrid(b2Body* ball, float grid);
};

}  // namespace vantorals
