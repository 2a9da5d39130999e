#include "Classes/Vantorals/General/LevelsParser.h"
#include "Classes/Vantorals/General/LevelsParserDecorationReaders.h"
#include "Classes/Vantorals/General/LevelsParserObjectReaders.h"
#include "Classes/Vantorals/General/LevelsParserReaders.h"

namespace vantorals {

// The kinds are built in this order whatever their order in the file: bodies first so that objects,
// joints and pivots can find them by name or by point. Every kind of the file in its turn:
// body, polyshapeBody, vantoral, amphora, diamond, diamondMovLin, diamondMovRound, cannon, crossbow,
// balloon, trampoline, balancerBalls, specialAnim, image, distanceJoint, revoluteJoint, catapult.
const std::vector<LevelsParser::ElementKind>& LevelsParser::elementKinds() {
    static const std::vector<ElementKind> kinds = {
        {"body", readBodyElement},
        {"polyshapeBody", readPolyshapeBodyElement},
        {"vantoral", readVantoralElement},
        {"amphora", readAmphoraElement},
        {"diamond", readDiamondElement},
        {"diamondMovLin", readDiamondMovLinElement},
        {"diamondMovRound", readDiamondMovRoundElement},
        {"cannon", readCannonElement},
        {"crossbow", readCrossbowElement},
        {"balloon", readBalloonElement},
        {"trampoline", readTrampolineElement},
        {"balancerBalls", readBalancerBallsElement},
        {"specialAnim", readSpecialAnimElement},
        {"image", readImageElement},
        {"distanceJoint", readDistanceJointElement},
        {"revoluteJoint", readRevoluteJointElement},
        {"catapult", readCatapultElement},
    };
    return kinds;
}

}  // namespace vantorals
