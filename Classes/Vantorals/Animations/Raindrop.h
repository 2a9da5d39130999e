#pragma once

#include <string>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

/// A falling drop slanted by the wind: "left", "right" (mirrored) or "straight". The direction
/// can change at any time; the slant shows at once and the drift follows from the next frame.
class Raindrop : public nimbrel2d::CCNode {
public:
    PF_NO_FACTORY(Raindrop, node);
    static Raindrop* dropWithDir(const std::string& dir);
    bool initWithDir(const std::string& dir);

    const std::string& dir() const { return dir_; }
    /// Takes the direction and shows its slant.
    void setDir(const std::string& dir);
    /// Rotation and mirroring of the direction; any other direction changes nothing.
    void updateDir();
    void update(nimbrel2d::ccTime dt) override;

    nimbrel2d::CCSprite* sprite() const { return sprite_.get(); }
    float fallSpeed() const { return fallSpeed_; }

private:
    platform::Ref<nimbrel2d::CCSprite> sprite_;
    float offset_ = 0;     // the drops spread this far past the window's right edge
    float fallSpeed_ = 0;  // the most a drop falls in one frame
    float windSpeed_ = 0;  // sideways drift per frame
    std::string dir_;
    platform::CGSize screenSize_;
};

}  // namespace vantorals
