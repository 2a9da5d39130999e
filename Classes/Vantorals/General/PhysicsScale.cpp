/*
 * Sprites' points per metre: a fixed tablet value, otherwise kPointsPerMetre.
 */
#include "Classes/Vantorals/General/PhysicsScale.h"

#include "Classes/Vantorals/oMacros.h"

namespace vantorals {

float PhysicsScale::spritePointsPerMetre() { return oMacros::isTablet() ? 68.26667f : kPointsPerMetre; }

}  // namespace vantorals
