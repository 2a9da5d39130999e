/*
 * Runs one level as a layer. init makes the physics world, asks the host for the level's pieces
 * and panels, and schedules updateBox2DWorld once a frame: it steps the world, applies contact
 * changes, keeps sprites on bodies and chains on joints, then checks for a loss or a win. Finger
 * strokes are tested against the chain joints and cut them. A loss runs the timed mistake overlay
 * and then replaces the scene with a fresh level; a win reports the score and shows the
 * level-complete panel. The running level and the host are file-wide state, and setHost must come
 * before any level's init, since host() asserts.
 */
#include "Classes/Vantorals/General/GameLevel.h"

#include <box2d/b2_distance_joint.h>

#include <cmath>
#include <string_view>

#include "Classes/GLESDebugDraw.h"
#include "Classes/Vantorals/General/Auxiliary/ContactListener.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/Touch.h"
#include "platform/app/TouchSet.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

// The layer is raised by this much on tablets, and getCGPointFromTouches lowers touches by the
// same amount, so both stay in step.
constexpr float kTabletLayerOffset = 50;
// Draw order: the finger trail under the panel menu, and both under the mistake overlay, the menus
// and the panels.
constexpr int kTrailZ = 199, kPanelZ = 200, kOverlayZ = 300;
// Seconds that each overlay fade lasts; it is also the delay before the callback that follows the
// fade.
constexpr float kLevelFade = 0.3f;

// Holds a share of the level while it is the running one: set in init, cleared by
// releaseSharedLevelPointer.
platform::Ref<GameLevel> runningLevel;
// Not owned: installed by setHost and only pointed at.
LevelHost* levelHost = nullptr;

// Balls of this colour are never counted towards the win, and leaving the screen does not lose the
// level for them.
const std::string kGrey = "grey";

}  // namespace

GameLevel::GameLevel() = default;

// GameLevel::node runs init, which makes the new layer the running level.
nimbrel2d::CCScene* GameLevel::scene() {
    nimbrel2d::CCScene* scene = nimbrel2d::CCScene::node();
    scene->addChild(GameLevel::node());
    return scene;
}

GameLevel* GameLevel::sharedLevel() { return runningLevel.get(); }

// Freezes the level and marks it as being left; the scene still holds the layer until the next
// scene replaces it.
void GameLevel::releaseSharedLevelPointer() {
    if (runningLevel) {
        runningLevel->freezeLevel();
        runningLevel->isBeingLeft_ = true;
    }
    runningLevel = nullptr;
}

void GameLevel::setHost(LevelHost* newHost) { levelHost = newHost; }

LevelHost& GameLevel::host() {
    PF_ASSERT(levelHost, "GameLevel: no level host installed");
    return *levelHost;
}

void GameLevel::releaseAnimSpriteSheets(std::initializer_list<std::string_view> sheets) {
    // Does nothing without a host (at quit), or when the graphics are to stay (onMistakeDisAppear
    // clears the flag for a restart).
    if (!levelHost || !levelHost->levelGraphicsMustBeRemoved()) return;
    for (std::string_view sheet : sheets) levelHost->removeAnimSpriteSheetFromCache(std::string(sheet));
}

