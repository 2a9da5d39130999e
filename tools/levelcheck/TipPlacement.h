#pragma once

#include <string>
#include <vector>

namespace vantorals {
class GameLevel;
}

namespace vantorals::levelcheck {

/// How far from its target, in screen points, an arrow's head may end.
constexpr float kArrowReach = 40;

/// What is wrong with where a level puts its tutorial tips, one line a fault: a tip's text box that
/// a chain runs through, that runs off the screen or that the level's bars cover in part, an arrow whose head
/// does not end within kArrowReach of a chain or of a touch button, or that points away from the one its head
/// is nearest. Empty when the level's tips (or the lack of them) are fine.
std::vector<std::string> tipPlacementFaults(GameLevel& level);

/// Which of the level's chains and amphoras lie, even in part, under its bars, its bar's buttons or
/// its own touch buttons, one line each: a stroke begun on a button is the button's, and what the
/// bars cover cannot be seen. Empty when every one is clear.
std::vector<std::string> coveredPartFaults(GameLevel& level);

}  // namespace vantorals::levelcheck
