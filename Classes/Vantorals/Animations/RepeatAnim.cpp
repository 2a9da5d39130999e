/*
 * Makes a sprite animation node in two modes that share prepare, which loads the sheet, makes a
 * sprite on frame 1 and builds an animation from the chosen frame numbers. The looping mode runs
 * that animation forever on the sprite. The periodic mode schedules showAnimWithDelay at a fixed
 * interval, and each call plays the animation once. The destructor unloads the sheet that prepare
 * loaded.
 */
#include "Classes/Vantorals/Animations/RepeatAnim.h"

#include <algorithm>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "platform/foundation/Log.h"

namespace vantorals {

RepeatAnim* RepeatAnim::loopingWithName(const std::string& name, int frameCount, float delay,
                                        bool iterativeFrames) {
    auto* made = new RepeatAnim;
    return platform::autoreleaseIfInitialised(made,
                                              made->initWithName(name, frameCount, delay, iterativeFrames));
}

RepeatAnim* RepeatAnim::periodicWithName(const std::string& name, int frameCount, float delay, float minDelay,
                                         float maxDelay) {
    auto* made = new RepeatAnim;
    return platform::autoreleaseIfInitialised(
        made, made->initWithName(name, frameCount, delay, minDelay, maxDelay));
}

bool RepeatAnim::prepare(const std::string& name, float delay, const std::vector<int>& frameNumbers) {
    if (!CCNode::init()) return false;
    name_ = name;
    // The sheet is loaded before the sprite and the animation look up their frames by name.
    GameMechanics::loadAnimSpriteSheetInCache(name_);
    sprite_ = FrameAnimations::spriteOfFrame(name_ + "1.png");
    anim_ = FrameAnimations::animation(name_, delay, name_ + "%d.png", frameNumbers);
    return true;
}

bool RepeatAnim::initWithName(const std::string& name, int frameCount, float delay, bool iterativeFrames) {
    // A frameCount of 0 or less still gives one frame, frame 1.
    const int last = std::max(frameCount, 1);
    const std::vector<int> frames = iterativeFrames ? FrameAnimations::numbers({{1, last}, {last, 1}})
                                                    : FrameAnimations::numbers(1, last);
    if (!prepare(name, delay, frames)) return false;
    FrameAnimations::loop(sprite_, anim_.get());
    if (sprite_) addChild(sprite_);
    return true;
}

bool RepeatAnim::initWithName(const std::string& name, int frameCount, float delay, float minDelay, float) {
    if (!prepare(name, delay, FrameAnimations::numbers(1, std::max(frameCount, 1)))) return false;
    if (sprite_) addChild(sprite_);
    replayInterval_ = minDelay;
    platform::logDebug("%s replays every %.2f s", name_.c_str(), replayInterval_);
    // With minDelay 3 the animation starts at about 3, 6 and 9 seconds of frame time.
    schedule(schedule_selector(RepeatAnim::showAnimWithDelay), replayInterval_);
    return true;
}

RepeatAnim::~RepeatAnim() {
    platform::logDebug("dealloc RepeatAnim %s", name_.c_str());
    // name_ is set only after CCNode::init has succeeded in prepare, so a node whose init failed
    // earlier unloads no sheet.
    if (!name_.empty()) GameMechanics::removeAnimSpriteSheetFromCache(name_);
}

void RepeatAnim::showAnimWithDelay(nimbrel2d::ccTime) {
    if (sprite_) sprite_->runAction(nimbrel2d::CCAnimate::actionWithAnimation(anim_.get(), false));
}

}  // namespace vantorals
