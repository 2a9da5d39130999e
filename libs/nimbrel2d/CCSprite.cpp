/*
 * Implements a sprite node that shows a texture rectangle or sprite frame as one quad, keeping the
 * quad's texture coordinates, corners and colours in step with the rectangle, trim, flips, colour
 * and opacity. All of the factories and init paths end in initWithTexture, which runs init() and
 * then sets the texture and the rectangle. setTextureRectInPixels is the hub. It stores the
 * rectangle, sets the content size and recomputes the texture coordinates. A self-rendered sprite
 * then gets its corners written at once, while a batched one is only marked dirty. updateTransform
 * later writes a batched sprite's quad into the batch node's atlas at atlasIndex_, and the
 * geometry setters and child changes keep that atlas and the dirty flags in step.
 */
#include "libs/nimbrel2d/CCSprite.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "libs/nimbrel2d/CCAnimationCache.h"
#include "libs/nimbrel2d/CCSpriteBatchNode.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureAtlas.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

using platform::Ref;

namespace {

// Sets only the four vertex positions, all at the same z; colours and texture coordinates stay as
// they are.
void setPositions(ccV3F_C4B_T2F_Quad& quad, CGPoint bl, CGPoint br, CGPoint tl, CGPoint tr, float z) {
    quad.bl.vertices = {bl.x, bl.y, z};
    quad.br.vertices = {br.x, br.y, z};
    quad.tl.vertices = {tl.x, tl.y, z};
    quad.tr.vertices = {tr.x, tr.y, z};
}

// The transform of one sprite on the way up to the batch node, as far as the child below follows it.
CGAffineTransform localTransform(const ccTransformValues& tv, int honor) {
    // CGAffineTransformConcat(t, x) applies t first, so the steps run anchor, scale, rotation,
    // position. The rotation is negated so that positive degrees turn clockwise. Only the parts
    // whose bit is in `honor` are kept: with TRANSLATE alone, the result is just translate(-ap)
    // followed by translate(pos).
    CGAffineTransform t = CGAffineTransformMakeTranslation(-tv.ap.x, -tv.ap.y);
    if (honor & CC_HONOR_PARENT_TRANSFORM_SCALE)
        t = CGAffineTransformConcat(t, CGAffineTransformMakeScale(tv.scale.x, tv.scale.y));
    if (honor & CC_HONOR_PARENT_TRANSFORM_ROTATE)
        t = CGAffineTransformConcat(t, CGAffineTransformMakeRotation(-CC_DEGREES_TO_RADIANS(tv.rotation)));
    if (honor & CC_HONOR_PARENT_TRANSFORM_TRANSLATE)
        t = CGAffineTransformConcat(t, CGAffineTransformMakeTranslation(tv.pos.x, tv.pos.y));
    return t;
}

}  // namespace

// ---- creation ----

CCSprite* CCSprite::spriteWithTexture(CCTexture2D* texture) {
    // Each factory runs the matching init path on a new sprite through
    // ccAutoreleasedIfInitialised.
    return ccAutoreleasedIfInitialised<CCSprite>([&](CCSprite& s) { return s.initWithTexture(texture); });
}
CCSprite* CCSprite::spriteWithTexture(CCTexture2D* texture, CGRect rect) {
    return ccAutoreleasedIfInitialised<CCSprite>(
        [&](CCSprite& s) { return s.initWithTexture(texture, rect); });
}
CCSprite* CCSprite::spriteWithFile(const std::string& filename) {
    return ccAutoreleasedIfInitialised<CCSprite>([&](CCSprite& s) { return s.initWithFile(filename); });
}
CCSprite* CCSprite::spriteWithFile(const std::string& filename, CGRect rect) {
    return ccAutoreleasedIfInitialised<CCSprite>([&](CCSprite& s) { return s.initWithFile(filename, rect); });
}
CCSprite* CCSprite::spriteWithSpriteFrame(CCSpriteFrame* frame) {
    return ccAutoreleasedIfInitialised<CCSprite>([&](CCSprite& s) { return s.initWithSpriteFrame(frame); });
}
CCSprite* CCSprite::spriteWithSpriteFrameName(const std::string& name) {
    // The cache lookup goes straight to initWithSpriteFrame, which asserts that the frame is
    // non-null.
    return spriteWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
}
CCSprite* CCSprite::spriteWithCGImage(platform::Image* image) {
    return ccAutoreleasedIfInitialised<CCSprite>([&](CCSprite& s) { return s.initWithCGImage(image); });
}
CCSprite* CCSprite::spriteWithCGImage(platform::Image* image, const std::string& key) {
    return ccAutoreleasedIfInitialised<CCSprite>([&](CCSprite& s) { return s.initWithCGImage(image, key); });
}
CCSprite* CCSprite::spriteWithBatchNode(CCSpriteBatchNode* batchNode, CGRect rect) {
    return ccAutoreleasedIfInitialised<CCSprite>(
        [&](CCSprite& s) { return s.initWithBatchNode(batchNode, rect); });
}
CCSprite* CCSprite::spriteWithSpriteSheet(CCSpriteBatchNode* batchNode, CGRect rect) {
    return spriteWithBatchNode(batchNode, rect);
}

