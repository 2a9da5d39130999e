#pragma once

#include <string>

#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Object.h"

class b2Body;

namespace vantorals {

class GameLevel;

/// A coloured ball as the play scene sees it.
class LevelBall : public platform::Object {
public:
    virtual b2Body* body() const = 0;
    virtual const std::string& color() const = 0;
};

/// An amphora as the play scene sees it: its solid body (or none) and the sensor that takes balls.
class LevelAmphora : public platform::Object {
public:
    virtual b2Body* body() const = 0;
    virtual b2Body* bodyInside() const = 0;
    virtual const std::string& color() const = 0;
    /// Moves the sensor along with the solid body.
    virtual void updateBodyInsidePosition() = 0;
};

/// The per-level script: told once when the level has been built, then every frame.
class LevelScript : public nimbrel2d::CCNode {
public:
    PF_NO_FACTORY(LevelScript, node);
    virtual void initLevel() = 0;
    virtual void update() = 0;

    /// The level the script runs in, told before initLevel. Scripts use it rather than the running
    /// level, which is let go of while a level being left still steps. The level owns its script,
    /// so it outlives it.
    void setLevel(GameLevel* level) { level_ = level; }
    GameLevel* level() const { return level_; }

private:
    GameLevel* level_ = nullptr;
};

/// What a contact or a cut sends to the game object a body's or joint's record holds.
class CollectedOnContact {
public:
    virtual void collected() = 0;

protected:
    ~CollectedOnContact() = default;
};

class SpringsBodies {
public:
    virtual void springBody(b2Body* body) = 0;

protected:
    ~SpringsBodies() = default;
};

class LaunchedByCut {
public:
    virtual void launch() = 0;

protected:
    ~LaunchedByCut() = default;
};

}  // namespace vantorals
