/*
 * Turns level-file records, given in level units with clockwise degrees, into Box2D bodies,
 * fixtures and joints in the level's GameWorld. Each result is tagged with its BodyInfo or
 * JointInfo record, and a sprite is hung on the level layer when one is named. FixtureShape checks
 * a shape before Box2D gets it, so Box2D is never handed a shape it cannot weigh. Chains and
 * pivots find their bodies by point or by name and fall back to fresh anchor bodies.
 */
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameWorld.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "Classes/orvik32/utils/oMathUtilities.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr float kUnits = PhysicsScale::kLevelUnitsPerMetre;
constexpr int kDefaultSpriteZ = 21;
constexpr int kChainZ = 8;

// With 64 level units per metre, a point at (128, 320) becomes (2, 5) metres.
b2Vec2 toMetres(float x, float y) { return {x / kUnits, y / kUnits}; }

float toRadiansAnticlockwise(float degreesClockwise) { return -oMathUtilities::toRad(degreesClockwise); }

b2BodyType bodyTypeFrom(std::int32_t type) {
    // Values 1 and 2 pass through as kinematic and dynamic. Anything else, such as 5 or -1, ends
    // up static, with a log line unless the value was 0.
    if (type == b2_kinematicBody || type == b2_dynamicBody) return b2BodyType(type);
    if (type != b2_staticBody) platform::logMessage("Unknown body type %d: the body is static", type);
    return b2_staticBody;
}

// A fixture far from its body's origin against its own size: the body's inertia about its centre
// would be lost to rounding, which Box2D refuses by stopping the program.
constexpr float kFarthestOffsetPerSize = 100;

// Fills the fixture's shape from the record; nothing when the record names no shape we know or a
// shape Box2D cannot weigh.
struct FixtureShape {
    b2PolygonShape box;
    b2CircleShape circle;

    // Size is a box's shorter side or a circle's diameter, in metres. A default 30 × 15 box gives
    // 15/64 ≈ 0.23 m, so its centre may sit up to about 23 m from the body origin. The returned
    // pointer points into this object, so the object must outlive the fixture's creation.
    const b2Shape* make(const b2BodyParam& param, b2Vec2 centre, float angle) {
        const b2Shape* made = nullptr;
        float size = 0;
        if (param.shapeForm == "Box") {
            size = std::min(param.width, param.height) / kUnits;
            box.SetAsBox(param.width / 2 / kUnits, param.height / 2 / kUnits, centre, angle);
            made = &box;
        } else if (param.shapeForm == "Circle") {
            size = param.width / kUnits;
            circle.m_radius = param.width / 2 / kUnits;
            circle.m_p = centre;
            made = &circle;
        } else {
            platform::logMessage("Unknown shape \"%s\" of body \"%s\": no fixture", param.shapeForm.c_str(),
                                 param.name.c_str());
            return nullptr;
        }
        // Sides shorter than Box2D's tolerance enclose no area it can weigh.
        if (!(size >= b2_linearSlop) || centre.Length() > kFarthestOffsetPerSize * size) {
            platform::logMessage("Shape of body \"%s\" too small for its place: no fixture",
                                 param.name.c_str());
            return nullptr;
        }
        return made;
    }
};

b2FixtureDef fixtureFrom(const b2BodyParam& param, const b2Shape* shape) {
    b2FixtureDef def;
    def.shape = shape;
    // Box2D weighs only non-negative densities; a negative one would unbalance the body's mass.
    def.density = std::max(param.density, 0.0f);
    def.friction = param.friction;
    def.restitution = param.restitution;
    def.isSensor = param.isSensor;
    return def;
}

class QueryCallback : public b2QueryCallback {
public:
    explicit QueryCallback(b2Vec2 point) : point_(point) {}

    bool ReportFixture(b2Fixture* fixture) override {
        // Static and kinematic fixtures are passed over, and returning true keeps the query going,
        // so only dynamic bodies can be found.
        if (fixture->GetBody()->GetType() != b2_dynamicBody) return true;
        if (!fixture->TestPoint(point_)) return true;
        found = fixture;
        // Returning false stops the query at the first dynamic fixture that holds the point. When
        // several fixtures overlap there, the one found depends on Box2D's report order.
        return false;
    }

    b2Fixture* found = nullptr;

private:
    b2Vec2 point_;
};

}  // namespace

