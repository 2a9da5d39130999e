#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCRibbonSegment.h"
#include "libs/nimbrel2d/CCTextureProtocol.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCTexture2D;

/// A textured band through a series of points, each with its own width: the texture runs across the
/// band and repeats along it once every `textureLength` pixels, and each point fades out over the
/// fade time after it was added. Points live in segments of 50 that are reused once faded. The
/// ribbon keeps its own time, advanced by update(), which its owner calls.
class CCRibbon : public CCNode, public CCTextureProtocol {
public:
    PF_NO_FACTORY(CCRibbon, node);
    /// `image` through the texture cache, repeated along the band; a missing image is logged, and
    /// nothing is drawn until a texture is set.
    static CCRibbon* ribbonWithWidth(float width, const std::string& image, float length, ccColor4B color,
                                     float fade);
    [[nodiscard]] bool initWithWidth(float width, const std::string& image, float length, ccColor4B color,
                                     float fade);

    /// Adds a point (in points) where the band is `width` points wide. The first point only starts
    /// the band; each later one adds the band's pair there.
    void addPointAt(CGPoint location, float width);
    void update(ccTime dt) override;
    /// The point turned counter-clockwise by `rotation` radians around the origin.
    static CGPoint rotatePoint(CGPoint point, float rotation);
    /// Positive on one side of the line through l1 and l2, negative on the other, 0 on it.
    static float sideOfLine(CGPoint p, CGPoint l1, CGPoint l2);
    void draw() override;

    CCTexture2D* texture() const override { return texture_.get(); }
    /// Also makes the node as large as the texture's picture.
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(ccBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    float textureLength() const { return textureLength_; }
    void setTextureLength(float length) { textureLength_ = length; }
    ccColor4B color() const { return color_; }
    void setColor(ccColor4B color) { color_ = color; }

    /// The segments in use, oldest first.
    const std::vector<platform::Ref<CCRibbonSegment>>& segments() const { return segments_; }
    /// Finished segments waiting to be reused.
    const std::vector<platform::Ref<CCRibbonSegment>>& deletedSegments() const { return deletedSegments_; }

protected:
    ~CCRibbon() override = default;

private:
    /// The last segment, once finished ones are set aside and a full one is followed by another.
    CCRibbonSegment* segmentWithRoom();

    std::vector<platform::Ref<CCRibbonSegment>> segments_;
    std::vector<platform::Ref<CCRibbonSegment>> deletedSegments_;
    CGPoint lastLocation_{};  ///< pixels
    float texVPos_ = 0;
    ccTime curTime_ = 0;
    float fadeTime_ = 0;
    ccTime delta_ = 0;
    float lastWidth_ = 0;  ///< half the width, pixels
    bool pastFirstPoint_ = false;
    platform::Ref<CCTexture2D> texture_;
    float textureLength_ = 0;
    ccColor4B color_;
    ccBlendFunc blendFunc_;
};

}  // namespace nimbrel2d
