#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"

namespace vantorals {

void registerGameScreens() { ScreenRegistry::registerScreen(ScreenName::GameLevel, &GameLevel::scene); }

}  // namespace vantorals
