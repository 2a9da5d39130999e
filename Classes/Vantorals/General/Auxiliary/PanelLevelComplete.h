#pragma once

#include "Classes/Vantorals/General/Auxiliary/LevelOverlay.h"
#include "libs/nimbrel2d/CCLayer.h"

namespace nimbrel2d {
class CCMenu;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

class GameLevel;

/// The panel of a won level: it fades in the collected diamonds, the time score, the diamond score
/// and their sum over a darkened screen, then pauses the game and offers Next, Replay and Levels.
class PanelLevelComplete : public nimbrel2d::CCLayer, public LevelOverlay {
public:
    PF_FACTORY(PanelLevelComplete, node);

    bool init() override;
    /// Halves the music, shows the level's scores and fades everything in (the level must be its
    /// parent by then).
    void show() override;
    /// Once faded in: the game pauses and the buttons take touches. Running it again changes nothing.
    void blockAfterAppearing();

    void onNextLevelTap(platform::Object* sender);
    void onReplayTap(platform::Object* sender);
    void onLevelsTap(platform::Object* sender);

    nimbrel2d::CCMenu* menu() const { return menu_; }

private:
    GameLevel* level() const;
    /// What every button does first: touches off, the game and the music back, the click.
    void leaving();
    void addScoreLabels(int time, int diamondPoints, float shift);

    nimbrel2d::CCSprite* darknessBackground_ = nullptr;
    nimbrel2d::CCSprite* levelCompletedBackground_ = nullptr;
    nimbrel2d::CCMenu* menu_ = nullptr;
};

}  // namespace vantorals