// The order matters: useSelfRender clears the batch state first, because setTexture below asserts
// that the sprite is not batched.
bool CCSprite::init() {
    if (!CCNode::init()) return false;
    dirty_ = recursiveDirty_ = false;
    useSelfRender();
    opacityModifyRGB_ = true;
    opacity_ = 255;
    color_ = colorUnmodified_ = ccWHITE;
    blendFunc_ = {CC_BLEND_SRC, CC_BLEND_DST};
    // With no texture, updateBlendFunc picks (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) and sets
    // opacityModifyRGB to false, so these win over the values assigned just above.
    setTexture(nullptr);
    quad_ = {};
    flipX_ = flipY_ = false;
    animations_.clear();
    // This calls the base setter directly, so no dirty marking happens.
    CCNode::setAnchorPoint({0.5f, 0.5f});
    offsetPositionInPixels_ = CGPointZero;
    unflippedOffsetPositionFromCenter_ = CGPointZero;
    honorParentTransform_ = CC_HONOR_PARENT_TRANSFORM_ALL;
    hasChildren_ = false;
    for (ccV3F_C4B_T2F* corner : {&quad_.tl, &quad_.bl, &quad_.tr, &quad_.br})
        corner->colors = {255, 255, 255, 255};
    // With no texture, updateTextureCoords returns early; the content size is zero and all four
    // corners sit at the zero offset.
    setTextureRectInPixels(CGRectZero, false, CGSizeZero);
    return true;
}

