#pragma once

#include <string>

namespace vantorals {

/// The game's screens, as the scene switches name them. The levels map is "LevelMap".
enum class ScreenName {
    GameInitLoading,
    MainMenu,
    LevelMap,
    CivilizationRoom,
    GameLevel,
    Intro,
    ComicsScreen,
    FinalScreen,
};

/// The screen's name as the game writes it ("MainMenu", "LevelMap"...).
const char* screenNameText(ScreenName name);

}  // namespace vantorals
