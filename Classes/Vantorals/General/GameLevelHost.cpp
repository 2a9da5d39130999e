/*
 * Serves as the level's host: most calls go straight to GameMechanics or LevelsParser, and the
 * make calls build the concrete panels and menus. The level holds those only as plain nodes. Each
 * call that takes a node casts it back with dynamic_cast, and does nothing, or returns 0, when the
 * node is null or of another class.
 */
#include "Classes/Vantorals/General/GameLevelHost.h"

#include "Classes/Vantorals/General/Auxiliary/FingerTrail.h"
#include "Classes/Vantorals/General/Auxiliary/GameMenu.h"
#include "Classes/Vantorals/General/Auxiliary/PanelLevelComplete.h"
#include "Classes/Vantorals/General/Auxiliary/PanelMenu.h"
#include "Classes/Vantorals/General/Auxiliary/PanelSkipLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelsParser.h"

namespace vantorals {

std::string GameLevelHost::civilization() const { return GameMechanics::levelCivilization(); }
int GameLevelHost::levelNumber() const { return GameMechanics::levelNumber(); }
// The parser's result is what GameLevel::init takes as whether the level was found.
bool GameLevelHost::buildLevel(GameLevel& level) { return LevelsParser::parseLevelFromXML(level); }
void GameLevelHost::setLevelIsLoading(bool loading) { GameMechanics::setLevelIsLoading(loading); }
bool GameLevelHost::levelGraphicsMustBeRemoved() const { return GameMechanics::levelGraphicsMustBeRemoved(); }
void GameLevelHost::setLevelGraphicsMustBeRemoved(bool remove) {
    GameMechanics::setLevelGraphicsMustBeRemoved(remove);
}

void GameLevelHost::chainWasCut() { GameMechanics::chainWasCut(); }
void GameLevelHost::wasDroppedCorrectBall() { GameMechanics::wasDroppedCorrectBall(); }
void GameLevelHost::wasDroppedWrongBall() { GameMechanics::wasDroppedWrongBall(); }
void GameLevelHost::levelIsCompleted(const std::string& civilization, int number, int finalScore,
                                     int diamondsCollected) {
    GameMechanics::levelIsCompleted(civilization, number, finalScore, diamondsCollected);
}

void GameLevelHost::playSound(const std::string& name) { GameMechanics::playSound(name); }
void GameLevelHost::playMusic(const std::string& file) { GameMechanics::playMusic(file); }
void GameLevelHost::addShotACannon() { GameMechanics::addShotACannon(); }
void GameLevelHost::addShotACrossbow() { GameMechanics::addShotACrossbow(); }
void GameLevelHost::loadAnimSpriteSheetInCache(const std::string& name) {
    GameMechanics::loadAnimSpriteSheetInCache(name);
}
void GameLevelHost::removeAnimSpriteSheetFromCache(const std::string& name) {
    GameMechanics::removeAnimSpriteSheetFromCache(name);
}

nimbrel2d::CCNode* GameLevelHost::makeFingerTrail() { return FingerTrail::node(); }

void GameLevelHost::showTrail(nimbrel2d::CCNode* trail, platform::CGPoint from, platform::CGPoint to) {
    // A null or foreign node is ignored, because dynamic_cast yields null for both.
    if (auto* fingerTrail = dynamic_cast<FingerTrail*>(trail)) fingerTrail->showTrailFromPoint(from, to);
}

nimbrel2d::CCNode* GameLevelHost::makePanelMenu() { return PanelMenu::node(); }

void GameLevelHost::setPanelButtonsBlocked(nimbrel2d::CCNode* panel, bool blocked) {
    auto* panelMenu = dynamic_cast<PanelMenu*>(panel);
    if (!panelMenu) return;
    // Each call goes straight to the panel; blocking twice is whatever PanelMenu makes of it.
    if (blocked) {
        panelMenu->blockButtons();
    } else {
        panelMenu->unblockButtons();
    }
}

void GameLevelHost::diamondCollected(nimbrel2d::CCNode* panel, int count) {
    if (auto* panelMenu = dynamic_cast<PanelMenu*>(panel)) panelMenu->diamondCollected(count);
}

int GameLevelHost::timeScore(nimbrel2d::CCNode* panel) const {
    auto* panelMenu = dynamic_cast<PanelMenu*>(panel);
    // 0 for anything but a PanelMenu.
    return panelMenu ? panelMenu->timeScore() : 0;
}

nimbrel2d::CCNode* GameLevelHost::makePanelLevelComplete() { return PanelLevelComplete::node(); }
nimbrel2d::CCNode* GameLevelHost::makeGameMenu(const GameLevel& level) {
    // The menu is built for this level, which it receives as a const reference.
    return GameMenu::menuForLevel(level);
}
nimbrel2d::CCNode* GameLevelHost::makePanelSkipLevel() { return PanelSkipLevel::node(); }

void GameLevelHost::showPanel(nimbrel2d::CCNode* panel) {
    // Any panel deriving from LevelOverlay, such as PanelSkipLevel, runs its own show. Any other
    // node is left as it is.
    if (auto* overlay = dynamic_cast<LevelOverlay*>(panel)) overlay->show();
}

void GameLevelHost::hidePanel(nimbrel2d::CCNode* panel) {
    if (auto* overlay = dynamic_cast<LevelOverlay*>(panel)) overlay->hide();
}

}  // namespace vantorals