bool CCSprite::initWithTexture(CCTexture2D* texture, CGRect rect) {
    PF_ASSERT(texture, "Invalid texture for sprite");
    if (!init()) return false;
    // The texture must be set before the rectangle, because updateTextureCoords reads its pixel
    // size and otherwise returns without touching the coordinates.
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool CCSprite::initWithTexture(CCTexture2D* texture) {
    PF_ASSERT(texture, "Invalid texture for sprite");
    // The whole texture, given in points.
    return initWithTexture(texture, {CGPointZero, texture->contentSize()});
}

bool CCSprite::initWithFile(const std::string& filename) {
    PF_ASSERT(!filename.empty(), "Invalid filename for sprite");
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(filename);
    // If the cache yields no texture, this returns false before init runs.
    return texture && initWithTexture(texture);
}

bool CCSprite::initWithFile(const std::string& filename, CGRect rect) {
    PF_ASSERT(!filename.empty(), "Invalid filename for sprite");
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(filename);
    return texture && initWithTexture(texture, rect);
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* frame) {
    PF_ASSERT(frame, "Invalid spriteFrame for sprite");
    // The frame's point rectangle gives a first setup; setDisplayFrame then reapplies the pixel
    // rectangle, rotation, offset and untrimmed size. The texture is not set again because its
    // name already matches.
    if (!initWithTexture(frame->texture(), frame->rect())) return false;
    setDisplayFrame(frame);
    return true;
}

bool CCSprite::initWithSpriteFrameName(const std::string& name) {
    PF_ASSERT(!name.empty(), "Invalid spriteFrameName for sprite");
    return initWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
}

bool CCSprite::initWithCGImage(platform::Image* image, const std::string& key) {
    PF_ASSERT(image, "Invalid CGImageRef for sprite");
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addCGImage(image, key);
    return texture && initWithTexture(texture);
}

bool CCSprite::initWithCGImage(platform::Image* image) {
    PF_ASSERT(image, "Invalid CGImageRef for sprite");
    return initWithCGImage(image, CCTextureCache::keyForImage(*image));
}

bool CCSprite::initWithBatchNode(CCSpriteBatchNode* batchNode, CGRect rect) {
    // initWithTexture runs while the sprite is still self-rendered, so setTexture's assertion
    // holds; batch mode comes only afterwards. atlasIndex_ stays CCSpriteIndexNotInitialized.
    if (!initWithTexture(batchNode->texture(), rect)) return false;
    useBatchNode(batchNode);
    return true;
}

bool CCSprite::initWithBatchNodeRectInPixels(CCSpriteBatchNode* batchNode, CGRect rectInPixels) {
    // The sprite starts with the whole texture, which is then replaced by the pixel rectangle,
    // upright and untrimmed.
    if (!initWithTexture(batchNode->texture())) return false;
    setTextureRectInPixels(rectInPixels, false, rectInPixels.size);
    useBatchNode(batchNode);
    return true;
}

bool CCSprite::initWithSpriteSheet(CCSpriteBatchNode* batchNode, CGRect rect) {
    return initWithBatchNode(batchNode, rect);
}

CCSprite::~CCSprite() = default;

// ---- texture rectangle ----

void CCSprite::setTextureRect(CGRect rect) {
    // The untrimmed size equals the rectangle, so the trim-centring term in setTextureRectInPixels
    // is zero.
    const CGRect rectInPixels = CC_RECT_POINTS_TO_PIXELS(rect);
    setTextureRectInPixels(rectInPixels, false, rectInPixels.size);
}

void CCSprite::setTextureRectInPixels(CGRect rect, bool rotated, CGSize untrimmedSize) {
    rectInPixels_ = rect;
    rect_ = CC_RECT_PIXELS_TO_POINTS(rect);
    rectRotated_ = rotated;
    setContentSizeInPixels(untrimmedSize);
    updateTextureCoords(rectInPixels_);

    // Flips mirror only the frame's own offset, not the centring term. Example: untrimmed 100x80,
    // rect 60x40, frame offset (5,-3) gives (5+20, -3+20) = (25,17); with flipX it gives (-5+20,
    // 17) = (15,17).
    CGPoint offset = unflippedOffsetPositionFromCenter_;
    if (flipX_) offset.x = -offset.x;
    if (flipY_) offset.y = -offset.y;
    offsetPositionInPixels_ = {offset.x + (untrimmedSize.width - rect.size.width) / 2,
                               offset.y + (untrimmedSize.height - rect.size.height) / 2};
    // A batched quad is in the batch node's space and is recomputed by updateTransform, so here it
    // is only marked dirty.
    if (usesBatchNode_) {
        dirty_ = true;
    } else {
        setSelfRenderedPositions();
    }
}

void CCSprite::setSelfRenderedPositions() {
    const float x1 = offsetPositionInPixels_.x, y1 = offsetPositionInPixels_.y;
    // The quad has the rectangle's own width and height even when the texture holds it turned.
    // Example: offset (25,17) and rect 60x40 give corners (25,17) to (85,57).
    const float x2 = x1 + rectInPixels_.size.width, y2 = y1 + rectInPixels_.size.height;
    setPositions(quad_, {x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}, 0);
}

void CCSprite::updateTextureCoords(CGRect rect) {
    // A batched sprite samples the atlas texture; with no texture the coordinates are left
    // unchanged.
    const CCTexture2D* texture = usesBatchNode_ ? textureAtlas_->texture() : texture_.get();
    if (!texture) return;
    const float width = static_cast<float>(texture->pixelsWide());
    const float height = static_cast<float>(texture->pixelsHigh());
    // Row 0 of a texture is the picture's top: v grows down the picture while y grows up the quad.
    float left = rect.origin.x / width, top = rect.origin.y / height;
    if (rectRotated_) {
        // The picture lies turned, its width running down the texture.
        float right = left + rect.size.height / width, bottom = top + rect.size.width / height;
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
        quad_.bl.texCoords = {left, top};
        quad_.br.texCoords = {left, bottom};
        quad_.tl.texCoords = {right, top};
        quad_.tr.texCoords = {right, bottom};
    } else {
        float right = left + rect.size.width / width, bottom = top + rect.size.height / height;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        // The bottom corners take `bottom` because v grows downward while y grows upward.
        quad_.bl.texCoords = {left, bottom};
        quad_.br.texCoords = {right, bottom};
        quad_.tl.texCoords = {left, top};
        quad_.tr.texCoords = {right, top};
    }
}

// ---- frames ----

void CCSprite::setDisplayFrame(CCSpriteFrame* frame) {
    if (!frame) return;
    // The offset must be stored before setTextureRectInPixels, which reads it.
    unflippedOffsetPositionFromCenter_ = frame->offsetInPixels();
    // The texture changes only when the GL names differ. A batched sprite hits setTexture's
    // assertion here, so its frames must come from the atlas texture.
    if (ccTextureName(frame->texture()) != ccTextureName(texture_)) setTexture(frame->texture());
    setTextureRectInPixels(frame->rectInPixels(), frame->rotated(), frame->originalSizeInPixels());
}

CCSpriteFrame* CCSprite::displayedFrame() const {
    // The whole of what is shown, rotation, trim and offset included: an upright, untrimmed frame of
    // a rotated or trimmed picture would show something else when set back.
    return CCSpriteFrame::frameWithTexture(texture_, rectInPixels_, rectRotated_,
                                           unflippedOffsetPositionFromCenter_, contentSizeInPixels_);
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame) const {
    // Only the point rectangle and the texture name are compared; offset, rotation and untrimmed
    // size are not.
    return frame && frame->rect() == rect_ && ccTextureName(frame->texture()) == ccTextureName(texture_);
}

void CCSprite::addAnimation(CCAnimation* animation) {
    // A later animation with the same name replaces the earlier one; nullptr is ignored.
    if (animation) animations_[animation->name()] = animation;
}

CCAnimation* CCSprite::animationByName(const std::string& animationName) const {
    PF_ASSERT(!animationName.empty(), "animationName parameter must be non nil");
    const auto found = animations_.find(animationName);
    return found == animations_.end() ? nullptr : found->second.get();
}

namespace {
CCSpriteFrame* frameAt(const CCAnimation* animation, unsigned index) {
    // A missing animation or an index past the last frame gives nullptr, which the callers assert
    // against.
    if (!animation || index >= animation->frames().size()) return nullptr;
    return animation->frames()[index];
}
}  // namespace

void CCSprite::setDisplayFrame(const std::string& animationName, unsigned index) {
    CCSpriteFrame* frame = frameAt(animationByName(animationName), index);
    PF_ASSERT(frame, "CCSprite#setDisplayFrame. Invalid frame");
    setDisplayFrame(frame);
}

void CCSprite::setDisplayFrameWithAnimationName(const std::string& animationName, unsigned index) {
    PF_ASSERT(!animationName.empty(),
              "CCSprite#setDisplayFrameWithAnimationName. animationName must not be nil");
    CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    PF_ASSERT(animation, "CCSprite#setDisplayFrameWithAnimationName: Frame not found");
    CCSpriteFrame* frame = frameAt(animation, index);
    PF_ASSERT(frame, "CCSprite#setDisplayFrame. Invalid frame");
    setDisplayFrame(frame);
}

// ---- texture and blending ----

void CCSprite::setTexture(CCTexture2D* texture) {
    PF_ASSERT(!usesBatchNode_,
              "CCSprite: setTexture doesn't work when the sprite is rendered using a CCSpriteBatchNode");
    texture_ = texture;
    updateBlendFunc();
}

void CCSprite::updateBlendFunc() {
    PF_ASSERT(!usesBatchNode_,
              "CCSprite: updateBlendFunc doesn't work when the sprite is rendered using a CCSpriteBatchNode");
    // In both branches setOpacityModifyRGB recomputes the stored colour for the new mode.
    if (texture_ && texture_->hasPremultipliedAlpha()) {
        blendFunc_ = {CC_BLEND_SRC, CC_BLEND_DST};
        setOpacityModifyRGB(true);
    } else {
        blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    }
}

// ---- colour ----

ccColor3B CCSprite::color() const { return opacityModifyRGB_ ? colorUnmodified_ : color_; }

void CCSprite::setColor(ccColor3B color) {
    color_ = colorUnmodified_ = color;
    if (opacityModifyRGB_) {
        // Integer arithmetic truncates. Example: colour (200,100,50) at opacity 128 becomes
        // (100,50,25); 255*255 fits easily in an int.
        color_.r = static_cast<GLubyte>(color.r * opacity_ / 255);
        color_.g = static_cast<GLubyte>(color.g * opacity_ / 255);
        color_.b = static_cast<GLubyte>(color.b * opacity_ / 255);
    }
    updateColor();
}

void CCSprite::setOpacity(GLubyte opacity) {
    opacity_ = opacity;
    // colorUnmodified_ is the source, so repeated opacity changes never compound the
    // premultiplication.
    if (opacityModifyRGB_) setColor(colorUnmodified_);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify) {
    // The shown colour is read under the old mode so that the colour as set survives the switch
    // and is premultiplied, or not, again.
    const ccColor3B shown = color();
    opacityModifyRGB_ = modify;
    setColor(shown);
}

void CCSprite::updateColor() {
    const ccColor4B colour{color_.r, color_.g, color_.b, opacity_};
    quad_.bl.colors = quad_.br.colors = quad_.tl.colors = quad_.tr.colors = colour;
    if (!usesBatchNode_) return;
    // A sprite with a slot writes straight into the atlas; one without a slot is marked dirty so
    // that the next updateTransform writes it.
    if (atlasIndex_ != CCSpriteIndexNotInitialized) {
        textureAtlas_->updateQuad(&quad_, atlasIndex_);
    } else {
        dirty_ = true;
    }
}

// ---- flips ----

// A flip keeps the untrimmed box: only the picture inside it moves to its mirrored place.
void CCSprite::setFlipX(bool flipX) {
    // The early return skips recomputation when nothing changes; otherwise the current rectangle
    // and untrimmed size are reapplied so that the texture coordinates and offset follow the new
    // flip.
    if (flipX_ == flipX) return;
    flipX_ = flipX;
    setTextureRectInPixels(rectInPixels_, rectRotated_, contentSizeInPixels_);
}

void CCSprite::setFlipY(bool flipY) {
    if (flipY_ == flipY) return;
    flipY_ = flipY;
    setTextureRectInPixels(rectInPixels_, rectRotated_, contentSizeInPixels_);
}

// ---- batch mode ----

void CCSprite::useBatchNode(CCSpriteBatchNode* batchNode) {
    // atlasIndex_ is left as it is here.
    usesBatchNode_ = true;
    textureAtlas_ = batchNode->textureAtlas();
    batchNode_ = batchNode;
}

void CCSprite::useSelfRender() {
    atlasIndex_ = CCSpriteIndexNotInitialized;
    usesBatchNode_ = false;
    textureAtlas_ = nullptr;
    batchNode_ = nullptr;
    dirty_ = recursiveDirty_ = false;
    // This puts the corners back into the sprite's own space from the offset and rectangle.
    setSelfRenderedPositions();
}

void CCSprite::writeQuadToAtlas() {
    textureAtlas_->updateQuad(&quad_, atlasIndex_);
    // Clearing both flags means the quad is not recomputed until another change marks it again.
    dirty_ = recursiveDirty_ = false;
}

void CCSprite::writeHiddenQuad() {
    // Collapsing the corners to one point leaves the slot in place but drawing nothing; colours
    // and texture coordinates are kept.
    setPositions(quad_, CGPointZero, CGPointZero, CGPointZero, CGPointZero, 0);
    writeQuadToAtlas();
}

ccTransformValues CCSprite::getTransformValues() const {
    return {positionInPixels_, {scaleX_, scaleY_}, rotation_, anchorPointInPixels_, visible_};
}

void CCSprite::updateTransform() {
    PF_ASSERT(usesBatchNode_,
              "updateTransform is only valid when CCSprite is being renderd using an CCSpriteBatchNode");
    // A clean quad is already in the atlas, and an invisible sprite writes the collapsed quad.
    if (!dirty_) return;
    if (!visible_) return writeHiddenQuad();

    CGAffineTransform matrix;
    // For a direct child of the batch node, the whole local transform is built in one step;
    // CGAffineTransformTranslate applies the anchor shift before the rotation, scale and position,
    // as localTransform does with all bits set.
    if (!parent_ || parent_ == batchNode_) {
        const float radians = -CC_DEGREES_TO_RADIANS(rotation_);
        const float c = cosf(radians), s = sinf(radians);
        matrix = CGAffineTransformMake(c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_,
                                       positionInPixels_.x, positionInPixels_.y);
        matrix = CGAffineTransformTranslate(matrix, -anchorPointInPixels_.x, -anchorPointInPixels_.y);
    } else {
        matrix = CGAffineTransformIdentity;
        int honor = CC_HONOR_PARENT_TRANSFORM_ALL;
        // Each sprite's local transform is appended after the accumulated matrix, so the sprite's
        // own transform applies first and its ancestors' follow. Each ancestor's part is filtered
        // by the flags of the sprite just below it; the sprite's own part always keeps all three.
        // Any invisible sprite on the way hides the quad.
        for (CCNode* node = this; node && node != batchNode_; node = node->parent()) {
            auto* sprite = dynamic_cast<CCSprite*>(node);
            PF_ASSERT(sprite,
                      "CCSprite should be a CCSprite subclass. Probably you initialized an sprite with a "
                      "batchnode, "
                      "but you didn't add it to the batch node.");
            const ccTransformValues tv = sprite->getTransformValues();
            if (!tv.visible) return writeHiddenQuad();
            matrix = CGAffineTransformConcat(matrix, localTransform(tv, honor));
            honor = sprite->honorParentTransform_;
        }
    }

    const float x1 = offsetPositionInPixels_.x, y1 = offsetPositionInPixels_.y;
    const float x2 = x1 + rectInPixels_.size.width, y2 = y1 + rectInPixels_.size.height;
    const auto at = [&](float x, float y) { return CGPointApplyAffineTransform({x, y}, matrix); };
    // The corners are the self-rendered ones mapped into batch space, at the node's vertexZ.
    setPositions(quad_, at(x1, y1), at(x2, y1), at(x1, y2), at(x2, y2), vertexZ_);
    writeQuadToAtlas();
}

void CCSprite::setDirtyRecursively(bool dirty) {
    dirty_ = recursiveDirty_ = dirty;
    if (!hasChildren_) return;
    // The children are cast to CCSprite without a check; in batch mode addChild asserts that they
    // are sprites.
    for (platform::Object* child : *children_) static_cast<CCSprite*>(child)->setDirtyRecursively(true);
}

void CCSprite::markDirtyIfBatched() {
    // recursiveDirty_ stays set until writeQuadToAtlas, so several setters in a frame walk the
    // subtree only once.
    if (!usesBatchNode_ || recursiveDirty_) return;
    dirty_ = recursiveDirty_ = true;
    if (hasChildren_) setDirtyRecursively(true);
}

// ---- drawing ----

void CCSprite::draw() {
    PF_ASSERT(!usesBatchNode_,
              "If CCSprite is being rendered by CCSpriteBatchNode, CCSprite#draw SHOULD NOT be called");
    // A non-default blend is set only for this draw and the default is restored afterwards.
    const bool newBlend = !(blendFunc_ == ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST});
    if (newBlend) platform::GLState::current().blendFunc(blendFunc_.src, blendFunc_.dst);
    platform::GLState::current().bindTexture2D(ccTextureName(texture_));
    constexpr GLsizei stride = sizeof(ccV3F_C4B_T2F);
    // The four corners are read as consecutive interleaved vertices from tl onward, with the
    // stride of one vertex.
    glVertexPointer(3, GL_FLOAT, stride, &quad_.tl.vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &quad_.tl.colors);
    glTexCoordPointer(2, GL_FLOAT, stride, &quad_.tl.texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (newBlend) platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);
}

