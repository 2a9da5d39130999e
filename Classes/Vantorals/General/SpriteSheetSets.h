#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCLayer.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

/// The sprite sheets, textures and effects each screen needs, loaded into and removed from the
/// shared caches as the screens change. Main thread only.
class SpriteSheetSets {
public:
    /// Start-up: the menu and levels-map sheets, the splash, menu and reset-confirmation images and
    /// the button effect.
    void initLoadGraphicsAndSounds();
    /// Every picture of the start-up, in the order it is loaded: the launch picture, the loading
    /// screen's and those initLoadGraphicsAndSounds loads.
    static std::vector<std::string> startUpPictures();
    /// Starts decoding the start-up's pictures side by side; each load then only uploads its own.
    static void prepareStartUpGraphics();

    void loadMenuGraphics();
    /// Drops the menu sheet's frames and texture, then every texture nothing else holds.
    void removeMenuGraphics();
    void loadLevelMapGraphics();
    void removeLevelMapGraphics();

    /// The civilization's sheet and the two game sheets; the chain, rope and darkness textures stay
    /// loaded (held by sprites kept here) until removeGameGraphics.
    void loadGameGraphics(const std::string& civilization);
    /// Drops the held textures and the civilizations' music, then purges both shared caches.
    void removeGameGraphics();
    /// Purges the shared texture cache and the shared sprite-frame cache.
    static void purgeAllGraphicsFromCache();

    /// The frames of NAME + "Animation.plist".
    static void loadAnimSpriteSheetInCache(const std::string& name);
    /// Those frames and the texture NAME + "Animation.png".
    static void removeAnimSpriteSheetFromCache(const std::string& name);

    /// The layer holding the level textures' sprites, or nullptr outside a level.
    nimbrel2d::CCLayer* cachedGameGraphics() const { return cachedGameGraphics_.get(); }

private:
    static void removeSheet(const std::string& sheet);

    platform::Ref<nimbrel2d::CCLayer> cachedGameGraphics_;
};

}  // namespace vantorals
