/*
 * Builds the level's game objects from their elements: balls, amphoras, diamonds, cannons,
 * crossbows, balloons, trampolines and catapults. Physics bodies are created through the build's
 * factory from level-file values. On-screen positions are converted by devicePoint, where one
 * level unit is half a layout point. Objects are joined to their bodies in both directions: a
 * body's BodyInfo records its sprite or game object, and the object stores its body. Bodies named
 * by other elements must already exist, which the kind order guarantees. A missing one is logged
 * and passed on as null.
 */
#include <box2d/box2d.h>

#include <algorithm>
#include <string>

#include "Classes/Vantorals/GameObjects/Amphora.h"
#include "Classes/Vantorals/GameObjects/Balloon.h"
#include "Classes/Vantorals/GameObjects/Cannon.h"
#include "Classes/Vantorals/GameObjects/Catapult.h"
#include "Classes/Vantorals/GameObjects/Crossbow.h"
#include "Classes/Vantorals/GameObjects/DiamondMovLin.h"
#include "Classes/Vantorals/GameObjects/DiamondMovRound.h"
#include "Classes/Vantorals/GameObjects/Trampoline.h"
#include "Classes/Vantorals/GameObjects/Vantoral.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/LevelBuild.h"
#include "Classes/Vantorals/General/LevelFileElement.h"
#include "Classes/Vantorals/General/LevelsParserObjectReaders.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

// Drawing layers: balls over mechanisms, diamonds over balls, and cannons and trampolines at 74,
// in front of the other objects.
constexpr int kBallZ = 40;
constexpr int kDiamondZ = 60;
constexpr int kMechanismZ = 20;
constexpr int kForegroundMechanismZ = 74;
/// Balls are drawn from frames of these sizes at most; a larger ball scales the largest.
constexpr int kLargestBallFrame = 90;
/// Level units per point of the authored 480 x 320 layout.
constexpr float kPointsPerLevelUnit = PhysicsScale::kPointsPerMetre / PhysicsScale::kLevelUnitsPerMetre;
// Width and height given to every capture sensor's circle, in the same units as the level file's
// positions.
constexpr float kCaptureSensorSize = 10;

/// A point of the level file (level units) as the device's points.
platform::CGPoint devicePoint(float x, float y) {
    // kPointsPerLevelUnit is 32 / 64 = 0.5, so level point (200, 100) becomes layout point (100,
    // 50) before the device macro is applied.
    return oMacros::m_ccp_SCALE_POS_X(x * kPointsPerLevelUnit, y * kPointsPerLevelUnit);
}

platform::CGPoint devicePoint(const LevelFileElement& element, const char* x, const char* y) {
    return devicePoint(element.number(x), element.number(y));
}

/// The small static sensor the amphoras, cannons and crossbows feel balls with.
b2Body* captureSensor(LevelBuild& build, float x, float y, const char* kind) {
    b2BodyParam param;
    param.shapeForm = "Circle";
    param.width = param.height = kCaptureSensorSize;
    param.bodyType = kind;
    param.isSensor = true;
    param.x = x;
    param.y = y;
    return build.factory().createBodyFromParam(param);
}

b2Body* bodyNamed(LevelBuild& build, const LevelFileElement& element, const char* attribute) {
    const std::string name = element.string(attribute);
    // A missing body is logged and null is returned. Callers pass that null on, except the
    // trampoline, which checks it.
    b2Body* body = build.factory().getBodyByName(name);
    if (!body) platform::logMessage("No body \"%s\" (%s) in the level", name.c_str(), attribute);
    return body;
}

/// The rope whose cut launches the mechanism; none without a type (it would have no picture) or with
/// both ends on one body.
b2Joint* launchingRope(LevelBuild& build, const LevelFileElement& element, platform::Object* mechanism) {
    b2DistJointParam param;
    param.type = element.string("ropeType");
    param.x1 = element.number("rope1X");
    param.y1 = element.number("rope1Y");
    param.x2 = element.number("rope2X");
    param.y2 = element.number("rope2Y");
    param.mechanismUsed = true;
    // Without a rope type no joint is created and null is returned. Crossbow and catapult are
    // still built without it.
    if (param.type.empty()) {
        platform::logMessage("A mechanism's rope at (%g, %g) without a type is skipped", param.x1, param.y1);
        return nullptr;
    }
    b2Joint* rope = build.factory().createDistJointFromParam(param);
    // The mechanism is recorded on the joint only when the factory returned one.
    if (rope) JointInfo::of(rope)->launchTarget = mechanism;
    return rope;
}

