/*
 * Turns `distanceJoint` and `revoluteJoint` elements into parameter records and hands them to the
 * build's factory, which creates the joints. Each attribute is copied from the element. Optional
 * ones are set only when present, so the parameter types' own defaults stand otherwise.
 */
#include "Classes/Vantorals/General/LevelBuild.h"
#include "Classes/Vantorals/General/LevelFileElement.h"
#include "Classes/Vantorals/General/LevelsParserReaders.h"
#include "platform/foundation/Log.h"

namespace vantorals {

void readDistanceJointElement(const LevelFileElement& element, LevelBuild& build) {
    b2DistJointParam param;
    param.type = element.string("type");
    param.x1 = element.number("x1");
    param.y1 = element.number("y1");
    param.x2 = element.number("x2");
    param.y2 = element.number("y2");
    // A chain without its image would hold a ball on nothing the player can see or aim at.
    if (param.type.empty()) {
        platform::logMessage("Chain from (%g, %g) without a type is skipped", param.x1, param.y1);
        return;
    }
    // Each optional attribute overrides the b2DistJointParam default only when the element carries
    // it.
    if (element.has("cutProhibition")) param.cutProhibition = element.boolean("cutProhibition");
    if (element.has("mechanismUsed")) param.mechanismUsed = element.boolean("mechanismUsed");
    if (element.has("deep")) param.deep = element.integer("deep");
    if (element.has("scale")) param.scale = element.number("scale");
    build.factory().createDistJointFromParam(param);
}

void readRevoluteJointElement(const LevelFileElement& element, LevelBuild& build) {
    b2RevJointParam param;
    param.x = element.number("x");
    param.y = element.number("y");
    param.motorSpeed = element.number("motorSpeed");
    // maxMotorTorque is read only when the element has "motorSpeed"; otherwise it keeps the
    // parameter's default.
    if (element.has("motorSpeed")) param.maxMotorTorque = element.number("maxMotorTorque");
    // The joint is tied to bodies by name, so those bodies must already be built. Bodies come
    // first in the parse order.
    param.body1Name = element.string("body1Name");
    param.body2Name = element.string("body2Name");
    build.factory().createRevJointFromParam(param);
}

}  // namespace vantorals
