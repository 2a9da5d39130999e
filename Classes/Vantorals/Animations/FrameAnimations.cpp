/*
 * Turns frame numbers into names, names into cached sprite frames, and frames into sprites and
 * animations. numbers() builds the lists, animation() formats each number through the pattern and
 * looks it up, and loop() repeats the result on a sprite; every lookup goes to the shared
 * sprite-frame cache, which must already hold the sheet.
 */
#include "Classes/Vantorals/Animations/FrameAnimations.h"

#include <cstdio>

#include "libs/nimbrel2d/CCAction.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

std::string frameName(const std::string& pattern, int number) {
    char name[256];
    // Names longer than 255 characters are cut to fit the buffer.
    std::snprintf(name, sizeof name, pattern.c_str(), number);
    return name;
}

}  // namespace

std::vector<int> FrameAnimations::numbers(int first, int last) {
    std::vector<int> list;
    // Inclusive at both ends: (4, 1) gives 4, 3, 2, 1 and (46, 46) gives just 46, since the break
    // follows the push.
    const int step = last < first ? -1 : 1;
    for (int n = first;; n += step) {
        list.push_back(n);
        if (n == last) break;
    }
    return list;
}

std::vector<int> FrameAnimations::numbers(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> list;
    for (auto [first, last] : runs) {
        std::vector<int> run = numbers(first, last);
        // Runs are joined as they stand, so {1, 10}, {10, 1} holds 10 twice.
        list.insert(list.end(), run.begin(), run.end());
    }
    return list;
}

nimbrel2d::CCSprite* FrameAnimations::spriteOfFrame(const std::string& name) {
    nimbrel2d::CCSpriteFrame* frame =
        nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame) {
        platform::logMessage("No frame \"%s\": the decoration has no picture", name.c_str());
        return nullptr;
    }
    return nimbrel2d::CCSprite::spriteWithSpriteFrame(frame);
}

nimbrel2d::CCAnimation* FrameAnimations::animation(const std::string& name, float delay,
                                                   const std::string& pattern,
                                                   const std::vector<int>& frameNumbers) {
    auto* cache = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    nimbrel2d::CCAnimation::FrameList frames;
    for (int number : frameNumbers) {
        const std::string frame = frameName(pattern, number);
        if (nimbrel2d::CCSpriteFrame* found = cache->spriteFrameByName(frame)) {
            frames.emplace_back(found);
        } else {
            platform::logMessage("No frame \"%s\" for the animation \"%s\"", frame.c_str(), name.c_str());
        }
    }
    // If no frame was found, the animation is built with an empty list.
    return nimbrel2d::CCAnimation::animationWithName(name, delay, frames);
}

void FrameAnimations::loop(nimbrel2d::CCSprite* sprite, nimbrel2d::CCAnimation* animation) {
    // A null sprite from spriteOfFrame is skipped here.
    if (!sprite) return;
    sprite->runAction(
        nimbrel2d::CCRepeatForever::actionWithAction(nimbrel2d::CCAnimate::actionWithAnimation(animation)));
}

}  // namespace vantorals
