/*
 * Builds and fills animations. Every factory wraps one init overload in
 * ccAutoreleasedIfInitialised, and every init overload ends in the three-argument initWithName,
 * which sets the name, delay and frame list outright. Frames can then be appended one at a time:
 * as a sprite frame, as a texture rectangle, or as an image loaded through the shared texture
 * cache.
 */
#include "libs/nimbrel2d/CCAnimation.h"

#include <cstdint>

#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

CCAnimation* CCAnimation::animation() {
    return ccAutoreleasedIfInitialised<CCAnimation>([](CCAnimation& a) { return a.init(); });
}
CCAnimation* CCAnimation::animationWithName(const std::string& name) {
    return ccAutoreleasedIfInitialised<CCAnimation>([&](CCAnimation& a) { return a.initWithName(name); });
}
CCAnimation* CCAnimation::animationWithName(const std::string& name, float delay) {
    return ccAutoreleasedIfInitialised<CCAnimation>(
        [&](CCAnimation& a) { return a.initWithName(name, delay); });
}
CCAnimation* CCAnimation::animationWithName(const std::string& name, float delay, const FrameList& frames) {
    return ccAutoreleasedIfInitialised<CCAnimation>(
        [&](CCAnimation& a) { return a.initWithName(name, delay, frames); });
}
CCAnimation* CCAnimation::animationWithName(const std::string& name, const FrameList& frames) {
    return ccAutoreleasedIfInitialised<CCAnimation>(
        [&](CCAnimation& a) { return a.initWithName(name, frames); });
}
CCAnimation* CCAnimation::animationWithFrames(const FrameList& frames) {
    return ccAutoreleasedIfInitialised<CCAnimation>([&](CCAnimation& a) { return a.initWithFrames(frames); });
}
CCAnimation* CCAnimation::animationWithFrames(const FrameList& frames, float delay) {
    return ccAutoreleasedIfInitialised<CCAnimation>(
        [&](CCAnimation& a) { return a.initWithFrames(frames, delay); });
}

// The result is an empty name, no frames and a delay of 0.
bool CCAnimation::init() { return initWithFrames({}, 0); }
bool CCAnimation::initWithName(const std::string& name) { return initWithName(name, 0, {}); }
bool CCAnimation::initWithName(const std::string& name, float delay) { return initWithName(name, delay, {}); }
bool CCAnimation::initWithName(const std::string& name, const FrameList& frames) {
    return initWithName(name, 0, frames);
}
bool CCAnimation::initWithFrames(const FrameList& frames) { return initWithFrames(frames, 0); }
bool CCAnimation::initWithFrames(const FrameList& frames, float delay) {
    return initWithName({}, delay, frames);
}

// Every field is assigned outright, so calling init again drops the earlier name and frames; this
// init always returns true.
bool CCAnimation::initWithName(const std::string& name, float delay, const FrameList& frames) {
    name_ = name;
    delay_ = delay;
    frames_ = frames;
    return true;
}

// The list's Ref element is built from the pointer, and the new frame plays after all existing
// ones.
void CCAnimation::addFrame(CCSpriteFrame* frame) { frames_.emplace_back(frame); }

void CCAnimation::addFrameWithTexture(CCTexture2D* texture, CGRect rect) {
    addFrame(CCSpriteFrame::frameWithTexture(texture, rect));
}

void CCAnimation::addFrameWithFilename(const std::string& filename) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(filename);
    // The rectangle starts at the origin and spans the texture's whole content size, so a 64x32
    // image gives {0, 0, 64, 32}.
    if (texture) addFrameWithTexture(texture, {CGPointZero, texture->contentSize()});
}

std::string CCAnimation::description() const {
    // The address is narrowed to 32 bits for the %08X field, and the frame count and delay are
    // cast to match %d and %f.
    return platform::format("<%s = %08X | frames=%d, delay:%f>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)),
                            static_cast<int>(frames_.size()), static_cast<double>(delay_));
}

}  // namespace nimbrel2d
