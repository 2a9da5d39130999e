/*
 * Declares the game's side of the LevelHost interface as overrides only. A level asks it for its
 * civilization and level number, has itself built, and sets the loading and graphics-removal
 * flags. It reports chain cuts, ball drops, shots and its completion with the final score and
 * diamonds. It also plays sounds and music, and loads or drops animation sheets. Panels, menus and
 * finger trails come back as bare nodes that the level later shows, hides, blocks, or queries for
 * diamonds and time score.
 */
#pragma once

#include "Classes/Vantorals/General/LevelHost.h"

namespace vantorals {

/// What a running level needs of the game: the state service's selection, progress and sound, the
/// level file, and the in-level panels.
class GameLevelHost : public LevelHost {
public:
    std::string civilization() const override;
    int levelNumber() const override;
    // The bool result reports whether building succeeded.
    bool buildLevel(GameLevel& level) override;
    void setLevelIsLoading(bool loading) override;
    bool levelGraphicsMustBeRemoved() const override;
    void setLevelGraphicsMustBeRemoved(bool remove) override;

    void chainWasCut() override;
    void wasDroppedCorrectBall() override;
    void wasDroppedWrongBall() override;
    void levelIsCompleted(const std::string& civilization, int number, int finalScore,
                          int diamondsCollected) override;

    void playSound(const std::string& name) override;
    void playMusic(const std::string& file) override;
    void addShotACannon() override;
    void addShotACrossbow() override;
    void loadAnimSpriteSheetInCache(const std::string& name) override;
    void removeAnimSpriteSheetFromCache(const std::string& name) override;

    nimbrel2d::CCNode* makeFingerTrail() override;
    void showTrail(nimbrel2d::CCNode* trail, platform::CGPoint from, platform::CGPoint to) override;
    nimbrel2d::CCNode* makePanelMenu() override;
    void setPanelButtonsBlocked(nimbrel2d::CCNode* panel, bool blocked) override;
    void diamondCollected(nimbrel2d::CCNode* panel, int count) override;
    int timeScore(nimbrel2d::CCNode* panel) const override;
    nimbrel2d::CCNode* makePanelLevelComplete() override;
    nimbrel2d::CCNode* makeGameMenu(const GameLevel& level) override;
    nimbrel2d::CCNode* makePanelSkipLevel() override;
    void showPanel(nimbrel2d::CCNode* panel) override;
    void hidePanel(nimbrel2d::CCNode* panel) override;
};

}  // namespace vantorals
