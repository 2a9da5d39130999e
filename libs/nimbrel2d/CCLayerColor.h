#pragma once

#include "libs/nimbrel2d/CCBlendProtocol.h"
#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"

namespace nimbrel2d {

/// A layer that fills its rectangle with one colour and opacity.
class CCLayerColor : public CCLayer, public CCRGBAProtocol, public CCBlendProtocol {
public:
    PF_NO_FACTORY(CCLayerColor, node);
    /// Window-sized.
    static CCLayerColor* layerWithColor(ccColor4B color);
    /// Width and height in points.
    static CCLayerColor* layerWithColor(ccColor4B color, GLfloat width, GLfloat height);
    [[nodiscard]] bool initWithColor(ccColor4B color);
    [[nodiscard]] bool initWithColor(ccColor4B color, GLfloat width, GLfloat height);

    /// Also sizes the rectangle drawn.
    void setContentSize(CGSize size) override;
    void changeWidth(GLfloat width);
    void changeHeight(GLfloat height);
    void changeWidth(GLfloat width, GLfloat height);

    ccColor3B color() const override { return color_; }
    void setColor(ccColor3B color) override;
    GLubyte opacity() const override { return opacity_; }
    void setOpacity(GLubyte opacity) override;
    ccBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(ccBlendFunc blendFunc) override { blendFunc_ = blendFunc; }

    /// Gives every corner the colour and opacity.
    virtual void updateColor();
    void draw() override;

    /// The four corners (bottom-left, bottom-right, top-left, top-right) as drawn: x, y in pixels.
    const GLfloat* squareVertices() const { return squareVertices_; }
    /// The corners' colours: R, G, B, A each.
    const GLubyte* squareColors() const { return squareColors_; }

protected:
    ~CCLayerColor() override = default;

    GLubyte opacity_ = 0;
    ccColor3B color_;
    GLfloat squareVertices_[8] = {};
    GLubyte squareColors_[16] = {};
    ccBlendFunc blendFunc_;
};

/// The name the game uses for the same class.
using CCColorLayer = CCLayerColor;

}  // namespace nimbrel2d
