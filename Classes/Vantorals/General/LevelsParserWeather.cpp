/*
 * Adds one weather effect over the level, chosen by its kind name ("snow", "rain" or "leaffall")
 * with the given number of parts. Rain always comes from the right. Any other kind is logged and
 * adds nothing.
 */
#include "Classes/Vantorals/Animations/Leaffall.h"
#include "Classes/Vantorals/Animations/Raining.h"
#include "Classes/Vantorals/Animations/Snowing.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr int kWeatherZ = 180;

}  // namespace

void LevelsParser::addWeatherAnim(GameLevel& level, std::string_view kind, int partsQuantity) {
    nimbrel2d::CCNode* weather = nullptr;
    if (kind == "snow") weather = Snowing::nodeWithParts(partsQuantity);
    if (kind == "rain") weather = Raining::nodeWithParts(partsQuantity, "right");
    if (kind == "leaffall") weather = Leaffall::nodeWithParts(partsQuantity);
    // Covers an unknown kind. The view may not end in a terminator, so its length is passed with
    // %.*s.
    if (!weather) {
        platform::logMessage("No weather \"%.*s\"", int(kind.size()), kind.data());
        return;
    }
    // Layer 180 puts the weather above every other layer used by these readers.
    level.addChild(weather, kWeatherZ);
}

}  // namespace vantorals