b2Body* LevelPhysicsFactory::createBody(const b2BodyParam& param, bool withDamping) {
    b2BodyDef def;
    def.type = bodyTypeFrom(param.type);
    def.position = toMetres(param.x, param.y);
    def.angle = toRadiansAnticlockwise(param.angle);
    def.fixedRotation = param.fixedRotation;
    def.bullet = param.isBullet;
    // Without damping, as for polyshape bodies, the definition keeps Box2D's defaults: no damping
    // and sleeping allowed.
    if (withDamping) {
        def.linearDamping = param.linearDamping;
        def.angularDamping = param.angularDamping;
        def.allowSleep = param.allowSleep;
    }
    b2Body* body = world_.createBody(def);
    BodyInfo* info = BodyInfo::of(body);
    info->name = param.name;
    info->bodyType = param.bodyType;
    return body;
}

b2Body* LevelPhysicsFactory::createBodyFromParam(const b2BodyParam& param) {
    b2Body* body = createBody(param, true);
    FixtureShape shape;
    // The shape sits at the body's own origin with no extra turn, because the body already carries
    // the record's place and angle. When make refuses the shape, the body still gets its sprite,
    // but no fixture.
    if (const b2Shape* made = shape.make(param, {0, 0}, 0)) {
        b2FixtureDef def = fixtureFrom(param, made);
        // Only this path copies the collision filter; fixtures made by createFixtureFromParam keep
        // Box2D's default filter.
        def.filter.categoryBits = param.categoryBits;
        def.filter.maskBits = param.maskBits;
        def.filter.groupIndex = param.groupIndex;
        body->CreateFixture(&def);
    }
    attachSprite(param, body);
    return body;
}

b2Body* LevelPhysicsFactory::createPolyshapeBodyFromParam(const b2BodyParam& param) {
    b2Body* body = createBody(param, false);
    attachSprite(param, body);
    return body;
}

void LevelPhysicsFactory::createFixtureFromParam(const b2BodyParam& param, b2Body* body) {
    FixtureShape shape;
    // Here x, y and angle are offsets within the body: a fixture at (64, 0) with angle 90 sits 1 m
    // right of the origin, turned by -π/2.
    const b2Shape* made = shape.make(param, toMetres(param.x, param.y), toRadiansAnticlockwise(param.angle));
    if (!made) return;
    b2FixtureDef def = fixtureFrom(param, made);
    body->CreateFixture(&def);
}

b2Body* LevelPhysicsFactory::createDiamondBody(float x, float y) {
    b2BodyParam param;
    param.shapeForm = "Circle";
    // The radius is 20/64 ≈ 0.31 m. The type stays 0, so the diamond is a static sensor.
    param.width = param.height = 40;
    param.bodyType = "diamond";
    param.isSensor = true;
    param.isBullet = true;
    param.x = x;
    param.y = y;
    return createBodyFromParam(param);
}

b2Body* LevelPhysicsFactory::createAnchorWithX(float x, float y) {
    b2BodyParam param;
    param.shapeForm = "Circle";
    // The diameter is 2.5/64 ≈ 0.039 m. Category and mask bits of 0 keep the anchor from colliding
    // with anything.
    param.width = param.height = 2.5f;
    param.maskBits = 0;
    param.categoryBits = 0;
    param.x = x;
    param.y = y;
    return createBodyFromParam(param);
}

b2Body* LevelPhysicsFactory::bodyOrAnchorAt(float x, float y) {
    b2Body* body = getBodyUnderPoint({x, y});
    // When no dynamic body holds the point, a new anchor is made there; static bodies at the point
    // are never picked.
    return body ? body : createAnchorWithX(x, y);
}

b2Joint* LevelPhysicsFactory::createDistJointFromParam(const b2DistJointParam& param) {
    b2Body* a = bodyOrAnchorAt(param.x1, param.y1);
    b2Body* b = bodyOrAnchorAt(param.x2, param.y2);
    if (a == b) {
        platform::logMessage("Chain with both ends on one body: the chain is skipped");
        return nullptr;
    }
    b2DistanceJointDef def;
    // Initialize sets the rest length to the distance between the two points: (100, 100) to (228,
    // 100) gives 2 m.
    def.Initialize(a, b, toMetres(param.x1, param.y1), toMetres(param.x2, param.y2));
    b2Joint* joint = world_.createJoint(def);
    JointInfo::of(joint)->cutProhibition = param.cutProhibition;
    attachChainSprite(param.type, joint);
    return joint;
}

