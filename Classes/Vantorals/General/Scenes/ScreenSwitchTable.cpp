/*
 * Defines the fixed table of switches the loading scene follows, plus a lookup by from/to pair.
 * The table is built once as a function-local static. The pointer findScreenSwitch answers stays
 * valid for the rest of the run.
 */
#include "Classes/Vantorals/General/Scenes/ScreenSwitchTable.h"

namespace vantorals {

namespace {
using S = ScreenName;
using G = GraphicsStep;
}  // namespace

const std::vector<ScreenSwitch>& screenSwitches() {
    // Fourteen rows; each one shows its `to` screen. Removals come before loads, so two graphics
    // sets are not cached at once. Fades are 0.4 seconds into MainMenu from the loading screen and
    // into ComicsScreen and FinalScreen, and 0.8 seconds otherwise. Only CivilizationRoom to
    // GameLevel can divert to the intro.
    static const std::vector<ScreenSwitch> table = {
        {S::GameInitLoading, S::MainMenu, {G::RemoveInitLoadingImage}, S::MainMenu, 0.4f},
        {S::MainMenu, S::LevelMap, {G::RemoveMenuGraphics, G::LoadLevelMapGraphics}, S::LevelMap, 0.8f},
        {S::LevelMap, S::MainMenu, {G::RemoveLevelMapGraphics, G::LoadMenuGraphics}, S::MainMenu, 0.8f},
        {S::CivilizationRoom,
         S::GameLevel,
         {G::PurgeAllGraphics, G::LoadGameGraphics},
         S::GameLevel,
         0.8f,
         true},
        {S::Intro, S::GameLevel, {G::PurgeAllGraphics, G::LoadGameGraphics}, S::GameLevel, 0.8f},
        {S::GameLevel, S::GameLevel, {G::RemoveUnusedTextures}, S::GameLevel, 0.8f},
        {S::GameLevel,
         S::CivilizationRoom,
         {G::RemoveGameGraphics, G::LoadLevelMapGraphics},
         S::CivilizationRoom,
         0.8f},
        {S::GameLevel, S::MainMenu, {G::RemoveGameGraphics, G::LoadMenuGraphics}, S::MainMenu, 0.8f},
        {S::GameLevel, S::ComicsScreen, {G::RemoveGameGraphics}, S::ComicsScreen, 0.4f},
        {S::ComicsScreen, S::GameLevel, {G::RemoveUnusedTextures, G::LoadGameGraphics}, S::GameLevel, 0.8f},
        {S::ComicsScreen,
         S::CivilizationRoom,
         {G::RemoveUnusedTextures, G::LoadLevelMapGraphics},
         S::CivilizationRoom,
         0.8f},
        {S::ComicsScreen, S::LevelMap, {G::RemoveUnusedTextures, G::LoadLevelMapGraphics}, S::LevelMap, 0.8f},
        {S::GameLevel, S::FinalScreen, {G::RemoveGameGraphics}, S::FinalScreen, 0.4f},
        {S::FinalScreen, S::LevelMap, {G::RemoveUnusedTextures, G::LoadLevelMapGraphics}, S::LevelMap, 0.8f},
    };
    return table;
}

// A linear scan where the first matching row wins. A pair with no row, such as LevelMap to
// CivilizationRoom, gets nullptr.
const ScreenSwitch* findScreenSwitch(ScreenName from, ScreenName to) {
    for (const ScreenSwitch& row : screenSwitches()) {
        if (row.from == from && row.to == to) return &row;
    }
    return nullptr;
}

}  // namespace vantorals
