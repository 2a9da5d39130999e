/*
 * Implements the screen graphics service by passing each load, remove and purge call straight to
 * the game's state service. It also reads the selected level from that service.
 */
#include "Classes/Vantorals/General/Scenes/GameScreenGraphics.h"

#include "Classes/Vantorals/General/GameMechanics.h"

namespace vantorals {

void GameScreenGraphics::initLoadGraphicsAndSounds() { GameMechanics::initLoadGraphicsAndSounds(); }
void GameScreenGraphics::loadMenuGraphics() { GameMechanics::loadMenuGraphics(); }
void GameScreenGraphics::removeMenuGraphics() { GameMechanics::removeMenuGraphics(); }
void GameScreenGraphics::loadLevelMapGraphics() { GameMechanics::loadLevelMapGraphics(); }
void GameScreenGraphics::removeLevelMapGraphics() { GameMechanics::removeLevelMapGraphics(); }
void GameScreenGraphics::loadGameGraphics() { GameMechanics::loadGameGraphics(); }
void GameScreenGraphics::removeGameGraphics() { GameMechanics::removeGameGraphics(); }
void GameScreenGraphics::purgeAllGraphicsFromCache() { GameMechanics::purgeAllGraphicsFromCache(); }

// True only for level 1 of "Rome". The name is compared exactly, so any other civilization string
// or level number gives false.
bool GameScreenGraphics::selectedLevelIsFirstOfRome() const {
    return GameMechanics::levelCivilization() == "Rome" && GameMechanics::levelNumber() == 1;
}

}  // namespace vantorals
