#pragma once

#include <string>

#include "libs/nimbrel2d/CCLayer.h"

namespace nimbrel2d {
class CCMenu;
class CCMenuItemSprite;
}  // namespace nimbrel2d

namespace vantorals {

class GameLevel;

/// The pause menu of a level: its name and best score, Continue, Level select, Main menu, and the
/// sound and music switches. The level shows it (pausing the game) and hides it again.
class GameMenu : public nimbrel2d::CCLayer {
public:
    PF_NO_FACTORY(GameMenu, node);
    /// The menu of the level being played.
    static GameMenu* menuForLevel(const GameLevel& level);
    bool initForLevel(const GameLevel& level);

    void onContinueButtonTap(platform::Object* sender);
    void onLevelSelectButtonTap(platform::Object* sender);
    void onMainMenuButtonTap(platform::Object* sender);
    void onSoundButtonTap(platform::Object* sender);
    void onMusicButtonTap(platform::Object* sender);

    nimbrel2d::CCMenu* menu() const { return menu_; }

protected:
    GameMenu() = default;

private:
    GameLevel* level() const;
    /// Shows the switch's images for the state it is in.
    static void showSwitch(nimbrel2d::CCMenuItemSprite* button, const std::string& name, bool on);

    nimbrel2d::CCMenu* menu_ = nullptr;
    nimbrel2d::CCMenuItemSprite* soundButton_ = nullptr;
    nimbrel2d::CCMenuItemSprite* musicButton_ = nullptr;
    std::string civilization_;
};

}  // namespace vantorals
