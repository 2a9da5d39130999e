#pragma once

namespace vantorals {

/// What the screen switches ask of the game's state service: the sprite-sheet sets of each screen
/// and whether the selected level is the first of Rome (which the intro precedes). The application
/// installs the game's own at start-up; tests install recorders.
class ScreenGraphics {
public:
    virtual ~ScreenGraphics() = default;

    /// The menu and levels-map sheets, the menus' textures and the button sound (first screen).
    virtual void initLoadGraphicsAndSounds() = 0;
    virtual void loadMenuGraphics() = 0;
    virtual void removeMenuGraphics() = 0;
    virtual void loadLevelMapGraphics() = 0;
    virtual void removeLevelMapGraphics() = 0;
    virtual void loadGameGraphics() = 0;
    virtual void removeGameGraphics() = 0;
    virtual void purgeAllGraphicsFromCache() = 0;
    virtual bool selectedLevelIsFirstOfRome() const = 0;

    /// Not owned; nullptr uninstalls.
    static void install(ScreenGraphics* graphics);
    /// The installed one; an assertion fails when there is none.
    static ScreenGraphics& shared();
};

}  // namespace vantorals