b2Joint* LevelPhysicsFactory::createRevJointFromParam(const b2RevJointParam& param) {
    b2Body* a =
        param.body1Name.empty() ? getBodyUnderPoint({param.x, param.y}) : getBodyByName(param.body1Name);
    if (!a) a = createAnchorWithX(param.x, param.y);
    b2Body* b =
        param.body2Name.empty() ? createAnchorWithX(param.x, param.y) : getBodyByName(param.body2Name);
    if (!b) {
        platform::logMessage("No body \"%s\" for a pivot: the pivot is skipped", param.body2Name.c_str());
        return nullptr;
    }
    if (a == b) {
        platform::logMessage("Pivot of body \"%s\" on itself: the pivot is skipped", param.body2Name.c_str());
        return nullptr;
    }
    b2RevoluteJointDef def;
    // The pivot is placed at the second body's origin, which equals (x, y) only when the second
    // side is a new anchor.
    def.Initialize(a, b, b->GetPosition());
    if (param.motorSpeed != 0) {
        def.enableMotor = true;
        def.motorSpeed = param.motorSpeed;
        def.maxMotorTorque = param.maxMotorTorque;
    }
    return world_.createJoint(def);
}

b2Body* LevelPhysicsFactory::getBodyUnderPoint(platform::CGPoint point) {
    b2Vec2 p = toMetres(point.x, point.y);
    b2AABB box;
    // A box 0.001 m each side of the point gathers candidate fixtures; TestPoint in the callback
    // then decides containment.
    box.lowerBound = p - b2Vec2(0.001f, 0.001f);
    box.upperBound = p + b2Vec2(0.001f, 0.001f);
    QueryCallback callback(p);
    world_.world()->QueryAABB(&callback, box);
    return callback.found ? callback.found->GetBody() : nullptr;
}

b2Body* LevelPhysicsFactory::getBodyByName(const std::string& name) {
    return oBox2dUtilities::getBodyByName(name, world_.world());
}

void LevelPhysicsFactory::attachSprite(const b2BodyParam& param, b2Body* body) {
    if (param.userData.empty()) return;
    auto* cache = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    if (!cache->spriteFrameByName(param.userData)) {
        platform::logMessage("No frame \"%s\" for body \"%s\": no sprite", param.userData.c_str(),
                             param.name.c_str());
        return;
    }
    nimbrel2d::CCSprite* sprite = cache->createSpriteWithFrameName(param.userData);
    if (param.anchorPoint != platform::CGPoint{0.5f, 0.5f}) sprite->setAnchorPoint(param.anchorPoint);
    // An imageDeep of 0 puts the sprite at z 21; any other value, negatives included, is used as
    // the z-order as it stands.
    level_->addChild(sprite, param.imageDeep == 0 ? kDefaultSpriteZ : param.imageDeep);
    BodyInfo::of(body)->sprite = sprite;
}

void LevelPhysicsFactory::attachChainSprite(const std::string& type, b2Joint* joint) {
    // Metal chains are 5 thick before device scaling; every other type is 7.
    int thickness = int(oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(type == "metal" ? 5 : 7));
    // This is half the joint's length in level units, then device-scaled: a 2 m chain gives 2 × 64
    // × 0.5 = 64 before scaling.
    float length =
        oMacros::m_MULTIPLIER_IPHONE_IPAD(static_cast<b2DistanceJoint*>(joint)->GetLength() * kUnits * 0.5f);
    nimbrel2d::CCSprite* chain = nimbrel2d::CCSprite::spriteWithFile(
        type + ".png", platform::CGRectMake(0, 0, length, float(thickness)));
    if (!chain) {
        platform::logMessage("No chain image \"%s.png\": the chain is not drawn", type.c_str());
        return;
    }
    chain->setAnchorPoint({0, 0.5f});
    b2Vec2 a = joint->GetAnchorA();
    float scale = PhysicsScale::spritePointsPerMetre();
    chain->setPosition({a.x * scale, a.y * scale});
    level_->addChild(chain, kChainZ);
    JointInfo::of(joint)->chainNode = chain;
}

}  // namespace vantorals
