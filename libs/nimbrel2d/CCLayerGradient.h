#pragma once

#include "libs/nimbrel2d/CCLayerColor.h"

namespace nimbrel2d {

/// A colour layer whose colour fades from a start colour to an end colour along a direction. The
/// start colour is the layer's colour; the layer's opacity scales both colours' opacities.
class CCLayerGradient : public CCLayerColor {
public:
    PF_NO_FACTORY(CCLayerGradient, node);
    /// Along (0, -1): the start colour at the top, the end colour at the bottom.
    static CCLayerGradient* layerWithColor(ccColor4B start, ccColor4B end);
    static CCLayerGradient* layerWithColor(ccColor4B start, ccColor4B end, CGPoint vector);
    [[nodiscard]] bool initWithColor(ccColor4B start, ccColor4B end);
    [[nodiscard]] bool initWithColor(ccColor4B start, ccColor4B end, CGPoint vector);

    ccColor3B startColor() const { return color_; }
    void setStartColor(ccColor3B color) { setColor(color); }
    ccColor3B endColor() const { return endColor_; }
    void setEndColor(ccColor3B color);
    GLubyte startOpacity() const { return startOpacity_; }
    void setStartOpacity(GLubyte opacity);
    GLubyte endOpacity() const { return endOpacity_; }
    void setEndOpacity(GLubyte opacity);
    CGPoint vector() const { return vector_; }
    /// A zero vector shows the start colour alone.
    void setVector(CGPoint vector);

    void updateColor() override;

protected:
    ~CCLayerGradient() override = default;

    ccColor3B endColor_;
    GLubyte startOpacity_ = 0;
    GLubyte endOpacity_ = 0;
    CGPoint vector_;
};

}  // namespace nimbrel2d
