/*
 * Readers for the level file's body, polyshape-body and balancer-ball elements. Each one turns the
 * element's attributes into a b2BodyParam and hands it to the build's LevelPhysicsFactory. Plain
 * and polyshape bodies share bodyAttributes. A polyshape body is created first without fixtures,
 * and each nested body child then adds one fixture to it.
 */
#include <box2d/box2d.h>

#include "Classes/TreeXML.h"
#include "Classes/Vantorals/General/LevelBuild.h"
#include "Classes/Vantorals/General/LevelFileElement.h"
#include "Classes/Vantorals/General/LevelsParserReaders.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

/// Only these exact names: "dynamic" with a capital letter is a static body in stored levels.
std::int32_t bodyTypeNamed(const std::string& name) {
    if (name == "kinematic") return b2_kinematicBody;
    if (name == "dynamic") return b2_dynamicBody;
    // Anything else, including a missing type, gives a static body.
    return b2_staticBody;
}

bool isKnownShape(const std::string& shapeForm) { return shapeForm == "Box" || shapeForm == "Circle"; }

void readPlacement(const LevelFileElement& element, b2BodyParam& param) {
    param.x = element.number("x");
    param.y = element.number("y");
    param.angle = element.number("angle");
}

void readShape(const LevelFileElement& element, b2BodyParam& param) {
    param.shapeForm = element.string("shapeForm");
    param.width = element.number("width");
    param.height = element.number("height");
}

/// What a body and a polyshape body share: everything but the shape and its size.
b2BodyParam bodyAttributes(const LevelFileElement& element) {
    b2BodyParam param;
    param.type = bodyTypeNamed(element.string("type"));
    readPlacement(element, param);
    param.density = element.number("density");
    param.friction = element.number("friction");
    param.restitution = element.number("restitution");
    // Optional attributes keep the b2BodyParam defaults when absent. For example, no categoryBits
    // leaves category 1, and no imageDeep leaves 0, which the factory turns into z 21.
    if (element.has("bodyType")) param.bodyType = element.string("bodyType");
    if (element.has("name")) param.name = element.string("name");
    if (element.has("userData")) param.userData = element.string("userData");
    if (element.has("imageDeep")) param.imageDeep = element.integer("imageDeep");
    // Only the presence of anchorPointX decides; anchorPointY is then read as well.
    if (element.has("anchorPointX"))
        param.anchorPoint = {element.number("anchorPointX"), element.number("anchorPointY")};
    if (element.has("maskBits")) param.maskBits = element.bits("maskBits");
    if (element.has("categoryBits")) param.categoryBits = element.bits("categoryBits");
    if (element.has("isSensor")) param.isSensor = element.boolean("isSensor");
    if (element.has("isBullet")) param.isBullet = element.boolean("isBullet");
    if (element.has("fixedRotation")) param.fixedRotation = element.boolean("fixedRotation");
    return param;
}

/// -1 on the polyshape body means each fixture gives its own value.
float ownOrFixtureValue(float own, const LevelFileElement& fixture, std::string_view attribute) {
    // An own density of -1 with a fixture density of 3 gives 3; an own density of 2 gives 2
    // whatever the fixture says.
    return own == -1 ? fixture.number(attribute) : own;
}

}  // namespace

void readBodyElement(const LevelFileElement& element, LevelBuild& build) {
    b2BodyParam param = bodyAttributes(element);
    readShape(element, param);
    // The check here means an unknown shape leaves no body at all, whereas the factory would still
    // make a body with no fixture.
    if (!isKnownShape(param.shapeForm)) {
        platform::logMessage("Body \"%s\" of unknown shape \"%s\" is skipped", param.name.c_str(),
                             param.shapeForm.c_str());
        return;
    }
    build.factory().createBodyFromParam(param);
}

void readPolyshapeBodyElement(const LevelFileElement& element, LevelBuild& build) {
    const b2BodyParam own = bodyAttributes(element);
    b2Body* body = build.factory().createPolyshapeBodyFromParam(own);
    for (const TreeXMLElement* child = TreeXML::childElementNamed("body", element.element()); child;
         child = TreeXML::nextSiblingNamed("body", child)) {
        const LevelFileElement fixture(child);
        b2BodyParam param;
        // The child's x, y and angle are read as the fixture's place within the body, not as a
        // place in the level.
        readPlacement(fixture, param);
        readShape(fixture, param);
        param.density = ownOrFixtureValue(own.density, fixture, "density");
        param.friction = ownOrFixtureValue(own.friction, fixture, "friction");
        param.restitution = ownOrFixtureValue(own.restitution, fixture, "restitution");
        // The sensor flag comes from the outer body. No filter attributes are read for fixtures,
        // so they keep the default filter.
        param.isSensor = own.isSensor;
        build.factory().createFixtureFromParam(param, body);
    }
}

void readBalancerBallsElement(const LevelFileElement& element, LevelBuild& build) {
    b2BodyParam param;
    param.shapeForm = "Circle";
    // A diameter of 4 is 4/64 = 0.0625 m. With type 0 and an empty userData, this is a static
    // sensor with no sprite.
    param.width = param.height = 4;
    param.bodyType = "balancerBalls";
    param.isSensor = true;
    param.x = element.number("x");
    param.y = element.number("y");
    build.factory().createBodyFromParam(param);
}

}  // namespace vantorals
