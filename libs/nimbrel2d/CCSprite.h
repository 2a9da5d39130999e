#pragma once

#include <map>
#include <string>

#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCFlipProtocol.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"
#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCTextureProtocol.h"

namespace nimbrel2d {

class CCSpriteBatchNode;
class CCTextureAtlas;

/// The atlas index of a sprite that has no slot.
inline constexpr unsigned CCSpriteIndexNotInitialized = 0xFFFFFFFF;

/// Which of its parent sprite's transform a batched sprite follows.
enum : int {
    CC_HONOR_PARENT_TRANSFORM_TRANSLATE = 1 << 0,
    CC_HONOR_PARENT_TRANSFORM_ROTATE = 1 << 1,
    CC_HONOR_PARENT_TRANSFORM_SCALE = 1 << 2,
    CC_HONOR_PARENT_TRANSFORM_ALL = 7,
};

/// What a batched sprite's quad is computed from, for each sprite between it and its batch node.
struct ccTransformValues {
    CGPoint pos;    // position in pixels
    CGPoint scale;  // x and y scale
    float rotation = 0;
    CGPoint ap;  // anchor point in pixels
    bool visible = true;
};

/// A node that shows a rectangle of a texture, or a sprite frame, as one coloured quad. The
/// rectangle may be trimmed (a smaller picture inside an untrimmed box, shifted by the frame's
/// offset), stored turned by 90 degrees in the texture, and flipped on either axis; the content size
/// is always the untrimmed box. Self-rendered, the sprite draws its quad in its own space. Batched
/// (a descendant of a CCSpriteBatchNode), its quad lives in the batch node's atlas in the batch
/// node's space, recomputed by updateTransform only when a geometry change has marked it dirty.
class CCSprite : public CCNode, public CCRGBAProtocol, public CCTextureProtocol, public CCFlipProtocol {
public:
    /// An empty sprite, without texture: what init() makes.
    PF_FACTORY(CCSprite, node);
    static CCSprite* spriteWithTexture(CCTexture2D* texture);
    static CCSprite* spriteWithTexture(CCTexture2D* texture, CGRect rect);
    static CCSprite* spriteWithFile(const std::string& filename);
    static CCSprite* spriteWithFile(const std::string& filename, CGRect rect);
    static CCSprite* spriteWithSpriteFrame(CCSpriteFrame* frame);
    /// The frame from the shared sprite-frame cache (aliases included).
    static CCSprite* spriteWithSpriteFrameName(const std::string& name);
    static CCSprite* spriteWithCGImage(platform::Image* image);
    static CCSprite* spriteWithCGImage(platform::Image* image, const std::string& key);
    static CCSprite* spriteWithBatchNode(CCSpriteBatchNode* batchNode, CGRect rect);
    static CCSprite* spriteWithSpriteSheet(CCSpriteBatchNode* batchNode, CGRect rect);

    /// No texture, an empty rectangle, white, opaque, self-rendered, anchored at its centre.
    [[nodiscard]] bool init() override;
    /// The rectangle is in points. Each asserts a texture ("Invalid texture for sprite").
    [[nodiscard]] bool initWithTexture(CCTexture2D* texture, CGRect rect);
    [[nodiscard]] bool initWithTexture(CCTexture2D* texture);
    /// The image through the shared texture cache; false when it cannot be loaded.
    [[nodiscard]] bool initWithFile(const std::string& filename);
    [[nodiscard]] bool initWithFile(const std::string& filename, CGRect rect);
    [[nodiscard]] bool initWithSpriteFrame(CCSpriteFrame* frame);
    [[nodiscard]] bool initWithSpriteFrameName(const std::string& name);
    /// The image's texture, cached under the key (or under a key unique to the image).
    [[nodiscard]] bool initWithCGImage(platform::Image* image, const std::string& key);
    [[nodiscard]] bool initWithCGImage(platform::Image* image);
    /// With the batch node's texture, batched by it but not yet its child.
    [[nodiscard]] bool initWithBatchNode(CCSpriteBatchNode* batchNode, CGRect rect);
    [[nodiscard]] bool initWithBatchNodeRectInPixels(CCSpriteBatchNode* batchNode, CGRect rectInPixels);
    [[nodiscard]] bool initWithSpriteSheet(CCSpriteBatchNode* batchNode, CGRect rect);

    // ---- texture rectangle and frames ----
    /// An untrimmed, upright rectangle in points.
    void setTextureRect(CGRect rect);
    /// The rectangle in pixels, whether the texture holds it turned, and the untrimmed box's size.
    void setTextureRectInPixels(CGRect rect, bool rotated, CGSize untrimmedSize);
    CGRect textureRect() const { return rect_; }
    bool textureRectRotated() const { return rectRotated_; }
    CGPoint offsetPositionInPixels() const { return offsetPositionInPixels_; }