void addBallSprite(LevelBuild& build, b2Body* body, const std::string& color, float width) {
    // The frame size is the width truncated, at most 90. For example, red with width 60 gives
    // "Vantoral_red_60px.png", while width 120 uses the 90 px frame scaled by 120 / 90 ≈ 1.33.
    const int size = std::min(int(width), kLargestBallFrame);
    const std::string frame = "Vantoral_" + color + "_" + std::to_string(size) + "px.png";
    auto* cache = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    if (!cache->spriteFrameByName(frame)) {
        platform::logMessage("No frame \"%s\": the ball is not drawn", frame.c_str());
        return;
    }
    nimbrel2d::CCSprite* sprite = cache->createSpriteWithFrameName(frame);
    if (width > kLargestBallFrame) sprite->setScale(width / kLargestBallFrame);
    const b2Vec2 at = body->GetPosition();
    // The body's position in metres times 32 gives layout points. This is why the body is created
    // before the sprite.
    sprite->setPosition({at.x * PhysicsScale::kPointsPerMetre, at.y * PhysicsScale::kPointsPerMetre});
    build.level().addChild(sprite, kBallZ);
    BodyInfo::of(body)->sprite = sprite;
}

/// A diamond of any kind over its sensor: the sensor's record keeps it, the level shows it.
void placeDiamond(LevelBuild& build, Diamond* diamond, b2Body* sensor) {
    // A null diamond leaves the sensor with no game object and adds nothing to the level.
    if (!diamond) return;
    diamond->setBody(sensor);
    BodyInfo::of(sensor)->gameObject = diamond;
    build.level().addChild(diamond, kDiamondZ);
}

}  // namespace

void readVantoralElement(const LevelFileElement& element, LevelBuild& build) {
    b2BodyParam param;
    param.type = b2_dynamicBody;
    param.shapeForm = "Circle";
    param.width = element.number("width");
    param.x = element.number("x");
    param.y = element.number("y");
    param.density = element.number("density");
    param.friction = element.number("friction");
    param.restitution = element.number("restitution");
    // A bullet body gets Box2D's continuous collision, so a fast ball does not pass through thin
    // bodies.
    param.isBullet = true;
    param.bodyType = "vantoral";
    b2Body* body = build.factory().createBodyFromParam(param);
    auto ball = platform::makeRef<Vantoral>();
    ball->setColor(element.string("color"));
    ball->setBody(body);
    // The ball's stored color is used, so setColor must come first.
    addBallSprite(build, body, ball->color(), param.width);
    build.level().addVantoralInArray(ball.get());
}

void readAmphoraElement(const LevelFileElement& element, LevelBuild& build) {
    auto amphora = platform::makeRef<Amphora>();
    // The amphora's inner sensor is always created; its outer body is linked only when
    // "amphoraBodyName" is given.
    amphora->setBodyInside(captureSensor(build, element.number("x"), element.number("y"), "amphora"));
    amphora->setColor(element.string("color"));
    if (element.has("amphoraBodyName")) amphora->setBody(bodyNamed(build, element, "amphoraBodyName"));
    build.level().addAmphoraInArray(amphora.get());
}

void readDiamondElement(const LevelFileElement& element, LevelBuild& build) {
    const float x = element.number("x"), y = element.number("y");
    // The sensor takes the raw level values, while the diamond node gets the converted device
    // point of the same place.
    b2Body* sensor = build.factory().createDiamondBody(x, y);
    placeDiamond(build, Diamond::diamondAt(devicePoint(x, y)), sensor);
}

void readDiamondMovLinElement(const LevelFileElement& element, LevelBuild& build) {
    const float x = element.number("x"), y = element.number("y");
    b2Body* sensor = build.factory().createDiamondBody(x, y);
    placeDiamond(build,
                 DiamondMovLin::diamondAt(devicePoint(x, y), element.number("speed"), element.number("delay"),
                                          devicePoint(element, "anchor1X", "anchor1Y"),
                                          devicePoint(element, "anchor2X", "anchor2Y")),
                 sensor);
}

