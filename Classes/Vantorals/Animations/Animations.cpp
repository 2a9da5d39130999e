/*
 * Builds two named animations once and keeps them in the shared animation cache under those names.
 * cached() looks the name up first, so only the first call runs the build lambda and every later
 * call returns the stored object.
 */
#include "Classes/Vantorals/Animations/Animations.h"

#include <string>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "libs/nimbrel2d/CCAnimationCache.h"

namespace vantorals {

namespace {

constexpr float kDelay = 0.03f;

template <class Build>
nimbrel2d::CCAnimation* cached(const std::string& name, Build build) {
    auto* cache = nimbrel2d::CCAnimationCache::sharedAnimationCache();
    if (nimbrel2d::CCAnimation* kept = cache->animationByName(name)) return kept;
    nimbrel2d::CCAnimation* made = build();
    cache->addAnimation(made, name);
    return made;
}

}  // namespace

nimbrel2d::CCAnimation* Animations::rainAnim() {
    return cached("raining", [] {
        nimbrel2d::CCAnimation* animation = nimbrel2d::CCAnimation::animationWithName("raining", kDelay);
        for (int i = 1; i <= 5; ++i) animation->addFrameWithFilename("Rain" + std::to_string(i) + ".png");
        return animation;
    });
}

nimbrel2d::CCAnimation* Animations::cannonAnim() {
    return cached("shooting", [] {
        // numbers(1, 21) yields 21 frame numbers; any number whose frame is absent from the frame
        // cache is logged and dropped, so the animation may hold fewer.
        return FrameAnimations::animation("shooting", kDelay, "cannon%d.png",
                                          FrameAnimations::numbers(1, 21));
    });
}

}  // namespace vantorals
