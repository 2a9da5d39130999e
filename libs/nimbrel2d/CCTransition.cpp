/*
 * Runs the scene transitions. Each is a temporary scene that the director runs in place of the
 * current one. Entering it turns touch dispatch off, enters the incoming scene, and starts actions
 * on the incoming scene and on the outgoing one, which is the director's running scene at
 * initialisation and may be absent. The last step of every animation calls finish(), which resets
 * both scenes and schedules setNewScene. setNewScene makes the director replace the transition
 * with the incoming scene and turns touches back on. draw visits both scenes itself in the order
 * that sceneOrder set, and subclasses only arrange starting poses and actions in onEnter.
 */
#include "libs/nimbrel2d/CCTransition.h"

#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionCamera.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionEase.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCActionRotate.h"
#include "libs/nimbrel2d/CCActionScale.h"
#include "libs/nimbrel2d/CCActionVisibility.h"
#include "libs/nimbrel2d/CCCamera.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {

CGSize winSize() { return CCDirector::sharedDirector()->winSize(); }

void setDispatchEvents(bool dispatch) { CCTouchDispatcher::sharedDispatcher()->setDispatchEvents(dispatch); }

/// Puts a scene back where a scene rests: the transition may have moved, scaled, turned it.
void resetScene(CCScene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(CGPointZero);
    scene->setScale(1.0f);
    scene->setRotation(0);
    // Restoring the camera undoes the turning that the flips' orbit-camera actions leave on it.
    scene->camera()->restore();
}

}  // namespace

// The base

bool CCTransitionScene::initWithDuration(ccTime duration, CCScene* scene) {
    PF_ASSERT(scene != nullptr, "Argument scene must be non-nil");
    if (!CCScene::init()) return false;
    duration_ = duration;
    inScene_ = scene;
    // There may be no running scene (e.g. the very first scene), which is why every use of
    // outScene_ checks it first.
    outScene_ = CCDirector::sharedDirector()->runningScene();
    PF_ASSERT(inScene_ != outScene_, "Incoming scene must be different from the outgoing scene");
    // sceneOrder is called from the initialiser rather than the constructor, so a subclass
    // override such as the slide-ins' takes effect.
    sceneOrder();
    return true;
}

void CCTransitionScene::sceneOrder() { inSceneOnTop_ = true; }

void CCTransitionScene::draw() {
    // The scene visited first lies underneath. When inSceneOnTop_ is true, the outgoing scene is
    // drawn first and the incoming scene over it.
    CCScene* first = inSceneOnTop_ ? outScene_.get() : inScene_.get();
    CCScene* last = inSceneOnTop_ ? inScene_.get() : outScene_.get();
    if (first) first->visit();
    if (last) last->visit();
}

void CCTransitionScene::onEnter() {
    CCScene::onEnter();
    // Only while the transition runs: one that is made and never shown must not leave touches off.
    setDispatchEvents(false);
    inScene_->onEnter();
}

