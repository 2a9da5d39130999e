/*
 * A creature node plays its idle and burst animations on one sprite, each run once and followed by
 * onIdleAnimEnd, which counts idle runs in idleCounter_ and picks what plays next. initWithLook
 * must run before anything else: it loads the sheet, makes the sprite from frame 1 and starts the
 * first idle run.
 */
#include "Classes/Vantorals/Animations/IdleAndBurstAnim.h"

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionInterval.h"

namespace vantorals {

namespace {

constexpr int kIdleRuns = 3;

}  // namespace

bool IdleAndBurstAnim::initWithLook(const Look& look) {
    if (!CCNode::init()) return false;
    sheet_ = look.sheet;
    GameMechanics::loadAnimSpriteSheetInCache(sheet_);
    sprite_ = FrameAnimations::spriteOfFrame(sheet_ + "1.png");
    if (sprite_) addChild(sprite_);
    const std::string pattern = sheet_ + "%d.png";
    animIdle_ = FrameAnimations::animation(sheet_ + "Idle", look.idleDelay, pattern, look.idle);
    burst_ = FrameAnimations::animation(sheet_ + "Burst", look.burstDelay, pattern, look.burst);
    idleCounter_ = kIdleRuns;
    play(animIdle_.get());
    return true;
}

IdleAndBurstAnim::~IdleAndBurstAnim() {
    // An empty sheet_ means initWithLook stopped at CCNode::init and loaded nothing, so nothing is
    // removed.
    if (!sheet_.empty()) GameMechanics::removeAnimSpriteSheetFromCache(sheet_);
}

void IdleAndBurstAnim::play(nimbrel2d::CCAnimation* animation) {
    // Without a sprite no run ever ends, so the counter never moves.
    if (!sprite_) return;
    sprite_->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCAnimate::actionWithAnimation(animation, false),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(IdleAndBurstAnim::onIdleAnimEnd))));
}

void IdleAndBurstAnim::onIdleAnimEnd() {
    if (--idleCounter_ == 0) {
        // Trace from 3: idle ends give 2, 1, 0; at 0 the counter is set to 4 and the burst plays,
        // its end brings it to 3, and three idle runs follow again.
        idleCounter_ = kIdleRuns + 1;  // the burst's own end counts one off
        playUpDownAnim();
    } else {
        play(animIdle_.get());
    }
}

void IdleAndBurstAnim::playUpDownAnim() { play(burst_.get()); }

bool SpiderAnim::init() {
    return initWithLook({"Spider", FrameAnimations::numbers({{40, 46}, {46, 46}, {46, 40}, {40, 40}}), 0.15f,
                         FrameAnimations::numbers(1, 40), 0.06f});
}

bool ButterflyAnim::init() {
    return initWithLook({"Butterfly",
                         FrameAnimations::numbers({{1, 1}, {6, 16}, {16, 16}, {16, 6}, {6, 6}, {1, 1}}),
                         0.15f, FrameAnimations::numbers({{1, 5}, {5, 1}, {1, 5}, {5, 1}}), 0.06f});
}

bool AntAnim::init() {
    return initWithLook({"Ant", FrameAnimations::numbers({{19, 26}, {26, 26}, {26, 19}, {19, 19}}), 0.11f,
                         FrameAnimations::numbers({{1, 14}, {16, 19}}), 0.06f});
}

}  // namespace vantorals
