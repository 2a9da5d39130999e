/*
 * Implements CCAnimate, which maps interval progress to a frame index and shows that frame on a
 * sprite target. The animation-only factories and initialisers take the duration as frame count
 * times delay and all end in initWithDuration. startWithTarget remembers the sprite's displayed
 * frame when restoring is on, and stop puts it back. reverse builds a new animation from copies of
 * the frames in opposite order, while copy shares the same animation.
 */
#include "libs/nimbrel2d/CCActionAnimate.h"

#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {

CCSprite* spriteOf(CCNode* node) { return dynamic_cast<CCSprite*>(node); }

ccTime lengthOf(const CCAnimation* animation) {
    // Example: 8 frames with a delay of 0.1 give 0.8 seconds; a null animation gives 0, and the
    // initialiser then asserts on it.
    return animation ? static_cast<float>(animation->frames().size()) * animation->delay() : 0;
}

}  // namespace

CCAnimate* CCAnimate::actionWithAnimation(CCAnimation* animation) {
    return actionWithAnimation(animation, true);
}

CCAnimate* CCAnimate::actionWithAnimation(CCAnimation* animation, bool restoreOriginalFrame) {
    return actionWithDuration(lengthOf(animation), animation, restoreOriginalFrame);
}

CCAnimate* CCAnimate::actionWithDuration(ccTime duration, CCAnimation* animation, bool restoreOriginalFrame) {
    return ccAutoreleasedIfInitialised<CCAnimate>([&](CCAnimate& action) {
        return action.initWithDuration(duration, animation, restoreOriginalFrame);
    });
}

bool CCAnimate::initWithAnimation(CCAnimation* animation) { return initWithAnimation(animation, true); }

bool CCAnimate::initWithAnimation(CCAnimation* animation, bool restoreOriginalFrame) {
    return initWithDuration(lengthOf(animation), animation, restoreOriginalFrame);
}

bool CCAnimate::initWithDuration(ccTime duration, CCAnimation* animation, bool restoreOriginalFrame) {
    PF_ASSERT(animation, "Animate: argument Animation must be non-nil");
    if (!CCActionInterval::initWithDuration(duration)) return false;
    restoreOriginalFrame_ = restoreOriginalFrame;
    animation_ = animation;
    origFrame_ = nullptr;
    return true;
}

void CCAnimate::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // Cleared first so that starting on a target that is not a sprite keeps no frame from an
    // earlier run.
    origFrame_ = nullptr;
    CCSprite* sprite = spriteOf(target);
    if (restoreOriginalFrame_ && sprite) origFrame_ = sprite->displayedFrame();
}

void CCAnimate::stop() {
    if (restoreOriginalFrame_) {
        if (CCSprite* sprite = spriteOf(target_)) sprite->setDisplayFrame(origFrame_);
    }
    CCActionInterval::stop();
}

void CCAnimate::update(ccTime t) {
    const CCAnimation::FrameList& frames = animation_->frames();
    CCSprite* sprite = spriteOf(target_);
    if (frames.empty() || !sprite) return;
    const auto count = static_cast<unsigned>(frames.size());
    // Example: 4 frames and t 0.6 give index 2 after truncation; t 1.0 gives 4, which is clamped
    // to the last frame, 3.
    unsigned index = static_cast<unsigned>(static_cast<float>(count) * t);
    if (index >= count) index = count - 1;
    // An unchanged frame is not set again, so the sprite is not touched on every step.
    if (!sprite->isFrameDisplayed(frames[index])) sprite->setDisplayFrame(frames[index]);
}

CCAnimate* CCAnimate::reverse() {
    CCAnimation::FrameList reversed;
    for (auto frame = animation_->frames().rbegin(); frame != animation_->frames().rend(); ++frame)
        reversed.push_back(platform::Ref<CCSpriteFrame>::adopt((*frame)->copy()));
    return actionWithDuration(duration_, CCAnimation::animationWithFrames(reversed, animation_->delay()),
                              restoreOriginalFrame_);
}

CCAnimate* CCAnimate::copy() const {
    return ownedWithDuration<CCAnimate>(duration_, animation_.get(), restoreOriginalFrame_);
}

}  // namespace nimbrel2d
