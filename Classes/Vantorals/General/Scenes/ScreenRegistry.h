#pragma once

#include <functional>

#include "Classes/Vantorals/General/Scenes/ScreenName.h"

namespace nimbrel2d {
class CCScene;
}

namespace vantorals {

/// Makes the scene of each screen by name, so the scene switches need not know the screens'
/// classes. A screen registers its scene factory at start-up (registerGameScreens); a screen not
/// registered yet is shown as a placeholder that only names itself.
class ScreenRegistry {
public:
    /// A new autoreleased scene of the screen.
    using SceneFactory = std::function<nimbrel2d::CCScene*()>;

    static void registerScreen(ScreenName name, SceneFactory factory);
    /// Forgets every registration (tests).
    static void clear();
    static bool isRegistered(ScreenName name);
    /// A new scene of the screen (the placeholder's when none is registered).
    static nimbrel2d::CCScene* sceneFor(ScreenName name);

    /// Logs "==== <name> is running"; every screen calls it once its entrance has finished, so a
    /// person or a test reading the log sees which screen is up.
    static void announceRunning(ScreenName name);
};

/// Registers every screen the game has (one line per screen).
void registerGameScreens();

}  // namespace vantorals