bool GameLevel::init() {
    if (!CCLayer::init()) return false;
    if (oMacros::isTablet()) setPosition({0, kTabletLayerOffset});
    setIsTouchEnabled(true);

    // Gravity points down the y axis.
    world_ = std::make_unique<GameWorld>(b2Vec2(0, -10));
    world_->world()->SetAllowSleeping(true);
    world_->world()->SetContinuousPhysics(true);
    // The drawer uses a fixed scale on tablets and a content-scaled one elsewhere.
    debugDraw_ = std::make_unique<GLESDebugDraw>(
        oMacros::isTablet() ? 68.26667f : 32 * nimbrel2d::CC_CONTENT_SCALE_FACTOR());
    debugDraw_->SetFlags(GLESDebugDraw::flagsFromEnvironment());
    world_->world()->SetDebugDraw(debugDraw_.get());
    // This is set before buildLevel, so sharedLevel already returns this layer while the level is
    // being built.
    runningLevel = this;

    fingerTrail_ = host().makeFingerTrail();
    if (fingerTrail_) addChild(fingerTrail_.get(), kTrailZ);
    levelCivilization_ = host().civilization();
    levelNumber_ = host().levelNumber();
    platform::logDebug("Level civilization %s", levelCivilization_.c_str());

    bool built = host().buildLevel(*this);
    contactListener_ = std::make_unique<ContactListener>();
    world_->world()->SetContactListener(contactListener_.get());
    // Counted after the build has added the balls: for example, three red balls and one grey give
    // 3, and the level is won when the count reaches 0.
    for (const auto& ball : arrVantorals_) {
        if (ball->color() != kGrey) ++cColorVantorals_;
    }
    diamondsCollected_ = 0;
    panelMenu_ = host().makePanelMenu();
    if (panelMenu_) addChild(panelMenu_.get(), kPanelZ);
    panelSkipLevel_ = host().makePanelSkipLevel();
    gameMenu_ = host().makeGameMenu(*this);

    // Only a built level is stepped. Without the schedule, nothing moves, and the level is never
    // won or lost.
    if (built) {
        schedule(schedule_selector(GameLevel::updateBox2DWorld));
        wasInit_ = true;
    } else {
        // Without its level the layer would count no balls and win at once.
        platform::logMessage("Level %s %d is not in the level file", levelCivilization_.c_str(),
                             levelNumber_);
    }
    auto* director = nimbrel2d::CCDirector::sharedDirector();
    // A new level always starts running, even if the director was left paused.
    if (director->isPaused()) director->resume();
    host().setLevelIsLoading(false);
    // Bonus levels play the Rome music ("RomeMusic.mp3"). Every other civilization plays the track
    // named after it.
    host().playMusic((levelCivilization_ == "Bonus" ? std::string("Rome") : levelCivilization_) +
                     "Music.mp3");
    return true;
}

void GameLevel::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(ScreenName::GameLevel);
}

GameLevel::~GameLevel() {
    platform::logDebug("++++++++++++++++++++++++++>  dealloc GameLevel %s %d", levelCivilization_.c_str(),
                       levelNumber_);
    // References are dropped before the world goes. The world is reset before the debug drawer it
    // points at.
    panelSkipLevel_ = nullptr;
    panelMenu_ = nullptr;
    gameMenu_ = nullptr;
    fingerTrail_ = nullptr;
    arrVantorals_.clear();
    arrAmphoras_.clear();
    specialLevel_ = nullptr;
    world_.reset();
    debugDraw_.reset();
    contactListener_.reset();
    removeAllChildrenWithCleanup(true);
    if (levelHost) {
        if (levelHost->levelGraphicsMustBeRemoved()) platform::logDebug("Level graphics are removed");
        // Removing the graphics is the default again for whichever level is torn down next; only a
        // restart after a mistake turns it off beforehand.
        levelHost->setLevelGraphicsMustBeRemoved(true);
    }
}

void GameLevel::updateBox2DWorld(nimbrel2d::ccTime) {
    // A fixed step per frame, whatever dt is, so a slow frame slows the game down instead of
    // making it jump.
    world_->world()->Step(kPhysicsStep, kPhysicsIterations, kPhysicsIterations);
    // Changes gathered by the listener during Step are applied here, after it: Box2D locks the
    // world while it steps.
    if (contactListener_) contactListener_->applyDeferredChanges();
    world_->world()->ClearForces();
    const float scale = PhysicsScale::spritePointsPerMetre();
    moveBodySprites(scale);
    layChains(scale);
    for (const auto& amphora : arrAmphoras_) {
        if (amphora->body()) amphora->updateBodyInsidePosition();
    }
    // An unbuilt level still moves its bodies but runs no script and no rules. A completed level
    // keeps its physics but is checked no more.
    if (!wasInit_) return;
    if (specialLevel_) specialLevel_->update();
    if (!isLevelComplete_) updateGameChecking();
}

