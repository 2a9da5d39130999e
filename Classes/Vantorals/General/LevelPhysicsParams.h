#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Geometry.h"

namespace vantorals {

/// One body of the level file, in level units (64 per metre, y up, degrees clockwise).
struct b2BodyParam {
    std::int32_t type = 0;  // Box2D body type: 0 static, 1 kinematic, 2 dynamic
    std::string shapeForm = "Box";
    float x = 100, y = 100;
    float width = 30, height = 15;  // a circle's diameter is the width
    float angle = 0;
    std::string bodyType;
    std::string name;
    std::string userData;  // sprite frame name; empty: no sprite
    platform::CGPoint anchorPoint{0.5f, 0.5f};
    float density = 0;
    float friction = 0.2f;
    float restitution = 0.2f;
    std::int32_t imageDeep = 0;  // the sprite's z-order; 0 means 21
    float linearDamping = 0, angularDamping = 0;
    std::uint16_t maskBits = 0xFFFF;
    std::uint16_t categoryBits = 1;
    std::int16_t groupIndex = 0;
    bool isSensor = false;
    bool isBullet = false;
    bool fixedRotation = false;
    bool allowSleep = true;
};

/// One chain or rope between two points of the level (level units).
struct b2DistJointParam {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string type = "chain";  // the chain image, named without its extension
    bool cutProhibition = false;
    // Read from the level file and carried; nothing acts on them.
    bool mechanismUsed = false;
    std::int32_t deep = -1;
    float scale = 1.0f;
};

/// One pivot of the level (level units); empty names mean "the body under the point" and "a new
/// anchor".
struct b2RevJointParam {
    float x = 0, y = 0;
    float motorSpeed = 0, maxMotorTorque = 0;
    std::string body1Name, body2Name;
};

}  // namespace vantorals
