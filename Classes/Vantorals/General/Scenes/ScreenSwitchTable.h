#pragma once

#include <vector>

#include "Classes/Vantorals/General/Scenes/ScreenName.h"

namespace vantorals {

/// One cache step of a screen switch: a graphics set of the game's state service, or the texture
/// cache itself.
enum class GraphicsStep {
    RemoveInitLoadingImage,  // the first screen's picture, by its key
    RemoveUnusedTextures,
    RemoveMenuGraphics,
    LoadMenuGraphics,
    RemoveLevelMapGraphics,
    LoadLevelMapGraphics,
    PurgeAllGraphics,
    LoadGameGraphics,
    RemoveGameGraphics,
};

/// One switch the loading scene can make: from one screen to another, with the cache steps in order,
/// the screen then shown and the length of the fade into it. When `introBeforeFirstOfRome` is set and
/// the selected level is the first of Rome, the intro is shown instead and the game graphics are not
/// loaded (the intro's own switch loads them).
struct ScreenSwitch {
    ScreenName from;
    ScreenName to;
    std::vector<GraphicsStep> steps;
    ScreenName shows;
    float fade;
    bool introBeforeFirstOfRome = false;
};

/// Every switch, in the order they are matched.
const std::vector<ScreenSwitch>& screenSwitches();
/// The switch for the pair, or nullptr when there is none.
const ScreenSwitch* findScreenSwitch(ScreenName from, ScreenName to);

}  // namespace vantorals