void GameLevel::draw() {
    // The debug drawer uses untextured vertex arrays, so texture and colour state is turned off
    // around it and restored for the rest of the renderer.
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    world_->world()->DebugDraw();
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

namespace {

// A view of a literal: comparing a body's kind with it every frame takes no call to memcmp.
constexpr std::string_view kBallType = "vantoral";

// Whether a coloured ball has left the screen through its sides or bottom: lost to the level.
bool isOutOfBounds(const LevelBall& ball, const b2Body* body) {
    // No upper bound: a ball thrown off the top can fall back. The side and bottom margins are 30
    // points beyond a 600-point-wide field.
    if (!body) return false;
    b2Vec2 p = body->GetPosition();
    float x = p.x * PhysicsScale::kPointsPerMetre, y = p.y * PhysicsScale::kPointsPerMetre;
    // The colour is looked at last: a string comparison, and most balls are in bounds.
    return (x < -30 || x > 630 || y < -30) && ball.color() != kGrey;
}

// A node is moved or turned only where it is not already: each change marks its transform (and a
// batched sprite's quad) for recomputing, which a level at rest would otherwise redo every frame.
// Comparing with the node rather than trusting the body's sleep keeps a sprite that outside code
// moved, or whose sleeping body a script moved, following its body.
void placeNode(nimbrel2d::CCNode* node, platform::CGPoint position) {
    if (node->position() != position) node->setPosition(position);
}

void turnNode(nimbrel2d::CCNode* node, float rotation) {
    if (node->rotation() != rotation) node->setRotation(rotation);
}

}  // namespace

void GameLevel::moveBodySprites(float scale) {
    // next is read first because destroyBody frees the body. Every body is assumed to carry a
    // record made by GameWorld.
    for (b2Body* body = world_->world()->GetBodyList(); body;) {
        b2Body* next = body->GetNext();
        const BodyInfo* info = BodyInfo::of(body);
        if (nimbrel2d::CCNode* sprite = info->sprite) {
            placeNode(sprite, {body->GetPosition().x * scale, body->GetPosition().y * scale});
            if (info->bodyType != kBallType) {
                // Radians to degrees, with the sign flipped because node rotation turns the other
                // way.
                turnNode(sprite, body->GetAngle() * -57.29578f);
            } else if (!body->GetJointList()) {
                // A ball rolls by its speed; at rest it keeps its turn.
                const float roll = 2 * body->GetLinearVelocity().x;
                // For example, a speed of 3 along x adds 6 degrees a frame. A ball on a joint is
                // not turned at all.
                if (roll != 0) sprite->setRotation(sprite->rotation() + roll);
            }
        }
        if (info->mustBeDestroyed) destroyBody(body);
        body = next;
    }
}

void GameLevel::layChains(float scale) {
    for (b2Joint* joint = world_->world()->GetJointList(); joint; joint = joint->GetNext()) {
        // JointInfo::of is called on every joint, so every joint needs a record; joints without a
        // chain node are skipped.
        JointInfo* info = JointInfo::of(joint);
        nimbrel2d::CCNode* chain = info->chainNode;
        if (!chain) continue;
        // A chain lies on a distance joint, whose anchors are its local anchors on its bodies: the
        // same sums GetAnchorA and GetAnchorB do, without their two calls into Box2D per chain.
        const auto* distance = static_cast<const b2DistanceJoint*>(joint);
        b2Vec2 a = joint->GetBodyA()->GetWorldPoint(distance->GetLocalAnchorA());
        b2Vec2 b = joint->GetBodyB()->GetWorldPoint(distance->GetLocalAnchorB());
        ChainLayout& laid = info->chainLayout;
        if (a != laid.from || b != laid.to) {
            // The angle is recomputed only when an anchor has moved. For example, a at (0,0) and b
            // at (1,1) give atan2 of 45°, stored as a rotation of -45.
            laid = {a, b, float(-std::atan2(b.y - a.y, b.x - a.x) * 57.2957795131)};
        }
        // The chain sprite hangs from anchor A and turns towards anchor B.
        placeNode(chain, {a.x * scale, a.y * scale});
        turnNode(chain, laid.rotation);
    }
}

void GameLevel::updateGameChecking() {
    // Indexed rather than over a copy: a ball that lands leaves the array, and the next takes its
    // index.
    for (std::size_t i = 0; i < arrVantorals_.size();) {
        LevelBall* ball = arrVantorals_[i].get();
        const b2Body* body = ball->body();
        LevelAmphora* hit = amphoraTouching(body);
        // The wrong amphora is checked first: one mismatch loses the level, even if other balls
        // have landed this frame.
        if (hit && ball->color() != hit->color()) {
            platform::logDebug("FAIL Ball in the amphora");
            host().wasDroppedWrongBall();
            freezeLevel();
            showMistake();
            return;
        }
        if (hit) {
            const platform::Ref<LevelBall> landing(ball);  // alive through its landing
            landBall(ball);
            // i is not advanced, because landBall has erased this ball and the next ball now sits
            // at index i.
            continue;
        }
        if (isOutOfBounds(*ball, body)) {
            freezeLevel();
            showMistake();
            // Returning stops the checks, so a lost level cannot also be won in the same frame.
            return;
        }
        ++i;
    }
    // A built level with no coloured balls has a count of 0 from the start, and so is won in its
    // first checked frame.
    if (cColorVantorals_ == 0) {
        platform::logDebug("Level complete");
        freezeLevel();
        isLevelComplete_ = true;
        showPanelLevelCompleted();
    }
}

LevelAmphora* GameLevel::amphoraTouching(const b2Body* body) const {
    // A ball touching nothing is in no amphora: no amphora need be asked.
    if (!body || !body->GetContactList()) return nullptr;
    // A ball touching two amphoras lands in the first.
    for (const auto& amphora : arrAmphoras_) {
        if (oBox2dUtilities::checkHitBody1(body, amphora->bodyInside())) return amphora.get();
    }
    return nullptr;
}

void GameLevel::landBall(LevelBall* ball) {
    platform::logDebug("Right Ball in the amphora");
    // The body is only marked here; the next frame's moveBodySprites destroys it along with its
    // sprite.
    BodyInfo::of(ball->body())->mustBeDestroyed = true;
    // Grey balls were never counted, so they never bring the level nearer its end.
    if (ball->color() != kGrey) --cColorVantorals_;
    // This drops the array's reference; the caller's Ref keeps the ball alive until it returns.
    std::erase_if(arrVantorals_, [ball](const auto& held) { return held.get() == ball; });
    // The last ball plays no landing sound, because the win follows straight away.
    if (cColorVantorals_ > 0) host().playSound("BallInAmphora");
    host().wasDroppedCorrectBall();
}

void GameLevel::ccTouchesBegan(const platform::TouchSet& touches, platform::Event*) {
    fingerDownAt(getCGPointFromTouches(touches));
}

void GameLevel::ccTouchesMoved(const platform::TouchSet& touches, platform::Event*) {
    fingerMovedTo(getCGPointFromTouches(touches));
}

int GameLevel::implementedTouchesMethods() const {
    // Touch ends are not handled: each new touch resets prevPoint_ through fingerDownAt.
    return nimbrel2d::kCCTouchBeganBit | nimbrel2d::kCCTouchMovedBit;
}

platform::CGPoint GameLevel::getCGPointFromTouches(const platform::TouchSet& touches) const {
    auto* director = nimbrel2d::CCDirector::sharedDirector();
    // Only one touch of the set is used, whichever anyObject returns.
    platform::CGPoint point =
        director->convertToGL(touches.anyObject()->locationInView(director->openGLView()));
    // The tablet's layer sits 50 points up.
    if (oMacros::isTablet()) point.y -= kTabletLayerOffset;
    return point;
}

void GameLevel::fingerDownAt(platform::CGPoint point) {
    prevPoint_ = point;
    // The chain lines are recorded now, so the first move can be tested in the chains' moving
    // frame.
    rememberChainLines();
}

void GameLevel::fingerMovedTo(platform::CGPoint point) {
    // A paused director (the game menu) or a level being left takes no strokes. A frozen level
    // still does, since freezeLevel stops only the step.
    if (isBeingLeft_ || nimbrel2d::CCDirector::sharedDirector()->isPaused()) return;
    if (fingerTrail_) host().showTrail(fingerTrail_.get(), prevPoint_, point);
    for (b2Joint* joint = world_->world()->GetJointList(); joint;) {
        // next is read first because cutting destroys the joint.
        b2Joint* next = joint->GetNext();
        if (joint->GetType() == e_distanceJoint && !JointInfo::of(joint)->cutProhibition) {
            // A swinging chain can move against the finger far enough within a frame to jump over
            // its last point: the stroke is tested in the chain's moving frame too.
            const auto then = chainLinesAtPrevPoint_.find(joint);
            // A joint with no recorded line (made since the last record) is tested only against
            // the stroke as it stands.
            const bool crossed =
                then == chainLinesAtPrevPoint_.end()
                    ? oBox2dUtilities::checkCollisionJointAndSegment(joint, prevPoint_, point)
                    : oBox2dUtilities::checkCollisionMovingJointAndSegment(joint, then->second, prevPoint_,
                                                                           point);
            if (crossed) cutTheChainByJoint(joint);
        }
        joint = next;
    }
    prevPoint_ = point;
    // Recorded after the cuts, so the joints just destroyed are no longer in the map.
    rememberChainLines();
}

void GameLevel::rememberChainLines() {
    chainLinesAtPrevPoint_.clear();
    // Every distance joint is recorded, including chains that may not be cut.
    for (const b2Joint* joint = world_->world()->GetJointList(); joint; joint = joint->GetNext())
        if (joint->GetType() == e_distanceJoint)
            chainLinesAtPrevPoint_[joint] = oBox2dUtilities::jointLine(joint);
}

void GameLevel::cutTheChainByJoint(b2Joint* joint) {
    platform::logDebug("---> chain cut");
    host().playSound("Cut");
    // Launching may not destroy the joint, but keep the target alive through its call anyway.
    platform::Ref<platform::Object> target = JointInfo::of(joint)->launchTarget;
    // The target is launched before the joint is destroyed, and it is launched only if it is a
    // LaunchedByCut.
    if (auto* launched = dynamic_cast<LaunchedByCut*>(target.get())) launched->launch();
    world_->destroyJoint(joint);  // removes the chain sprite with the record
    host().chainWasCut();
}

void GameLevel::destroyBody(b2Body* body) {
    BodyInfo* info = BodyInfo::of(body);
    // The sprite is taken to be a child of this layer. It is cleared in the record before the
    // world frees the body and the record.
    if (info->sprite) {
        removeChild(info->sprite, true);
        info->sprite = nullptr;
    }
    world_->destroyBody(body);
}

// The array takes its own share of the ball; adding the same ball twice would hold it twice.
void GameLevel::addVantoralInArray(LevelBall* ball) { arrVantorals_.emplace_back(ball); }

void GameLevel::addAmphoraInArray(LevelAmphora* amphora) { arrAmphoras_.emplace_back(amphora); }

// A null script clears it. setLevel comes before initLevel, so the script already knows its level
// while it sets up.
void GameLevel::setSpecialLevel(LevelScript* script) {
    specialLevel_ = script;
    if (!specialLevel_) return;
    specialLevel_->setLevel(this);
    specialLevel_->initLevel();
}

void GameLevel::diamondWasCollected() {
    host().playSound("Diamond");
    ++diamondsCollected_;
    // The panel is given the new total, not an increment.
    if (panelMenu_) host().diamondCollected(panelMenu_.get(), diamondsCollected_);
}

// Without a panel menu, the time adds nothing to the score.
int GameLevel::timeScore() const { return panelMenu_ ? host().timeScore(panelMenu_.get()) : 0; }

// Stops only the frame's step; scheduled overlay callbacks and touches carry on.
void GameLevel::freezeLevel() { unschedule(schedule_selector(GameLevel::updateBox2DWorld)); }

namespace {

// Logs a missing picture and passes the pointer on unchanged; callers skip nulls.
nimbrel2d::CCSprite* overlaySprite(nimbrel2d::CCSprite* sprite, const char* name) {
    if (!sprite) platform::logMessage("No picture \"%s\" for the mistake overlay", name);
    return sprite;
}

// The overlay's pictures fade; the sequence itself runs on the level, so it goes on without them.
template <class Fade>
void fadeOverlay(nimbrel2d::CCNode* level, std::initializer_list<nimbrel2d::CCSprite*> sprites,
                 nimbrel2d::SEL_CallFunc then) {
    for (nimbrel2d::CCSprite* sprite : sprites) {
        if (sprite) sprite->runAction(Fade::actionWithDuration(kLevelFade));
    }
    // The callback fires after kLevelFade even when every sprite is missing.
    level->runAction(nimbrel2d::CCSequence::actions(nimbrel2d::CCDelayTime::actionWithDuration(kLevelFade),
                                                    nimbrel2d::CCCallFunc::actionWithTarget(level, then)));
}

}  // namespace

// The sequence runs: fade in (0.3 s), onMistakeAppear, a wait of 0.6 s, resetLevelAfterMistake,
// fade out (0.3 s), onMistakeDisAppear, a wait of 0.01 s, reloadLevel and resetLevel. That is a
// new scene about 1.2 s after the mistake.
void GameLevel::showMistake() {
    host().playSound("Mistake");
    if (panelMenu_) host().setPanelButtonsBlocked(panelMenu_.get(), true);
    platform::CGSize size = nimbrel2d::CCDirector::sharedDirector()->winSize();
    platform::CGPoint centre{size.width / 2,
                             size.height / 2 - oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(0, 50)};
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    // The frame is looked up first, so a missing frame yields null instead of a sprite made from
    // nothing.
    mistakeImage_ = overlaySprite(frames->spriteFrameByName("PanelMistake.png")
                                      ? frames->createSpriteWithFrameName("PanelMistake.png")
                                      : nullptr,
                                  "PanelMistake.png");
    darknessBackground_ = overlaySprite(nimbrel2d::CCSprite::spriteWithFile("DarknessBackground.png"),
                                        "DarknessBackground.png");
    if (darknessBackground_) {
        platform::CGSize own = darknessBackground_->contentSize();
        // Stretched over the whole window. A picture with no size keeps a scale of 1.
        darknessBackground_->setScaleX(own.width > 0 ? size.width / own.width : 1);
        darknessBackground_->setScaleY(own.height > 0 ? size.height / own.height : 1);
    }
    for (nimbrel2d::CCSprite* sprite : {darknessBackground_, mistakeImage_}) {
        if (!sprite) continue;
        sprite->setPosition(centre);
        sprite->setOpacity(0);
        addChild(sprite, kOverlayZ);
    }
    fadeOverlay<nimbrel2d::CCFadeIn>(this, {mistakeImage_, darknessBackground_},
                                     callfunc_selector(GameLevel::onMistakeAppear));
}

// The interval is 0.6 s; the callee unschedules itself, so it runs only once.
void GameLevel::onMistakeAppear() { schedule(schedule_selector(GameLevel::resetLevelAfterMistake), 0.6f); }

void GameLevel::resetLevelAfterMistake(nimbrel2d::ccTime) {
    unschedule(schedule_selector(GameLevel::resetLevelAfterMistake));
    fadeOverlay<nimbrel2d::CCFadeOut>(this, {mistakeImage_, darknessBackground_},
                                      callfunc_selector(GameLevel::onMistakeDisAppear));
}

void GameLevel::onMistakeDisAppear() {
    // The restart keeps the level's animation sheets.
    host().setLevelGraphicsMustBeRemoved(false);
    // The reload happens in a later scheduled call, not inside the fade's callback.
    schedule(schedule_selector(GameLevel::reloadLevel), 0.01f);
}

void GameLevel::reloadLevel(nimbrel2d::ccTime) {
    unschedule(schedule_selector(GameLevel::reloadLevel));
    resetLevel();
}

void GameLevel::resetLevel() {
    // The check stops a second scene switch once this level has been let go of.
    if (isBeingLeft_) return;  // another switch already took the player elsewhere
    // Released before scene(), so the new level's init makes itself the running level, while this
    // one is frozen and marked as being left.
    releaseSharedLevelPointer();
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(scene());
}

void GameLevel::showPanelLevelCompleted() {
    if (isBeingLeft_) return;
    // For example, a time score of 2500 and 2 diamonds give 4500.
    int finalScore = timeScore() + diamondsCollected_ * 1000;
    // The result is reported even if the host makes no panel.
    host().levelIsCompleted(levelCivilization_, levelNumber_, finalScore, diamondsCollected_);
    platform::logDebug("Level completed: %s %d", levelCivilization_.c_str(), levelNumber_);
    if (panelMenu_) host().setPanelButtonsBlocked(panelMenu_.get(), true);
    platform::Ref<nimbrel2d::CCNode> panel = host().makePanelLevelComplete();
    if (!panel) return;
    addChild(panel.get(), kOverlayZ);
    host().showPanel(panel.get());
}

void GameLevel::showGameMenu() {
    // The parent check keeps the menu from being added twice.
    if (!gameMenu_ || gameMenu_->parent()) return;
    addChild(gameMenu_.get(), kOverlayZ);
    nimbrel2d::CCDirector::sharedDirector()->pause();
}

void GameLevel::hideGameMenu() {
    if (!gameMenu_ || gameMenu_->parent() != this) return;
    // Cleanup is off, and the Ref keeps the menu alive, so it can be shown again.
    removeChild(gameMenu_.get(), false);
    if (panelMenu_) host().setPanelButtonsBlocked(panelMenu_.get(), false);
    nimbrel2d::CCDirector::sharedDirector()->resume();
}

void GameLevel::showPanelSkipLevel() {
    // The parent check keeps the panel from being added twice; the host then runs the panel's own
    // show.
    if (!panelSkipLevel_ || panelSkipLevel_->parent()) return;
    addChild(panelSkipLevel_.get(), kOverlayZ);
    if (panelMenu_) host().setPanelButtonsBlocked(panelMenu_.get(), true);
    host().showPanel(panelSkipLevel_.get());
}

void GameLevel::hidePanelSkipLevel(bool) {
    if (!panelSkipLevel_ || panelSkipLevel_->parent() != this) return;
    // Removed without cleanup, so the same panel can be offered again later.
    removeChild(panelSkipLevel_.get(), false);
    if (panelMenu_) host().setPanelButtonsBlocked(panelMenu_.get(), false);
    host().hidePanel(panelSkipLevel_.get());
}

void GameLevel::setIsLevelComplete(bool complete) {
    // Setting it to true also stops updateGameChecking but leaves the world stepping; the panel
    // comes from showPanelLevelCompleted.
    isLevelComplete_ = complete;
    if (complete) showPanelLevelCompleted();
}

}  // namespace vantorals
