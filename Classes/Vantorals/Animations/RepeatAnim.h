#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

/// A decoration playing the frames numbered 1 to frameCount of the sheet called `name`:
/// either looping forever (optionally back and forth), or once every few seconds, resting on its last
/// frame in between. It loads the sheet when made and unloads it when it goes.
class RepeatAnim : public nimbrel2d::CCNode {
public:
    PF_NO_FACTORY(RepeatAnim, node);
    static RepeatAnim* loopingWithName(const std::string& name, int frameCount, float delay,
                                       bool iterativeFrames);
    static RepeatAnim* periodicWithName(const std::string& name, int frameCount, float delay, float minDelay,
                                        float maxDelay);

    /// Looping; with iterativeFrames each pass runs back down to the first frame.
    bool initWithName(const std::string& name, int frameCount, float delay, bool iterativeFrames);
    /// Replayed every minDelay seconds of frame time, the first time minDelay after creation.
    /// maxDelay is accepted and has no effect.
    bool initWithName(const std::string& name, int frameCount, float delay, float minDelay, float maxDelay);

    void showAnimWithDelay(nimbrel2d::ccTime dt);

    const std::string& name() const { return name_; }
    nimbrel2d::CCAnimation* anim() const { return anim_.get(); }
    /// Seconds between replays; 0 for a looping one.
    float replayInterval() const { return replayInterval_; }

protected:
    ~RepeatAnim() override;

private:
    /// The sheet, the sprite on the first frame and the animation of `frameNumbers`.
    bool prepare(const std::string& name, float delay, const std::vector<int>& frameNumbers);

    std::string name_;
    nimbrel2d::CCSprite* sprite_ = nullptr;  // held by the node's children
    platform::Ref<nimbrel2d::CCAnimation> anim_;
    float replayInterval_ = 0;
};

}  // namespace vantorals
