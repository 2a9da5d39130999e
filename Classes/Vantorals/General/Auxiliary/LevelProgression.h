#pragma once

#include <string>

namespace vantorals {

/// Moves the game on from a level that was won (Next) or skipped (Yes): selects what comes after
/// it and switches, through the loading scene, to the next level, the comics after the last level
/// of a room, or the final screen after the last Inca level. Skipping the last level of Rome or of
/// the Vikings also asks the levels map to open the next room, when it is still closed.
void progressFromLevel(const std::string& civilization, int number, bool skipped);

}  // namespace vantorals
