/*
 * Fills a rectangle with one colour. The vertex array holds the four corners in pixels and is
 * rewritten by setContentSize; the colour array holds the same RGBA for every corner and is
 * refreshed by updateColor whenever the colour or opacity changes. draw hands both arrays to GL as
 * a four-vertex triangle strip, and sets a blend function only while it draws.
 */
#include "libs/nimbrel2d/CCLayerColor.h"

#include <algorithm>
#include <iterator>

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/GLState.h"

namespace nimbrel2d {

CCLayerColor* CCLayerColor::layerWithColor(ccColor4B color) {
    auto* layer = new CCLayerColor;
    return autoreleaseIfInitialised(layer, layer->initWithColor(color));
}

CCLayerColor* CCLayerColor::layerWithColor(ccColor4B color, GLfloat width, GLfloat height) {
    auto* layer = new CCLayerColor;
    return autoreleaseIfInitialised(layer, layer->initWithColor(color, width, height));
}

bool CCLayerColor::initWithColor(ccColor4B color) {
    const CGSize size = CCDirector::sharedDirector()->winSize();
    return initWithColor(color, size.width, size.height);
}

bool CCLayerColor::initWithColor(ccColor4B color, GLfloat width, GLfloat height) {
    if (!CCLayer::init()) return false;
    blendFunc_ = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    color_ = ccc3(color.r, color.g, color.b);
    opacity_ = color.a;
    // Corners 0 and the y of corner 1 and the x of corner 2 are never written again, so the
    // bottom-left corner stays at the layer's origin.
    std::fill(std::begin(squareVertices_), std::end(squareVertices_), 0.0f);
    // updateColor is virtual, so a subclass's override runs here, before the size is set; any
    // fields it reads must already hold their values when this init is called.
    updateColor();
    setContentSize(CGSizeMake(width, height));
    return true;
}

void CCLayerColor::setContentSize(CGSize size) {
    // Layout: [0,1] bottom-left, [2,3] bottom-right, [4,5] top-left, [6,7] top-right. For example,
    // 100×50 points at a scale factor of 2 gives (0,0), (200,0), (0,100), (200,100).
    const float s = CC_CONTENT_SCALE_FACTOR();
    squareVertices_[2] = size.width * s;
    squareVertices_[5] = size.height * s;
    squareVertices_[6] = size.width * s;
    squareVertices_[7] = size.height * s;
    CCLayer::setContentSize(size);
}

void CCLayerColor::changeWidth(GLfloat width) { setContentSize(CGSizeMake(width, contentSize_.height)); }

void CCLayerColor::changeHeight(GLfloat height) { setContentSize(CGSizeMake(contentSize_.width, height)); }

// Despite its name, this overload sets both the width and the height.
void CCLayerColor::changeWidth(GLfloat width, GLfloat height) { setContentSize(CGSizeMake(width, height)); }

void CCLayerColor::setColor(ccColor3B color) {
    color_ = color;
    updateColor();
}

void CCLayerColor::setOpacity(GLubyte opacity) {
    opacity_ = opacity;
    updateColor();
}

void CCLayerColor::updateColor() {
    // 16 bytes: four corners of R, G, B, A, in the same corner order as squareVertices_.
    for (int corner = 0; corner < 4; ++corner) {
        GLubyte* c = &squareColors_[corner * 4];
        c[0] = color_.r;
        c[1] = color_.g;
        c[2] = color_.b;
        c[3] = opacity_;
    }
}

void CCLayerColor::draw() {
    // The fill has no texture coordinates. Texturing is switched back on after drawing, so the
    // next nodes find it enabled as before.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(2, GL_FLOAT, 0, squareVertices_);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, squareColors_);

    // The default blend assumes premultiplied colours: an unpremultiplied translucent fill needs
    // its alpha applied.
    const bool defaultBlend = blendFunc_ == ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST};
    // Records whether the blend function was changed, so that the default is restored only when
    // needed.
    bool blendChanged = true;
    if (!defaultBlend)
        platform::GLState::current().blendFunc(blendFunc_.src, blendFunc_.dst);
    else if (opacity_ != 255)
        platform::GLState::current().blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        blendChanged = false;

    // In strip order the corners BL, BR, TL, TR form two triangles covering the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    if (blendChanged) platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace nimbrel2d