// ---- children ----

void CCSprite::addChild(CCNode* child, int z, int tag) {
    PF_ASSERT(child, "Argument must be non-nil");
    auto* sprite = dynamic_cast<CCSprite*>(child);
    if (usesBatchNode_) {
        PF_ASSERT(sprite, "CCSprite only supports CCSprites as children when using CCSpriteBatchNode");
        // Every batched descendant must share the atlas texture, because the batch node draws them
        // all with that texture.
        PF_ASSERT(ccTextureName(sprite->texture()) == ccTextureName(textureAtlas_->texture()),
                  "CCSprite is not using the same texture id");
    }
    CCNode::addChild(child, z, tag);
    hasChildren_ = true;
    // The atlas slot is chosen after the node is added, so that its z order is known.
    if (usesBatchNode_) batchNode_->insertChild(sprite, batchNode_->atlasIndexForChild(sprite, z));
}

void CCSprite::removeChild(CCNode* child, bool cleanup) {
    // The sprite leaves the atlas only if it really is this node's child, and this happens before
    // the node removal runs.
    if (usesBatchNode_ && child && child->parent() == this)
        batchNode_->removeSpriteFromAtlas(static_cast<CCSprite*>(child));
    CCNode::removeChild(child, cleanup);
    hasChildren_ = children_ && children_->count() > 0;
}

void CCSprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (usesBatchNode_ && children_) {
        for (platform::Object* child : *children_)
            batchNode_->removeSpriteFromAtlas(static_cast<CCSprite*>(child));
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    hasChildren_ = false;
}

void CCSprite::reorderChild(CCNode* child, int z) {
    PF_ASSERT(child, "Child must be non-nil");
    PF_ASSERT(children_ && children_->containsObject(child), "Child doesn't belong to Sprite");
    if (z == child->zOrder()) return;
    // A batched child is re-added so that the batch node gives it an atlas index for the new z.
    // The Ref keeps it alive across the removal.
    if (!usesBatchNode_) return CCNode::reorderChild(child, z);
    Ref<CCNode> keep(child);
    removeChild(child, false);
    addChild(child, z);
}

// ---- geometry: a batched sprite recomputes its quad at the next draw ----

void CCSprite::setPosition(CGPoint position) {
    CCNode::setPosition(position);
    // Each geometry setter runs the base setter first, then marks a batched sprite and its subtree
    // for recomputation.
    markDirtyIfBatched();
}
void CCSprite::setPositionInPixels(CGPoint position) {
    CCNode::setPositionInPixels(position);
    markDirtyIfBatched();
}
void CCSprite::setRotation(float rotation) {
    CCNode::setRotation(rotation);
    markDirtyIfBatched();
}
void CCSprite::setScaleX(float scaleX) {
    CCNode::setScaleX(scaleX);
    markDirtyIfBatched();
}
void CCSprite::setScaleY(float scaleY) {
    CCNode::setScaleY(scaleY);
    markDirtyIfBatched();
}
void CCSprite::setScale(float scale) {
    CCNode::setScale(scale);
    markDirtyIfBatched();
}
void CCSprite::setVertexZ(float z) {
    CCNode::setVertexZ(z);
    markDirtyIfBatched();
}
void CCSprite::setAnchorPoint(CGPoint anchor) {
    CCNode::setAnchorPoint(anchor);
    markDirtyIfBatched();
}
void CCSprite::setVisible(bool visible) {
    CCNode::setVisible(visible);
    markDirtyIfBatched();
}

void CCSprite::setIsRelativeAnchorPoint(bool relative) {
    // Batched sprites assert that the relative anchor point cannot change.
    PF_ASSERT(!usesBatchNode_, "relativeTransformAnchor is invalid in CCSprite");
    CCNode::setIsRelativeAnchorPoint(relative);
}

std::string CCSprite::description() const {
    return platform::format(
        "<%s = %08X | Rect = (%.2f,%.2f,%.2f,%.2f) | tag = %i | atlasIndex = %i>", className().c_str(),
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)), rect_.origin.x, rect_.origin.y,
        rect_.size.width, rect_.size.height, tag_, static_cast<int>(atlasIndex_));
}

}  // namespace nimbrel2d
