#pragma once

#include <string>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCRibbon.h"
#include "libs/nimbrel2d/CCTextureProtocol.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// A node that leaves a fading ribbon behind it as it moves: every frame its place in the world
/// becomes a point of the ribbon once it has moved more than the minimum segment since the last
/// point. The ribbon, its child, draws in world space, so the trail stays where it was left.
class CCMotionStreak : public CCNode, public CCTextureProtocol {
public:
    PF_NO_FACTORY(CCMotionStreak, node);
    /// `fade` seconds for a point to fade out, `minSeg` points of movement between points, the band
    /// `width` points wide, its `image` repeated every `length` pixels.
    static CCMotionStreak* streakWithFade(float fade, float minSeg, const std::string& image, float width,
                                          float length, ccColor4B color);
    [[nodiscard]] bool initWithFade(float fade, float minSeg, const std::string& image, float width,
                                    float length, ccColor4B color);

    void update(ccTime dt) override;
    CCRibbon* ribbon() const { return ribbon_.get(); }

    // The ribbon's.
    CCTexture2D* texture() const override { return ribbon_->texture(); }
    void setTexture(CCTexture2D* texture) override { ribbon_->setTexture(texture); }
    ccBlendFunc blendFunc() const override { return ribbon_->blendFunc(); }
    void setBlendFunc(ccBlendFunc blendFunc) override { ribbon_->setBlendFunc(blendFunc); }

protected:
    ~CCMotionStreak() override = default;

private:
    platform::Ref<CCRibbon> ribbon_;
    float segThreshold_ = 0;
    float width_ = 0;
    CGPoint lastLocation_{};  ///< world space, points
};

}  // namespace nimbrel2d
