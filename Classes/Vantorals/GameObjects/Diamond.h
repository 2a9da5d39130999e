#pragma once

#include <box2d/box2d.h>

#include "Classes/Vantorals/General/LevelPieces.h"
#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Geometry.h"

namespace nimbrel2d {
class CCSprite;
}

namespace vantorals {

/// A glittering diamond over a sensor body; the first ball that meets the sensor collects it. The
/// node stays at the origin and its image is placed in the level's points.
class Diamond : public nimbrel2d::CCNode, public CollectedOnContact {
public:
    PF_NO_FACTORY(Diamond, node);
    /// A diamond whose image is at the point (in points), raised a little above its sensor.
    static Diamond* diamondAt(platform::CGPoint position);
    bool initAndSetPos(platform::CGPoint position);

    void setBody(b2Body* body) { body_ = body; }
    /// The sensor, until the diamond is collected (the level then destroys it).
    b2Body* body() const { return body_; }
    nimbrel2d::CCSprite* image() const { return image_; }
    bool wasCollected() const { return wasCollected_; }

    /// Once only: flags the sensor for destruction, plays the collected animation, tells the level.
    void collected() override;

    /// Level points to metres, on the tablet through its larger points.
    static b2Vec2 m_b2Vec2_IPHONE_IPAD(float x, float y);
    /// How far the image sits above its sensor, in the device's points.
    static float imageRaise();

protected:
    ~Diamond() override = default;
    /// Places the sensor under the image, as the moving kinds do each update.
    void moveBodyUnderImage();

    b2Body* body_ = nullptr;
    nimbrel2d::CCSprite* image_ = nullptr;
    bool wasCollected_ = false;
};

}  // namespace vantorals
