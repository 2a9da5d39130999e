#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Classes/Vantorals/General/GameWorld.h"
#include "Classes/Vantorals/General/LevelPieces.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {
class CCScene;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

class ContactListener;
class GLESDebugDraw;
class LevelHost;

/// The layer of a running level: its physics world stepped at a fixed rate, sprites kept on their
/// bodies and chains on their joints, chains cut by the finger, the win and loss rules, and the
/// mistake and level-complete sequences. One exists at a time (sharedLevel).
class GameLevel : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(GameLevel, node);
    /// Each frame steps the world by this much, whatever time passed, with these solver iterations.
    static constexpr float kPhysicsStep = 1.0f / 55;
    static constexpr int kPhysicsIterations = 10;

    GameLevel();
    /// A new scene holding one new level.
    static nimbrel2d::CCScene* scene();
    static GameLevel* sharedLevel();
    /// Lets go of the running level, freezing it first: a level being left keeps its scene until
    /// the next one replaces it, and must neither step, be won, cut chains nor score meanwhile.
    static void releaseSharedLevelPointer();
    /// The game's services every level uses; installed once at start-up.
    static void setHost(LevelHost* host);
    /// The installed services (asserts that there are some).
    static LevelHost& host();
    /// Drops the named animation sheets from the cache when the level's graphics are to go. For
    /// the destructors of what a level holds: those may run after the host is gone (at quit, when
    /// the last scene is released), and then there is nothing left to drop them from.
    static void releaseAnimSpriteSheets(std::initializer_list<std::string_view> sheets);

    bool init() override;
    /// Announces the level as the running screen: from now on it takes touches.
    void onEnterTransitionDidFinish() override;
    /// The world's debug data, drawn only when the drawer has flags (see GLESDebugDraw).
    void draw() override;

    /// The frame's step: world, bodies, chains, amphoras, script, win and loss.
    void updateBox2DWorld(nimbrel2d::ccTime dt);
    void updateGameChecking();

    void ccTouchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    void ccTouchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    int implementedTouchesMethods() const override;
    /// The finger went down or moved to the point, in layer coordinates.
    void fingerDownAt(platform::CGPoint point);
    void fingerMovedTo(platform::CGPoint point);
    /// One touch of the set in layer coordinates.
    platform::CGPoint getCGPointFromTouches(const platform::TouchSet& touches) const;

    void cutTheChainByJoint(b2Joint* joint);
    void destroyBody(b2Body* body);

    void addVantoralInArray(LevelBall* ball);
    /// The balls not yet landed in an amphora.
    const std::vector<platform::Ref<LevelBall>>& vantorals() const { return arrVantorals_; }
    void addAmphoraInArray(LevelAmphora* amphora);
    void setSpecialLevel(LevelScript* script);
    void diamondWasCollected();
    int timeScore() const;

    void freezeLevel();
    void showMistake();
    void onMistakeAppear();
    void resetLevelAfterMistake(nimbrel2d::ccTime dt);
    void onMistakeDisAppear();
    void reloadLevel(nimbrel2d::ccTime dt);
    void resetLevel();
    void showPanelLevelCompleted();
    void setIsLevelComplete(bool complete);
    /// The pause menu over the level, the game paused; hiding it unblocks the panel's buttons and
    /// lets the game run again.
    void showGameMenu();
    void hideGameMenu();
    /// The skip-level offer over the level, the panel's buttons blocked; hiding it unblocks them.
    /// `updateSkipButtonImage` is passed on by the offer and changes nothing.
    void showPanelSkipLevel();
    void hidePanelSkipLevel(bool updateSkipButtonImage);

    b2World* world() const { return world_->world(); }
    GLESDebugDraw& debugDraw() const { return *debugDraw_; }
    GameWorld& gameWorld() const { return *world_; }
    int levelNumber() const { return levelNumber_; }
    int cColorVantorals() const { return cColorVantorals_; }
    int diamondsCollected() const { return diamondsCollected_; }
    const std::string& levelCivilization() const { return levelCivilization_; }
    void setLevelCivilization(const std::string& civilization) { levelCivilization_ = civilization; }
    LevelScript* specialLevel() const { return specialLevel_.get(); }
    bool isLevelComplete() const { return isLevelComplete_; }
    /// True once the level was let go of (releaseSharedLevelPointer).
    bool isBeingLeft() const { return isBeingLeft_; }

protected:
    ~GameLevel() override;

private:
    /// The first amphora whose sensor the ball's body touches, if any.
    LevelAmphora* amphoraTouching(const b2Body* ball) const;
    void landBall(LevelBall* ball);
    /// Scale: sprite points per metre, looked up once a frame for both.
    void moveBodySprites(float scale);
    void layChains(float scale);

    std::unique_ptr<GLESDebugDraw> debugDraw_;  // outlives the world that points at it
    std::unique_ptr<GameWorld> world_;
    std::unique_ptr<ContactListener> contactListener_;
    std::vector<platform::Ref<LevelBall>> arrVantorals_;
    std::vector<platform::Ref<LevelAmphora>> arrAmphoras_;
    platform::Ref<LevelScript> specialLevel_;
    platform::Ref<nimbrel2d::CCNode> fingerTrail_;
    platform::Ref<nimbrel2d::CCNode> panelMenu_;
    platform::Ref<nimbrel2d::CCNode> panelSkipLevel_;
    platform::Ref<nimbrel2d::CCNode> gameMenu_;
    bool wasInit_ = false;
    bool isLevelComplete_ = false;
    bool isBeingLeft_ = false;
    int cColorVantorals_ = 0;
    int diamondsCollected_ = 0;
    std::string levelCivilization_;
    int levelNumber_ = 0;
    nimbrel2d::CCSprite* mistakeImage_ = nullptr;
    nimbrel2d::CCSprite* darknessBackground_ = nullptr;
    platform::CGPoint prevPoint_;
    /// Each chain's line as it stood when the finger was at prevPoint_.
    std::unordered_map<const b2Joint*, oBox2dUtilities::JointLine> chainLinesAtPrevPoint_;
    void rememberChainLines();
};

}  // namespace vantorals
