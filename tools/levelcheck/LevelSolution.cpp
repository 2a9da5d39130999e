/*
 * Provides helpers that build a LevelMove of each kind, and looks recorded solutions up by exact
 * civilization name and play position; a name not listed gets an empty table.
 */
#include "tools/levelcheck/LevelSolution.h"

namespace vantorals::levelcheck {

// Wait and button fields keep their defaults of zero.
LevelMove cut(float x1, float y1, float x2, float y2) { return {LevelMove::Kind::Cut, {x1, y1}, {x2, y2}}; }

LevelMove wait(double seconds) { return {LevelMove::Kind::Wait, {}, {}, seconds}; }

LevelMove pressButton(int index) { return {LevelMove::Kind::PressButton, {}, {}, 0, index}; }

const std::vector<LevelSolution>& solutionsOf(const std::string& civilization) {
    if (civilization == "Rome") return romeSolutions();
    if (civilization == "Vikings") return vikingsSolutions();
    if (civilization == "Inca") return incaSolutions();
    if (civilization == "Bonus") return bonusSolutions();
    // A function-local static, so the returned reference stays valid after the call.
    static const std::vector<LevelSolution> none;
    return none;
}

const LevelSolution* recordedSolution(const std::string& civilization, int position) {
    for (const LevelSolution& solution : solutionsOf(civilization)) {
        // The first entry with that position wins; the pointer refers into a static table and
        // stays valid.
        if (solution.position == position) return &solution;
    }
    return nullptr;
}

}  // namespace vantorals::levelcheck
