/*
 * Binds each screen name to its scene factory in the registry, so screens can switch by name
 * without including one another. Lookups by name, such as the start-up screen's fade to the main
 * menu, can only find the factories registered here.
 */
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/Scenes/CivilizationRoom.h"
#include "Classes/Vantorals/General/Scenes/ComicsScreen.h"
#include "Classes/Vantorals/General/Scenes/FinalScreen.h"
#include "Classes/Vantorals/General/Scenes/Intro.h"
#include "Classes/Vantorals/General/Scenes/LevelsMap.h"
#include "Classes/Vantorals/General/Scenes/MainMenu.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"

namespace vantorals {

void registerGameScreens() {
    ScreenRegistry::registerScreen(ScreenName::MainMenu, &MainMenu::scene);
    ScreenRegistry::registerScreen(ScreenName::LevelMap, &LevelsMap::scene);
    ScreenRegistry::registerScreen(ScreenName::CivilizationRoom, &CivilizationRoom::scene);
    ScreenRegistry::registerScreen(ScreenName::GameLevel, &GameLevel::scene);
    ScreenRegistry::registerScreen(ScreenName::Intro, &Intro::scene);
    ScreenRegistry::registerScreen(ScreenName::ComicsScreen, &ComicsScreen::scene);
    ScreenRegistry::registerScreen(ScreenName::FinalScreen, &FinalScreen::scene);
}

}  // namespace vantorals
