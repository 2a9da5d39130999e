#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace vantorals::levelcheck {

/// One thing the player does in a level. Points are level-file units (64 a metre, the screen
/// 960 x 640, y up), the units the level file places its chains in.
struct LevelMove {
    enum class Kind { Cut, Wait, PressButton };
    Kind kind;
    platform::CGPoint from{};
    platform::CGPoint to{};
    double seconds = 0;
    int button = 0;
};

/// A straight swipe from one point to the other.
LevelMove cut(float x1, float y1, float x2, float y2);
/// Lets the level run on before the next move.
LevelMove wait(double seconds);
/// A press of the level's touch button of that index, in the order the level lists them.
LevelMove pressButton(int index);

/// How a shipped level is won and all its diamonds collected: the level at that position of its
/// civilization's table and the moves, in order, from the level's start.
struct LevelSolution {
    std::string civilization;
    int position;
    std::vector<LevelMove> moves;
};

const std::vector<LevelSolution>& romeSolutions();
const std::vector<LevelSolution>& vikingsSolutions();
const std::vector<LevelSolution>& incaSolutions();
const std::vector<LevelSolution>& bonusSolutions();
/// The civilization's solutions in play order; empty for an unknown civilization.
const std::vector<LevelSolution>& solutionsOf(const std::string& civilization);
/// The solution recorded for the level, or null.
const LevelSolution* recordedSolution(const std::string& civilization, int position);

}  // namespace vantorals::levelcheck
