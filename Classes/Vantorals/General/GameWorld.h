#pragma once

#include <box2d/box2d.h>

#include <memory>

namespace vantorals {

/// The level's Box2D world with a game record on every body and joint. Bodies and joints are made
/// and destroyed through it so each record is attached at once and dropped with its owner, also
/// when Box2D destroys a body's joints along with the body.
class GameWorld : public b2DestructionListener {
public:
    explicit GameWorld(b2Vec2 gravity);
    /// Destroys every body, then every remaining joint, then the world.
    ~GameWorld() override;
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    b2World* world() const { return world_.get(); }

    b2Body* createBody(const b2BodyDef& def);
    b2Joint* createJoint(const b2JointDef& def);
    /// Drops the body's record and those of its joints (removing their chain sprites).
    void destroyBody(b2Body* body);
    void destroyJoint(b2Joint* joint);

    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

private:
    std::unique_ptr<b2World> world_;
};

}  // namespace vantorals