void CCTransitionScene::onExit() {
    CCScene::onExit();
    // Also when the transition is dropped before its hand-over.
    setDispatchEvents(true);
    // The outgoing scene exits only here, as the transition leaves. The incoming scene, entered in
    // onEnter, is told its transition is over.
    if (outScene_) outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void CCTransitionScene::cleanup() {
    CCScene::cleanup();
    // sendCleanupToScene_ is the director's setting, copied in setNewScene at the hand-over.
    if (sendCleanupToScene_ && outScene_) outScene_->cleanup();
}

void CCTransitionScene::finish() {
    resetScene(inScene_.get(), true);
    if (outScene_) resetScene(outScene_.get(), false);
    // The delay of 0 runs the hand-over on a later scheduler tick, outside the action step that
    // called finish.
    schedule(schedule_selector(CCTransitionScene::setNewScene), 0);
}

void CCTransitionScene::hideOutShowIn() {
    inScene_->setVisible(true);
    if (outScene_) outScene_->setVisible(false);
}

void CCTransitionScene::setNewScene(ccTime) {
    // Unscheduling first makes the hand-over run once.
    unschedule(schedule_selector(CCTransitionScene::setNewScene));
    CCDirector* director = CCDirector::sharedDirector();
    sendCleanupToScene_ = director->sendCleanupToScene();
    director->replaceScene(inScene_.get());
    setDispatchEvents(true);
    // A pushed outgoing scene comes back visible when the new one is popped.
    if (outScene_) outScene_->setVisible(true);
}

CCActionInterval* CCTransitionScene::thenFinish(CCActionInterval* action) {
    return CCSequence::actions(
        action, CCCallFunc::actionWithTarget(this, callfunc_selector(CCTransitionScene::finish), "finish"));
}

void CCTransitionScene::runOnOutScene(CCActionInterval* actionThenFinish) {
    if (outScene_) {
        // The action passed in ends with finish, so the transition ends when the outgoing scene's
        // movement ends.
        outScene_->runAction(actionThenFinish);
    } else {
        // Nothing goes out, yet the transition must still end when its time is up.
        runAction(thenFinish(CCDelayTime::actionWithDuration(actionThenFinish->duration())));
    }
}

// Oriented

CCTransitionSceneOriented* CCTransitionSceneOriented::transitionWithDuration(ccTime duration, CCScene* scene,
                                                                             int orientation) {
    return autoreleasedTransition<CCTransitionSceneOriented>(duration, scene, orientation);
}

bool CCTransitionSceneOriented::initWithDuration(ccTime duration, CCScene* scene, int orientation) {
    if (!CCTransitionScene::initWithDuration(duration, scene)) return false;
    orientation_ = orientation;
    return true;
}

// Roto-zoom and jump-zoom

void CCTransitionRotoZoom::onEnter() {
    CCTransitionScene::onEnter();
    // The incoming scene starts almost invisibly small, centred so that it scales and turns about
    // its middle.
    inScene_->setScale(0.001f);
    inScene_->setAnchorPoint({0.5f, 0.5f});
    const ccTime half = duration_ / 2;
    // With a duration of 2, the outgoing scene shrinks by 0.001 while spinning 720° over 1 s, then
    // waits 1 s. Reversed for the incoming scene, it waits 1 s, then grows back from 0.001 to 1
    // while spinning back.
    CCSequence* away = CCSequence::actions(CCSpawn::actions(CCScaleBy::actionWithDuration(half, 0.001f),
                                                            CCRotateBy::actionWithDuration(half, 720)),
                                           CCDelayTime::actionWithDuration(half));
    if (outScene_) {
        outScene_->setScale(1.0f);
        outScene_->setAnchorPoint({0.5f, 0.5f});
        outScene_->runAction(away);
    }
    inScene_->runAction(thenFinish(away->reverse()));
}

void CCTransitionJumpZoom::onEnter() {
    CCTransitionScene::onEnter();
    const CGSize size = winSize();
    inScene_->setScale(0.5f);
    // The incoming scene starts one screen to the right at half scale, and the jump by -width
    // brings it to x 0.
    inScene_->setPosition({size.width, 0});
    inScene_->setAnchorPoint({0.5f, 0.5f});
    const ccTime quarter = duration_ / 4;
    // Each jump runs a quarter of the duration, is a quarter of the screen width high and makes 2
    // hops. With a duration of 2, the outgoing scene shrinks in 0.5 s and jumps out in 0.5 s. The
    // incoming scene waits 1 s, jumps in over 0.5 s and grows over the last 0.5 s.
    CCJumpBy* jump = CCJumpBy::actionWithDuration(quarter, {-size.width, 0}, size.width / 4, 2);
    if (outScene_) {
        outScene_->setAnchorPoint({0.5f, 0.5f});
        outScene_->runAction(CCSequence::actions(CCScaleTo::actionWithDuration(quarter, 0.5f), jump));
    }
    // Each scene jumps with its own action: one action runs one target at a time.
    CCJumpBy* jumpIn = platform::autoreleased(jump->copy());
    inScene_->runAction(thenFinish(
        CCSequence::actions(CCDelayTime::actionWithDuration(duration_ / 2),
                            CCSequence::actions(jumpIn, CCScaleTo::actionWithDuration(quarter, 1.0f)))));
}

// Move-in

void CCTransitionMoveInL::onEnter() {
    CCTransitionScene::onEnter();
    initScenes();
    // Only the incoming scene moves. The outgoing scene stays put under it until the eased move
    // ends and calls finish.
    inScene_->runAction(thenFinish(easeActionWithAction(action())));
}

CCActionInterval* CCTransitionMoveInL::easeActionWithAction(CCActionInterval* action) {
    return CCEaseOut::actionWithAction(action, 2.0f);
}

// On a 480-wide screen the incoming scene starts at x -480 and moves to 0.
void CCTransitionMoveInL::initScenes() { inScene_->setPosition({-winSize().width, 0}); }

CCActionInterval* CCTransitionMoveInL::action() {
    return CCMoveTo::actionWithDuration(duration_, CGPointZero);
}

void CCTransitionMoveInR::initScenes() { inScene_->setPosition({winSize().width, 0}); }

void CCTransitionMoveInT::initScenes() { inScene_->setPosition({0, winSize().height}); }

void CCTransitionMoveInB::initScenes() { inScene_->setPosition({0, -winSize().height}); }

// Slide-in

void CCTransitionSlideInL::onEnter() {
    CCTransitionScene::onEnter();
    initScenes();
    inScene_->runAction(easeActionWithAction(action()));
    runOnOutScene(thenFinish(easeActionWithAction(action())));
}

CCActionInterval* CCTransitionSlideInL::easeActionWithAction(CCActionInterval* action) {
    return CCEaseOut::actionWithAction(action, 2.0f);
}

CGSize CCTransitionSlideInL::slide() const {
    const CGSize size = winSize();
    // On a 480×320 screen this is 479.5×319.5.
    return {size.width - 0.5f, size.height - 0.5f};
}

// The left and top slides draw the outgoing scene on top, and the right and bottom slides draw the
// incoming one on top.
void CCTransitionSlideInL::sceneOrder() { inSceneOnTop_ = false; }
// The incoming scene starts at x -479.5 and reaches 0, while the outgoing scene goes from 0 to
// 479.5.
void CCTransitionSlideInL::initScenes() { inScene_->setPosition({-slide().width, 0}); }
CCActionInterval* CCTransitionSlideInL::action() {
    return CCMoveBy::actionWithDuration(duration_, {slide().width, 0});
}

void CCTransitionSlideInR::sceneOrder() { inSceneOnTop_ = true; }
void CCTransitionSlideInR::initScenes() { inScene_->setPosition({slide().width, 0}); }
CCActionInterval* CCTransitionSlideInR::action() {
    return CCMoveBy::actionWithDuration(duration_, {-slide().width, 0});
}

void CCTransitionSlideInT::sceneOrder() { inSceneOnTop_ = false; }
void CCTransitionSlideInT::initScenes() { inScene_->setPosition({0, slide().height}); }
CCActionInterval* CCTransitionSlideInT::action() {
    return CCMoveBy::actionWithDuration(duration_, {0, -slide().height});
}

void CCTransitionSlideInB::sceneOrder() { inSceneOnTop_ = true; }
void CCTransitionSlideInB::initScenes() { inScene_->setPosition({0, -slide().height}); }
CCActionInterval* CCTransitionSlideInB::action() {
    return CCMoveBy::actionWithDuration(duration_, {0, slide().height});
}

// Shrink-grow

void CCTransitionShrinkGrow::onEnter() {
    CCTransitionScene::onEnter();
    inScene_->setScale(0.001f);
    // Each scene scales about its anchor: the incoming scene about the point two thirds across,
    // the outgoing one about the point one third across.
    inScene_->setAnchorPoint({2 / 3.0f, 0.5f});
    if (outScene_) {
        outScene_->setScale(1.0f);
        outScene_->setAnchorPoint({1 / 3.0f, 0.5f});
    }
    // The outgoing scene shrinks to 0.01 and its action carries finish. The incoming scene grows
    // from 0.001 to 1 over the same duration.
    runOnOutScene(thenFinish(easeActionWithAction(CCScaleTo::actionWithDuration(duration_, 0.01f))));
    inScene_->runAction(easeActionWithAction(CCScaleTo::actionWithDuration(duration_, 1.0f)));
}

CCActionInterval* CCTransitionShrinkGrow::easeActionWithAction(CCActionInterval* action) {
    return CCEaseOut::actionWithAction(action, 2.0f);
}

// Flips

void CCTransitionFlip::onEnter() {
    CCTransitionScene::onEnter();
    inScene_->setVisible(false);
    // In the positive orientation the outgoing scene turns around z from 0 to 90 and the incoming
    // one from 270 to 360. Otherwise they turn 0 to -90 and 90 to 0.
    const bool positive = orientation_ == positiveOrientation();
    const float inAngleZ = positive ? 270 : 90;
    const float deltaZ = positive ? 90 : -90;
    const ccTime half = duration_ / 2;
    const CCFlipAngles x = angles();
    auto orbit = [&](float angleZ, float angleX) -> CCActionInterval* {
        // The arguments are radius 1, radius change 0, start and change of the z angle, then start
        // and change (0) of the x angle, all over half the duration.
        return CCOrbitCamera::actionWithDuration(half, 1, 0, angleZ, deltaZ, angleX, 0);
    };
    CCActionInterval* turnIn = orbit(inAngleZ, x.angleXIn);
    CCActionInterval* turnOut = orbit(0, x.angleXOut);
    CCActionInterval* in = nullptr;
    CCActionInterval* out = nullptr;
    // Zoom-flips start the incoming scene at half scale and grow it to 1 while it turns in, while
    // the outgoing scene shrinks to half as it turns away.
    if (zooms()) {
        in = CCSpawn::actions(turnIn, CCScaleTo::actionWithDuration(half, 1.0f), CCShow::action());
        out = CCSpawn::actions(turnOut, CCScaleTo::actionWithDuration(half, 0.5f));
        inScene_->setScale(0.5f);
    } else {
        in = CCSequence::actions(CCShow::action(), turnIn);
        out = turnOut;
    }
    // The incoming scene stays hidden through the first half, is shown by CCShow and turns in,
    // then finish runs at the full duration.
    inScene_->runAction(thenFinish(CCSequence::actions(CCDelayTime::actionWithDuration(half), in)));
    if (outScene_) {
        // The outgoing scene turns edge-on, is hidden and then waits the second half, so its
        // sequence also lasts the full duration.
        outScene_->runAction(
            CCSequence::actions(out, CCHide::action(), CCDelayTime::actionWithDuration(half)));
    }
}

// Fade

CCTransitionFade* CCTransitionFade::transitionWithDuration(ccTime duration, CCScene* scene, ccColor3B color) {
    return autoreleasedTransition<CCTransitionFade>(duration, scene, color);
}

bool CCTransitionFade::initWithDuration(ccTime duration, CCScene* scene) {
    return initWithDuration(duration, scene, ccBLACK);
}

bool CCTransitionFade::initWithDuration(ccTime duration, CCScene* scene, ccColor3B color) {
    if (!CCTransitionScene::initWithDuration(duration, scene)) return false;
    // The alpha starts at 0, and the fade actions drive the layer's opacity from there.
    color_ = {color.r, color.g, color.b, 0};
    return true;
}

void CCTransitionFade::onEnter() {
    CCTransitionScene::onEnter();
    CCLayerColor* layer = CCLayerColor::layerWithColor(color_);
    inScene_->setVisible(false);
    addChild(layer, 2, kSceneFade);
    const ccTime half = duration_ / 2;
    // With a duration of 1, the colour covers everything by 0.5 s. At that moment hideOutShowIn
    // swaps the scenes behind it, the colour clears by 1 s, and then finish runs.
    layer->runAction(CCSequence::actions(
        CCFadeIn::actionWithDuration(half),
        CCCallFunc::actionWithTarget(this, callfunc_selector(CCTransitionScene::hideOutShowIn),
                                     "hideOutShowIn"),
        CCFadeOut::actionWithDuration(half),
        CCCallFunc::actionWithTarget(this, callfunc_selector(CCTransitionScene::finish), "finish")));
}

void CCTransitionFade::onExit() {
    CCTransitionScene::onExit();
    // The fade layer is taken off by its tag without being cleaned up.
    removeChildByTag(kSceneFade, false);
}

}  // namespace nimbrel2d
