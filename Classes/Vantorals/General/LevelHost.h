#pragma once

#include <string>

#include "platform/foundation/Geometry.h"

namespace nimbrel2d {
class CCNode;
}

namespace vantorals {

class GameLevel;

/// What the running level needs of the rest of the game: saved progress, sound, the level file and
/// the in-level panels. The application installs one (GameLevel::setHost); tests install their own.
class LevelHost {
public:
    virtual ~LevelHost() = default;

    virtual std::string civilization() const = 0;
    virtual int levelNumber() const = 0;
    /// Builds the level into the layer and its world; false when the level file has no such level.
    virtual bool buildLevel(GameLevel& level) = 0;
    virtual void setLevelIsLoading(bool loading) = 0;
    virtual bool levelGraphicsMustBeRemoved() const = 0;
    virtual void setLevelGraphicsMustBeRemoved(bool remove) = 0;

    virtual void chainWasCut() = 0;
    virtual void wasDroppedCorrectBall() = 0;
    virtual void wasDroppedWrongBall() = 0;
    virtual void levelIsCompleted(const std::string& civilization, int number, int finalScore,
                                  int diamondsCollected) = 0;

    virtual void playSound(const std::string& name) = 0;
    virtual void playMusic(const std::string& file) = 0;
    virtual void addShotACannon() = 0;
    virtual void addShotACrossbow() = 0;
    /// The frames of the sprite sheet named after an animation (Cannon: CannonAnimation).
    virtual void loadAnimSpriteSheetInCache(const std::string& name) = 0;
    virtual void removeAnimSpriteSheetFromCache(const std::string& name) = 0;

    /// The trail behind the finger, added to the level at z 199.
    virtual nimbrel2d::CCNode* makeFingerTrail() = 0;
    virtual void showTrail(nimbrel2d::CCNode* trail, platform::CGPoint from, platform::CGPoint to) = 0;
    /// The in-level panel (time score, diamonds, buttons), added to the level at z 200.
    virtual nimbrel2d::CCNode* makePanelMenu() = 0;
    virtual void setPanelButtonsBlocked(nimbrel2d::CCNode* panel, bool blocked) = 0;
    virtual void diamondCollected(nimbrel2d::CCNode* panel, int count) = 0;
    virtual int timeScore(nimbrel2d::CCNode* panel) const = 0;
    /// The level-complete panel, added to the level at z 300 and then shown.
    virtual nimbrel2d::CCNode* makePanelLevelComplete() = 0;
    /// The pause menu of the level and the skip-level panel, made with the level and added at z 300
    /// while shown.
    virtual nimbrel2d::CCNode* makeGameMenu(const GameLevel& level) = 0;
    virtual nimbrel2d::CCNode* makePanelSkipLevel() = 0;
    /// A panel just added over the level appears; hidePanel before it is removed again.
    virtual void showPanel(nimbrel2d::CCNode* panel) = 0;
    virtual void hidePanel(nimbrel2d::CCNode* panel) = 0;
};

}  // namespace vantorals
