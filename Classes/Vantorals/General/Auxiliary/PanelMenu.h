#pragma once

#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {
class CCLabelTTF;
class CCMenu;
class CCMenuItemSprite;
}  // namespace nimbrel2d

namespace vantorals {

class GameLevel;

/// The in-level panel along the bottom edge: the Menu, Skip and Restart buttons, the time-score
/// countdown (999 down to 0, one every 0.4 s of running game) and the two diamond slots. It belongs
/// to its level, a GameLevel, which it is added to.
class PanelMenu : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(PanelMenu, node);

    bool init() override;
    int timeScore() const { return timeScore_; }
    /// Switches the buttons' touches off or on.
    void blockButtons();
    void unblockButtons();
    /// Plays the diamond's appearing animation in slot `count` (1 or 2; no other slot exists).
    void diamondCollected(int count);

    void menuCallback(platform::Object* sender);
    void skipCallback(platform::Object* sender);
    void resetCallback(platform::Object* sender);
    void updateTimeScore(nimbrel2d::ccTime dt);
    void loadNextLevel(nimbrel2d::ccTime dt);

    nimbrel2d::CCMenu* menu() const { return menu_; }
    nimbrel2d::CCLabelTTF* labelTime() const { return labelTime_; }

private:
    GameLevel* level() const;
    /// "Button", then the buttons blocked: every press starts so.
    void pressed();

    nimbrel2d::CCMenu* menu_ = nullptr;
    nimbrel2d::CCMenuItemSprite* item3_ = nullptr;
    nimbrel2d::CCLabelTTF* labelTime_ = nullptr;
    int timeScore_ = 0;
};

}  // namespace vantorals
