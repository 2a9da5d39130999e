#pragma once

#include <string>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureAtlas.h"
#include "libs/nimbrel2d/CCTextureProtocol.h"

namespace nimbrel2d {

/// A node whose whole subtree is sprites of its texture, drawn with one atlas draw. Every sprite of
/// the subtree owns the atlas slot at its position in `descendants`, in drawing order: depth first,
/// and within each node its children of negative z, then the node, then its other children. The
/// batch node keeps slots and atlas indices in step as sprites come, go and change z, and never
/// visits its children.
class CCSpriteBatchNode : public CCNode, public CCTextureProtocol {
public:
    /// The room of a batch node made without one.
    static constexpr unsigned kDefaultCapacity = 29;

    /// A batch node needs its texture.
    PF_NO_FACTORY(CCSpriteBatchNode, node);

    static CCSpriteBatchNode* batchNodeWithTexture(CCTexture2D* texture);
    static CCSpriteBatchNode* batchNodeWithTexture(CCTexture2D* texture, unsigned capacity);
    static CCSpriteBatchNode* batchNodeWithFile(const std::string& file);
    static CCSpriteBatchNode* batchNodeWithFile(const std::string& file, unsigned capacity);
    static CCSpriteBatchNode* spriteSheetWithTexture(CCTexture2D* texture);
    static CCSpriteBatchNode* spriteSheetWithTexture(CCTexture2D* texture, unsigned capacity);
    static CCSpriteBatchNode* spriteSheetWithFile(const std::string& file);
    static CCSpriteBatchNode* spriteSheetWithFile(const std::string& file, unsigned capacity);

    /// The image through the shared texture cache; false when it cannot be loaded.
    [[nodiscard]] bool initWithFile(const std::string& file, unsigned capacity);
    [[nodiscard]] bool initWithTexture(CCTexture2D* texture, unsigned capacity);

    CCTextureAtlas* textureAtlas() const { return textureAtlas_; }
    void setTextureAtlas(CCTextureAtlas* atlas) { textureAtlas_ = atlas; }
    /// Every sprite of the subtree in atlas order.
    CCArray* descendants() const { return descendants_; }

    CCTexture2D* texture() const override { return textureAtlas_->texture(); }
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(ccBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    /// A texture without premultiplied alpha blends (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    void updateBlendFunc();

    // ---- children: sprites of the atlas's texture only ----
    using CCNode::addChild;
    void addChild(CCNode* child, int z, int tag) override;
    /// The sprite and its subtree leave the atlas and draw themselves again.
    void removeChild(CCNode* child, bool cleanup) override;
    void removeChildAtIndex(unsigned index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Gives the child (and its subtree) the slots of its new z.
    void reorderChild(CCNode* child, int z) override;

    // ---- slots, also used by batched sprites for their own children ----
    /// Puts the sprite, then its subtree, into the atlas at `index`.
    void insertChild(CCSprite* sprite, unsigned index);
    /// Takes the sprite and its subtree out of the atlas.
    void removeSpriteFromAtlas(CCSprite* sprite);
    /// Where a sprite already among its parent's children belongs in the atlas, at z.
    unsigned atlasIndexForChild(CCSprite* sprite, int z);
    /// The last (first) slot the sprite's subtree takes.
    unsigned highestAtlasIndexInChild(CCSprite* sprite);
    unsigned lowestAtlasIndexInChild(CCSprite* sprite);
    /// Renumbers the subtree's atlas indices in atlas order from `index`; returns the next free one.
    unsigned rebuildIndexInOrder(CCNode* node, unsigned index);
    /// Grows the atlas by a third (plus one), up to what 16-bit indices address.
    void increaseAtlasCapacity();

    // ---- quads that are not children, for tile layers ----
    /// Puts the sprite's quad into the atlas at `index` (growing the atlas as needed) without making
    /// the sprite a child: the quad stays when the sprite is reused for another one.
    void addQuadFromSprite(CCSprite* sprite, unsigned index);
    /// Makes the sprite a child that draws through the quad already at `index`; returns this node.
    CCSpriteBatchNode* addSpriteWithoutQuad(CCSprite* sprite, unsigned index, int tag);

    /// A sprite of this texture and batch, not added as a child.
    void initSprite(CCSprite* sprite, CGRect rect);
    CCSprite* createSpriteWithRect(CGRect rect);

    /// Recomputes the quads of dirty sprites, then draws the atlas.
    void draw() override;
    /// "<Class = XXXXXXXX | Tag = n>".
    std::string description() const override;

protected:
    ~CCSpriteBatchNode() override;
    /// The one atlas draw: children are never visited.
    void visitContent() override;

private:
    platform::Ref<CCTextureAtlas> textureAtlas_;
    ccBlendFunc blendFunc_;
    platform::Ref<CCArray> descendants_;
};

}  // namespace nimbrel2d
