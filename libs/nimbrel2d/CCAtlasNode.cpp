/*
 * Sets up and draws a tiled atlas node. initWithTileFile loads the image into a new texture atlas,
 * takes blending and premultiplication from its texture, and counts how many whole tiles fit per
 * row and per column. Colour is kept twice, as set and as drawn, and the drawn colour is scaled by
 * opacity whenever opacity modifies RGB. draw sends all the atlas's quads in one constant colour,
 * switching the blend function for the call when it differs from the default.
 */
#include "libs/nimbrel2d/CCAtlasNode.h"

#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Exception.h"

namespace nimbrel2d {

CCAtlasNode* CCAtlasNode::atlasWithTileFile(const std::string& tile, int tileWidth, int tileHeight,
                                            unsigned itemsToRender) {
    auto* node = new CCAtlasNode;
    return platform::autoreleaseIfInitialised(
        node, node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender));
}

bool CCAtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight,
                                   unsigned itemsToRender) {
    if (!CCNode::init()) return false;
    // Tile sizes are converted from points to pixels to match the pixel texture size used in
    // calculateMaxItems; for example, 16 points at scale 2 gives 32.
    itemWidth_ = int(float(tileWidth) * CC_CONTENT_SCALE_FACTOR());
    itemHeight_ = int(float(tileHeight) * CC_CONTENT_SCALE_FACTOR());
    opacity_ = 255;
    color_ = colorUnmodified_ = ccWHITE;
    opacityModifyRGB_ = true;
    blendFunc_ = {CC_BLEND_SRC, CC_BLEND_DST};
    auto* atlas = new CCTextureAtlas;
    // The atlas is adopted before its initialisation, so the node holds it even when initWithFile
    // fails and init returns false.
    textureAtlas_ = platform::Ref<CCTextureAtlas>::adopt(atlas);
    if (!atlas->initWithFile(tile, itemsToRender)) return false;
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    // An image without a whole tile would leave no row to place a character in.
    return itemsPerRow_ > 0 && itemsPerColumn_ > 0;
}

void CCAtlasNode::calculateMaxItems() {
    const CGSize size = texture()->contentSizeInPixels();
    // Truncating division counts whole tiles only: a 100-pixel-wide texture with 32-pixel items
    // gives 3 per row. A zero item size gives 0 rather than dividing by zero.
    itemsPerRow_ = itemWidth_ > 0 ? int(size.width / float(itemWidth_)) : 0;
    itemsPerColumn_ = itemHeight_ > 0 ? int(size.height / float(itemHeight_)) : 0;
}

void CCAtlasNode::updateAtlasValues() {
    platform::raise("CCAtlasNode:Abstract", "%s", "updateAtlasValue not overriden");
}

void CCAtlasNode::updateBlendFunc() {
    if (!texture()->hasPremultipliedAlpha()) blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void CCAtlasNode::updateOpacityModifyRGB() { opacityModifyRGB_ = texture()->hasPremultipliedAlpha(); }

void CCAtlasNode::setTexture(CCTexture2D* texture) {
    textureAtlas_->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

ccColor3B CCAtlasNode::color() const { return opacityModifyRGB_ ? colorUnmodified_ : color_; }

void CCAtlasNode::setColor(ccColor3B color) {
    color_ = colorUnmodified_ = color;
    if (opacityModifyRGB_) {
        // With opacity 128, a red of 255 is drawn as 255·128/255 = 128.
        color_ = {GLubyte(color.r * opacity_ / 255), GLubyte(color.g * opacity_ / 255),
                  GLubyte(color.b * opacity_ / 255)};
    }
}

void CCAtlasNode::setOpacity(GLubyte opacity) {
    opacity_ = opacity;
    // The unmodified colour is reapplied so the drawn colour follows the new opacity.
    if (opacityModifyRGB_) setColor(colorUnmodified_);
}

void CCAtlasNode::setOpacityModifyRGB(bool modify) {
    // The colour is read under the old mode first, then applied again so that color_ is recomputed
    // for the new mode.
    const ccColor3B current = color();
    opacityModifyRGB_ = modify;
    setColor(current);
}

void CCAtlasNode::draw() { drawQuads(textureAtlas_->totalQuads()); }

void CCAtlasNode::drawQuads(unsigned count) {
    // Every vertex takes the one constant colour.
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4ub(color_.r, color_.g, color_.b, opacity_);
    const bool newBlend = !(blendFunc_ == ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST});
    if (newBlend) platform::GLState::current().blendFunc(blendFunc_.src, blendFunc_.dst);
    textureAtlas_->drawNumberOfQuads(count);
    // The default blend is restored so that later nodes drawing with the default are unaffected.
    if (newBlend) platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);
    glEnableClientState(GL_COLOR_ARRAY);
}

}  // namespace nimbrel2d
