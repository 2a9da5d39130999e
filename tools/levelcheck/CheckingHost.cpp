/*
 * Keeps only the first ending of a play in outcome_. Once the level is won or restarted, later
 * wins, diamonds and sounds change nothing.
 */
#include "tools/levelcheck/CheckingHost.h"

namespace vantorals::levelcheck {

void CheckingHost::levelIsCompleted(const std::string&, int, int, int diamondsCollected) {
    if (outcome_.isOver()) return;
    outcome_.won = true;
    outcome_.diamonds = diamondsCollected;
}

void CheckingHost::diamondCollected(nimbrel2d::CCNode* panel, int count) {
    // The base host still updates the panel; only the count is recorded.
    GameLevelHost::diamondCollected(panel, count);
    if (!outcome_.isOver()) outcome_.diamondsTaken = count;
}

void CheckingHost::playSound(const std::string& name) {
    // Only the "Mistake" sound counts; every other sound is ignored.
    if (name == "Mistake" && !outcome_.isOver()) outcome_.restarted = true;
}

}  // namespace vantorals::levelcheck