    /// Shows the frame: its rectangle, rotation, offset and untrimmed size (and its texture, which a
    /// batched sprite may not change). nullptr does nothing.
    void setDisplayFrame(CCSpriteFrame* frame);
    /// An autoreleased frame of what the sprite shows now, so that setDisplayFrame brings it back.
    CCSpriteFrame* displayedFrame() const;
    /// Whether the frame has the sprite's rectangle and texture.
    bool isFrameDisplayed(CCSpriteFrame* frame) const;
    /// Frame `index` of the sprite's own animation of that name, or of the shared animation cache's.
    void setDisplayFrame(const std::string& animationName, unsigned index);
    void setDisplayFrameWithAnimationName(const std::string& animationName, unsigned index);
    /// Stored under the animation's name.
    void addAnimation(CCAnimation* animation);
    CCAnimation* animationByName(const std::string& animationName) const;

    // ---- texture and blending ----
    CCTexture2D* texture() const override { return texture_; }
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(ccBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    /// Premultiplied textures blend (ONE, ONE_MINUS_SRC_ALPHA) with the colour premultiplied too;
    /// others (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    void updateBlendFunc();

    // ---- colour ----
    /// The colour as set, whether or not the quad holds it premultiplied.
    ccColor3B color() const override;
    void setColor(ccColor3B color) override;
    GLubyte opacity() const override { return opacity_; }
    void setOpacity(GLubyte opacity) override;
    bool doesOpacityModifyRGB() const override { return opacityModifyRGB_; }
    void setOpacityModifyRGB(bool modify) override;
    /// Writes the colour and opacity into the quad (and a batched sprite's slot).
    void updateColor();

    // ---- flips ----
    bool flipX() const override { return flipX_; }
    void setFlipX(bool flipX) override;
    bool flipY() const override { return flipY_; }
    void setFlipY(bool flipY) override;

    // ---- batch mode, driven by the batch node ----
    void useBatchNode(CCSpriteBatchNode* batchNode);
    void useSpriteSheetRender(CCSpriteBatchNode* batchNode) { useBatchNode(batchNode); }
    /// Leaves batch mode: no slot, the quad back in the sprite's own space.
    void useSelfRender();
    /// Recomputes a dirty batched sprite's quad in the batch node's space and writes it to its slot.
    void updateTransform();
    void setDirtyRecursively(bool dirty);
    ccTransformValues getTransformValues() const;

    bool usesBatchNode() const { return usesBatchNode_; }
    void setUsesBatchNode(bool uses) { usesBatchNode_ = uses; }
    CCSpriteBatchNode* batchNode() const { return batchNode_; }
    void setBatchNode(CCSpriteBatchNode* batchNode) { batchNode_ = batchNode; }
    CCTextureAtlas* textureAtlas() const { return textureAtlas_; }
    void setTextureAtlas(CCTextureAtlas* atlas) { textureAtlas_ = atlas; }
    unsigned atlasIndex() const { return atlasIndex_; }
    void setAtlasIndex(unsigned index) { atlasIndex_ = index; }
    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    int honorParentTransform() const { return honorParentTransform_; }
    void setHonorParentTransform(int honor) { honorParentTransform_ = honor; }
    const ccV3F_C4B_T2F_Quad& quad() const { return quad_; }

    // ---- node overrides ----
    void draw() override;
    using CCNode::addChild;
    void addChild(CCNode* child, int z, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(CCNode* child, int z) override;
    void setPosition(CGPoint position) override;
    void setPositionInPixels(CGPoint position) override;
    void setRotation(float rotation) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setVertexZ(float z) override;
    void setAnchorPoint(CGPoint anchor) override;
    void setIsRelativeAnchorPoint(bool relative) override;
    void setVisible(bool visible) override;
    /// "<Class = XXXXXXXX | Rect = (x,y,w,h) | tag = n | atlasIndex = i>".
    std::string description() const override;

protected:
    ~CCSprite() override;

private:
    void updateTextureCoords(CGRect rect);
    /// The quad's corners from the offset and the rectangle, in the sprite's own pixel space.
    void setSelfRenderedPositions();
    /// Positions of all four corners at the origin: how a hidden batched sprite leaves its slot.
    void writeHiddenQuad();
    /// After a geometry change: a batched sprite and its subtree recompute their quads once.
    void markDirtyIfBatched();
    void writeQuadToAtlas();

    CCTextureAtlas* textureAtlas_ = nullptr;
    unsigned atlasIndex_ = CCSpriteIndexNotInitialized;
    CCSpriteBatchNode* batchNode_ = nullptr;
    int honorParentTransform_ = CC_HONOR_PARENT_TRANSFORM_ALL;
    bool dirty_ = false;
    bool recursiveDirty_ = false;
    bool hasChildren_ = false;
    ccBlendFunc blendFunc_;
    platform::Ref<CCTexture2D> texture_;
    bool usesBatchNode_ = false;
    CGRect rect_{};
    CGRect rectInPixels_{};
    bool rectRotated_ = false;
    CGPoint offsetPositionInPixels_{};
    CGPoint unflippedOffsetPositionFromCenter_{};
    ccV3F_C4B_T2F_Quad quad_{};
    GLubyte opacity_ = 255;
    ccColor3B color_ = ccWHITE;
    ccColor3B colorUnmodified_ = ccWHITE;
    bool opacityModifyRGB_ = false;
    bool flipX_ = false;
    bool flipY_ = false;
    std::map<std::string, platform::Ref<CCAnimation>> animations_;
};

}  // namespace nimbrel2d
