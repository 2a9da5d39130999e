#pragma once

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

/// A weather particle that falls at its own speed while swaying sideways, and reappears just above
/// the window's top once it has fallen below the bottom. Positions are in the weather node's
/// coordinates; the window size is read at creation and at each wrap.
class SwayingParticle : public nimbrel2d::CCNode {
public:
    PF_NO_FACTORY(SwayingParticle, node);

    nimbrel2d::CCSprite* sprite() const { return sprite_.get(); }
    float ySpeed() const { return ySpeed_; }

protected:
    /// Adds the sprite of the frame (when the cache has it) and places the node at a random point
    /// of the window.
    void placeSprite(nimbrel2d::CCSprite* sprite);
    /// A random sway step and a random fall of `slowest` up to `slowest + spread` points per frame;
    /// from now on the particle steps every frame.
    void startFalling(float slowest, float spread);
    /// One frame's sway and fall, with the wrap to the top.
    void fall();

private:
    platform::Ref<nimbrel2d::CCSprite> sprite_;
    float radians_ = 0;
    float ySpeed_ = 0;
    float increment_ = 0;
};

/// A weather node whose children are `count` new particles of one kind, added at z 0.
template <class Self, class Particle>
class FallingWeather : public nimbrel2d::CCNode {
public:
    static Self* nodeWithParts(int count) {
        Self* made = new Self;
        return platform::autoreleaseIfInitialised(made, made->initWithParts(count));
    }
    bool initWithParts(int count) {
        if (!CCNode::init()) return false;
        for (int i = 0; i < count; ++i) {
            if (Particle* particle = Particle::node()) addChild(particle, 0);
        }
        return true;
    }
};

}  // namespace vantorals
