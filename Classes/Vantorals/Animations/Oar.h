#pragma once

#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

/// A ship's oar: a start stroke, then the rowing stroke over and over until told to stop, when the
/// stroke under way finishes and the oar swings back to rest. Its frames "Oar1.png" to "Oar21.png"
/// must be in the frame cache already; nothing moves until the creator starts it.
class Oar : public nimbrel2d::CCNode {
public:
    PF_FACTORY(Oar, node);
    bool init() override;

    void showStartMoving();
    void showMoving();
    void showEndMoving();
    void stopOar();

    nimbrel2d::CCSprite* sprite() const { return sprite_.get(); }
    nimbrel2d::CCAnimation* startMoving() const { return startMoving_.get(); }
    nimbrel2d::CCAnimation* moving() const { return moving_.get(); }
    nimbrel2d::CCAnimation* endMoving() const { return endMoving_.get(); }

private:
    /// Plays the animation once, then calls `then` (if any), leaving the sprite on the last frame.
    void play(nimbrel2d::CCAnimation* animation, nimbrel2d::SEL_CallFunc then);

    platform::Ref<nimbrel2d::CCSprite> sprite_;
    platform::Ref<nimbrel2d::CCAnimation> startMoving_, moving_, endMoving_;
    bool isStop_ = false;
};

}  // namespace vantorals