void readDiamondMovRoundElement(const LevelFileElement& element, LevelBuild& build) {
    b2Body* sensor = build.factory().createDiamondBody(element.number("x"), element.number("y"));
    RoundPath path;
    path.speed = element.number("speed");
    path.delay = element.number("delay");
    path.initAngle = element.number("initAngle");
    path.angle1 = element.number("angle1");
    path.angle2 = element.number("angle2");
    path.dir = element.integer("dir");
    // "widht2" is how the level file spells it.
    path.elWidth2 = oMacros::m_MULTIPLIER_IPHONE_IPAD(element.number("widht2") * kPointsPerLevelUnit);
    // Both radii go through the same steps: level units times 0.5, then the device multiplier.
    path.elHeight2 = oMacros::m_MULTIPLIER_IPHONE_IPAD(element.number("height2") * kPointsPerLevelUnit);
    path.elCenter = devicePoint(element, "elCenterX", "elCenterY");
    placeDiamond(build, DiamondMovRound::diamondOnPath(path), sensor);
}

void readCannonElement(const LevelFileElement& element, LevelBuild& build) {
    Cannon* cannon = Cannon::node();
    cannon->setCPoint(
        captureSensor(build, element.number("cannonPointX"), element.number("cannonPointY"), "cannonPoint"));
    cannon->setVectShooting({element.number("vShootingX"), element.number("vShootingY")});
    cannon->setShootingForce(element.number("shootingForce"));
    // The image's position, scale and rotation are used as given, without devicePoint conversion.
    cannon->setPosition({element.number("imageX"), element.number("imageY")});
    cannon->setScaleX(element.number("imageScaleX"));
    cannon->setScaleY(element.number("imageScaleY"));
    cannon->setRotation(element.number("imageRotation"));
    build.level().addChild(cannon, kForegroundMechanismZ);
}

void readCrossbowElement(const LevelFileElement& element, LevelBuild& build) {
    Crossbow* crossbow = Crossbow::node();
    crossbow->setCheckBody(
        captureSensor(build, element.number("checkBodyX"), element.number("checkBodyY"), ""));
    // The returned rope is not kept: the joint itself remembers the crossbow as its launch target.
    launchingRope(build, element, crossbow);
    crossbow->setShootingForce(element.number("shootingForce"));
    crossbow->setHitPartMotionLenght(
        oMacros::m_MULTIPLIER_IPHONE_IPAD(element.number("hitPartMotionLenght")));
    // The hit part starts at the rope's first end, converted to device points.
    crossbow->setHitPartPosition(devicePoint(element, "rope1X", "rope1Y"));
    build.level().addChild(crossbow, kMechanismZ);
}

void readBalloonElement(const LevelFileElement& element, LevelBuild& build) {
    Balloon* balloon = Balloon::node();
    balloon->setBalloonBody(bodyNamed(build, element, "bodyName"));
    balloon->setAntigravity(element.number("antigravity"));
    build.level().addChild(balloon, kMechanismZ);
}

void readTrampolineElement(const LevelFileElement& element, LevelBuild& build) {
    Trampoline* trampoline = Trampoline::node();
    // When the detector body is missing, the trampoline is still shown but no body leads to it.
    if (b2Body* detector = bodyNamed(build, element, "detectBodyName")) {
        BodyInfo::of(detector)->gameObject = trampoline;
    }
    // In the layout's points; the tablet layout scales it with the level's other nodes.
    trampoline->setPosition(
        {element.number("animX") * kPointsPerLevelUnit, element.number("animY") * kPointsPerLevelUnit});
    build.level().addChild(trampoline, kForegroundMechanismZ);
}

void readCatapultElement(const LevelFileElement& element, LevelBuild& build) {
    Catapult* catapult = Catapult::node();
    // Any of these three bodies may be null when its name is unknown; each miss is logged.
    catapult->setDetectorVantoral(bodyNamed(build, element, "vantoralDetectorName"));
    catapult->setThrowingBody(bodyNamed(build, element, "throwingBodyName"));
    catapult->setImpulsePoint(bodyNamed(build, element, "impulsePointName"));
    // kRound keeps the catapult's own value unless the element gives one.
    if (element.has("kRound")) catapult->setKRound(element.number("kRound"));
    launchingRope(build, element, catapult);
    build.level().addChild(catapult, kMechanismZ);
}

}  // namespace vantorals
