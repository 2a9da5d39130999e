#pragma once

#include <string>

#include "Classes/Vantorals/General/LevelPhysicsParams.h"

class b2Body;
class b2Joint;

namespace nimbrel2d {
class CCNode;
}

namespace vantorals {

class GameWorld;

/// Turns the level file's records into bodies, fixtures and joints with their game records and
/// sprites, in the world and layer of the level being built.
class LevelPhysicsFactory {
public:
    LevelPhysicsFactory(nimbrel2d::CCNode* level, GameWorld& world) : level_(level), world_(world) {}

    b2Body* createBodyFromParam(const b2BodyParam& param);
    /// A body whose fixtures come later through createFixtureFromParam.
    b2Body* createPolyshapeBodyFromParam(const b2BodyParam& param);
    /// The record's x and y place the fixture's centre on the body.
    void createFixtureFromParam(const b2BodyParam& param, b2Body* body);
    b2Body* createDiamondBody(float x, float y);
    /// A tiny static body that collides with nothing.
    b2Body* createAnchorWithX(float x, float y);
    /// A rigid chain between the bodies under its two ends (or new anchors), with its sprite; none
    /// when both ends lie on one body.
    b2Joint* createDistJointFromParam(const b2DistJointParam& param);
    /// None when the second body is named but missing, or when both sides are one body.
    b2Joint* createRevJointFromParam(const b2RevJointParam& param);
    /// The dynamic body whose shape holds the point (level units), or none.
    b2Body* getBodyUnderPoint(platform::CGPoint point);
    b2Body* getBodyByName(const std::string& name);

private:
    b2Body* createBody(const b2BodyParam& param, bool withDamping);
    void attachSprite(const b2BodyParam& param, b2Body* body);
    void attachChainSprite(const std::string& type, b2Joint* joint);
    b2Body* bodyOrAnchorAt(float x, float y);

    nimbrel2d::CCNode* level_;
    GameWorld& world_;
};

}  // namespace vantorals
