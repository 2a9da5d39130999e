#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"

class b2Joint;

namespace nimbrel2d {
class CCMenuItem;
}

namespace vantorals {
class GameLevel;
}

namespace vantorals::levelcheck {

/// What the player can do in a level as it starts: cut one of its chains, or press one of its
/// touch buttons.
struct LevelAction {
    enum class Kind { Chain, Button };
    Kind kind;
    int index;
    /// "chain 480,560" (the chain's middle in level units) or "button 0".
    std::string name;
    /// A chain holding a grey ball, which needs no amphora.
    bool holdsAGreyBall = false;
};

/// The chains and buttons of a level as it starts, and the player's hand on them: cuts go through
/// the level's own cutting, swipes through its finger handling, presses through the buttons' menus.
class LevelControls {
public:
    explicit LevelControls(GameLevel& level);

    const std::vector<LevelAction>& actions() const { return actions_; }
    /// Cuts the chain if it is still there; presses the button.
    void perform(const LevelAction& action);
    /// A straight swipe between two points in level units.
    void swipe(platform::CGPoint from, platform::CGPoint to);
    /// Presses the button of that index, in the order the level lists them; false without one.
    bool press(int button);
    /// How many of the level's chains are still uncut.
    int chainsLeft() const;
    /// How many of the chains holding no grey ball are still uncut.
    int nonGreyChainsLeft() const;
    /// How many diamonds the level holds.
    int diamonds() const { return diamonds_; }

private:
    bool isInWorld(const b2Joint* joint) const;

    GameLevel& level_;
    std::vector<b2Joint*> chains_;
    std::vector<nimbrel2d::CCMenuItem*> buttons_;
    std::vector<LevelAction> actions_;
    int diamonds_ = 0;
};

}  // namespace vantorals::levelcheck
