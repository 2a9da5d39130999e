#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

/// A small creature that idles three times, then makes one burst of movement, and so on forever.
/// It loads its animation sheet when made and unloads it when it goes (also on a restart, after the
/// new level has made its own: sprites and animations keep their own frames and textures).
class IdleAndBurstAnim : public nimbrel2d::CCNode {
public:
    PF_NO_FACTORY(IdleAndBurstAnim, node);

    /// Runs the burst, then counts on.
    void playUpDownAnim();
    /// At the end of every run: the third idle run is followed by a burst, the others by an idle run.
    void onIdleAnimEnd();

    nimbrel2d::CCAnimation* animIdle() const { return animIdle_.get(); }
    nimbrel2d::CCSprite* sprite() const { return sprite_; }

protected:
    /// A creature's sheet and its two frame lists with their delays.
    struct Look {
        std::string sheet;
        std::vector<int> idle;
        float idleDelay;
        std::vector<int> burst;
        float burstDelay;
    };
    bool initWithLook(const Look& look);
    ~IdleAndBurstAnim() override;

    nimbrel2d::CCAnimation* burst() const { return burst_.get(); }

private:
    void play(nimbrel2d::CCAnimation* animation);

    std::string sheet_;
    platform::Ref<nimbrel2d::CCAnimation> animIdle_, burst_;
    nimbrel2d::CCSprite* sprite_ = nullptr;  // held by the node's children
    int idleCounter_ = 0;
};

/// A spider hanging on its thread; its burst runs down and up again.
class SpiderAnim : public IdleAndBurstAnim {
public:
    PF_FACTORY(SpiderAnim, node);
    bool init() override;
    nimbrel2d::CCAnimation* animUpDown() const { return burst(); }
};

/// A butterfly opening its wings; its burst flaps them.
class ButterflyAnim : public IdleAndBurstAnim {
public:
    PF_FACTORY(ButterflyAnim, node);
    bool init() override;
    nimbrel2d::CCAnimation* animMoving() const { return burst(); }
};

/// An ant; its burst walks.
class AntAnim : public IdleAndBurstAnim {
public:
    PF_FACTORY(AntAnim, node);
    bool init() override;
    nimbrel2d::CCAnimation* animMoving() const { return burst(); }
};

}  // namespace vantorals
