/*
 * Keeps a tree of sprites that share one texture in a single texture atlas and draws them all with
 * one atlas draw. Adding a child runs CCNode::addChild first and then insertChild. insertChild
 * asks atlasIndexForChild for the slot and moves every later sprite in descendants_ one slot down;
 * removal does the same bookkeeping in reverse. insertChild and removeSpriteFromAtlas keep
 * descendants_ and the atlas quads in step, so the sprite at position i has atlas index i. Sprites
 * that leave the batch, or outlive it, go back to drawing themselves. addQuadFromSprite and
 * addSpriteWithoutQuad fill the atlas without that bookkeeping.
 */
#include "libs/nimbrel2d/CCSpriteBatchNode.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

using platform::Ref;

namespace {

CCSprite* spriteAt(const CCArray* array, unsigned index) {
    return static_cast<CCSprite*>(array->objectAtIndex(index));
}

/// Back to drawing itself, with every sprite below it.
void returnToSelfRender(CCSprite* sprite) {
    // The sprite switches first and its children after, so a whole subtree leaves the batch, not
    // just its top.
    sprite->useSelfRender();
    if (CCArray* children = sprite->children()) {
        for (platform::Object* child : *children) returnToSelfRender(static_cast<CCSprite*>(child));
    }
}

}  // namespace

// Each factory passes the matching init call to ccAutoreleasedIfInitialised.
CCSpriteBatchNode* CCSpriteBatchNode::batchNodeWithTexture(CCTexture2D* texture) {
    return batchNodeWithTexture(texture, kDefaultCapacity);
}
CCSpriteBatchNode* CCSpriteBatchNode::batchNodeWithTexture(CCTexture2D* texture, unsigned capacity) {
    return ccAutoreleasedIfInitialised<CCSpriteBatchNode>(
        [&](CCSpriteBatchNode& b) { return b.initWithTexture(texture, capacity); });
}
CCSpriteBatchNode* CCSpriteBatchNode::batchNodeWithFile(const std::string& file) {
    return batchNodeWithFile(file, kDefaultCapacity);
}
CCSpriteBatchNode* CCSpriteBatchNode::batchNodeWithFile(const std::string& file, unsigned capacity) {
    return ccAutoreleasedIfInitialised<CCSpriteBatchNode>(
        [&](CCSpriteBatchNode& b) { return b.initWithFile(file, capacity); });
}
// The spriteSheet names forward to the batchNode factories with the same arguments.
CCSpriteBatchNode* CCSpriteBatchNode::spriteSheetWithTexture(CCTexture2D* texture) {
    return batchNodeWithTexture(texture);
}
CCSpriteBatchNode* CCSpriteBatchNode::spriteSheetWithTexture(CCTexture2D* texture, unsigned capacity) {
    return batchNodeWithTexture(texture, capacity);
}
CCSpriteBatchNode* CCSpriteBatchNode::spriteSheetWithFile(const std::string& file) {
    return batchNodeWithFile(file);
}
CCSpriteBatchNode* CCSpriteBatchNode::spriteSheetWithFile(const std::string& file, unsigned capacity) {
    return batchNodeWithFile(file, capacity);
}

bool CCSpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    // Without its texture a batch node would draw every sprite with none.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    // The && stops here on a null texture, so initWithTexture never runs without one and an image
    // that cannot be loaded gives false.
    return texture && initWithTexture(texture, capacity);
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* texture, unsigned capacity) {
    // The base init comes first; if it fails, nothing else is set up.
    if (!CCNode::init()) return false;
    // The default blend is set before updateBlendFunc, which only overrides it for a texture
    // without premultiplied alpha.
    blendFunc_ = {CC_BLEND_SRC, CC_BLEND_DST};
    textureAtlas_ = CCTextureAtlas::textureAtlasWithTexture(texture, capacity);
    if (!textureAtlas_) return false;
    updateBlendFunc();
    // Both arrays are sized to the atlas's capacity from the start.
    children_ = CCArray::arrayWithCapacity(capacity);
    descendants_ = CCArray::arrayWithCapacity(capacity);
    return true;
}

CCSpriteBatchNode::~CCSpriteBatchNode() {
    // Sprites that outlive this node must not keep pointing at its atlas.
    if (children_) {
        // Only direct children are walked here; returnToSelfRender goes down into each subtree
        // itself.
        for (platform::Object* child : *children_) returnToSelfRender(static_cast<CCSprite*>(child));
    }
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture) {
    // The texture is held by the atlas, so texture() reads this one back.
    textureAtlas_->setTexture(texture);
    updateBlendFunc();
}

void CCSpriteBatchNode::updateBlendFunc() {
    const CCTexture2D* texture = textureAtlas_->texture();
    // With premultiplied alpha the current blend is kept as it is, not reset to the default.
    if (!texture || !texture->hasPremultipliedAlpha()) blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// ---- children ----

void CCSpriteBatchNode::addChild(CCNode* child, int z, int tag) {
    PF_ASSERT(child, "Argument must be non-nil");
    auto* sprite = dynamic_cast<CCSprite*>(child);
    PF_ASSERT(sprite, "CCSpriteBatchNode only supports CCSprites as children");
    PF_ASSERT(ccTextureName(sprite->texture()) == ccTextureName(texture()),
              "CCSprite is not using the same texture id");
    // The base add must come first: atlasIndexForChild finds the sprite's place from its position
    // among its parent's children, so it must already be one of them.
    CCNode::addChild(child, z, tag);
    insertChild(sprite, atlasIndexForChild(sprite, z));
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup) {
    // A null child is ignored, not asserted.
    if (!child) return;
    PF_ASSERT(children_->containsObject(child),
              "CCSpriteBatchNode doesn't contain the sprite. Can't remove it");
    // The atlas work comes before the base removal, while the sprite is still a child and its
    // atlas index is still current.
    removeSpriteFromAtlas(static_cast<CCSprite*>(child));
    CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned index, bool cleanup) {
    // This goes through removeChild, so the sprite's atlas slots are cleared too.
    removeChild(spriteAt(children_, index), cleanup);
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Sprites are switched back before the base removal can release them; descendants_ and the
    // quads are then emptied all at once instead of one by one.
    for (platform::Object* child : *children_) returnToSelfRender(static_cast<CCSprite*>(child));
    CCNode::removeAllChildrenWithCleanup(cleanup);
    descendants_->removeAllObjects();
    textureAtlas_->removeAllQuads();
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int z) {
    PF_ASSERT(child, "Child must be non-nil");
    PF_ASSERT(children_->containsObject(child), "Child doesn't belong to Sprite");
    // The same z leaves nothing to move.
    if (z == child->zOrder()) return;
    // This reference keeps the child alive across removeChild, so it is not freed before it is
    // added back.
    Ref<CCNode> keep(child);
    removeChild(child, false);
    // Adding it again gives the child, and through insertChild its subtree, the slots that match
    // the new z.
    addChild(child, z);
}

// ---- slots ----

void CCSpriteBatchNode::insertChild(CCSprite* sprite, unsigned index) {
    sprite->useBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);
    // The atlas grows before the insert whenever every slot is taken.
    if (textureAtlas_->totalQuads() == textureAtlas_->capacity()) increaseAtlasCapacity();
    textureAtlas_->insertQuad(&sprite->quad(), index);
    descendants_->insertObject(sprite, index);
    // Every sprite after the new one moves down one slot: with A0 B1 C2, inserting S at 1 gives A0
    // S1 B2 C3.
    for (unsigned i = index + 1; i < descendants_->count(); ++i) {
        CCSprite* later = spriteAt(descendants_, i);
        later->setAtlasIndex(later->atlasIndex() + 1);
    }
    // Children go in after their parent and in sibling order, so atlasIndexForChild can count on
    // the previous sibling's subtree already being in the atlas.
    if (CCArray* children = sprite->children()) {
        for (platform::Object* object : *children) {
            auto* child = static_cast<CCSprite*>(object);
            insertChild(child, atlasIndexForChild(child, child->zOrder()));
        }
    }
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite) {
    // The quad at the sprite's current index goes first; for a child in the recursion below, that
    // index has already been lowered by the parent's removal.
    textureAtlas_->removeQuadAtIndex(sprite->atlasIndex());
    sprite->useSelfRender();
    const unsigned index = descendants_->indexOfObject(sprite);
    // A sprite that only got a quad through addQuadFromSprite is not in descendants_; its quad is
    // still removed, but no indices shift.
    if (index != ccArrayNotFound) {
        descendants_->removeObjectAtIndex(index);
        for (unsigned i = index; i < descendants_->count(); ++i) {
            CCSprite* later = spriteAt(descendants_, i);
            later->setAtlasIndex(later->atlasIndex() - 1);
        }
    }
    // Children are removed after the shift, so each one reads its new index: with the parent at 3
    // and a child at 4, the child moves to 3 and removing quad 3 takes the child's quad.
    if (CCArray* children = sprite->children()) {
        for (platform::Object* child : *children) removeSpriteFromAtlas(static_cast<CCSprite*>(child));
    }
}

unsigned CCSpriteBatchNode::atlasIndexForChild(CCSprite* sprite, int z) {
    CCNode* parent = sprite->parent();
    const CCArray* brothers = parent->children();
    const unsigned k = brothers->indexOfObject(sprite);
    CCSprite* previous = k > 0 ? spriteAt(brothers, k - 1) : nullptr;

    // Directly under the batch, a child goes right after the whole subtree of its previous
    // sibling, or in slot 0 if it is the first child.
    if (parent == this) return previous ? highestAtlasIndexInChild(previous) + 1 : 0;

    auto* parentSprite = static_cast<CCSprite*>(parent);
    // A first child behind its parent (z >= 0) takes the slot straight after the parent.
    if (!previous && z >= 0) return parentSprite->atlasIndex() + 1;
    if (!previous) {
        // In front of every other child: before the subtree of the next one when that lies in front
        // of the parent too and is in the atlas already (a subtree being inserted comes in order).
        CCSprite* next = k + 1 < brothers->count() ? spriteAt(brothers, k + 1) : nullptr;
        const bool nextInFront = next && next->zOrder() < 0 && next->usesBatchNode();
        // Otherwise the child takes the parent's own slot and pushes the parent one slot further.
        return nextInFront ? lowestAtlasIndexInChild(next) : parentSprite->atlasIndex();
    }
    // On the same side of zero as the previous sibling, it follows that sibling's subtree;
    // otherwise it goes right after the parent. Example: parent at 5, previous sibling at z -1,
    // new z 2 gives 6.
    const bool sameSide = (previous->zOrder() < 0) == (z < 0);
    return sameSide ? highestAtlasIndexInChild(previous) + 1 : parentSprite->atlasIndex() + 1;
}

// A sprite whose children all lie in front of it (negative z) comes after them in the atlas, and one
// whose children all lie behind it comes before them.
unsigned CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* sprite) {
    const CCArray* children = sprite->children();
    if (!children || children->count() == 0) return sprite->atlasIndex();
    auto* last = static_cast<CCSprite*>(children->lastObject());
    // Example: a sprite at 4 with childless children at z 1 (slot 5) and z 3 (slot 6) recurses
    // into the last child and returns 6.
    return last->zOrder() < 0 ? sprite->atlasIndex() : highestAtlasIndexInChild(last);
}

unsigned CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* sprite) {
    const CCArray* children = sprite->children();
    if (!children || children->count() == 0) return sprite->atlasIndex();
    CCSprite* first = spriteAt(children, 0);
    // This mirrors highestAtlasIndexInChild using the first, lowest-z child: if that child is
    // behind the sprite, the sprite leads its own subtree.
    return first->zOrder() >= 0 ? sprite->atlasIndex() : lowestAtlasIndexInChild(first);
}

unsigned CCSpriteBatchNode::rebuildIndexInOrder(CCNode* node, unsigned index) {
    CCArray* children = node->children();
    unsigned i = 0;
    const unsigned count = children ? children->count() : 0;
    // Negative-z children come first, then the node, then the rest. Example: starting from 0, a
    // node with childless children at z -1 and z 1 numbers them 0 and 2, takes 1 itself, and
    // returns 3.
    for (; i < count && spriteAt(children, i)->zOrder() < 0; ++i)
        index = rebuildIndexInOrder(spriteAt(children, i), index);
    // The batch node itself takes no index; only its sprites do.
    if (node != this) static_cast<CCSprite*>(node)->setAtlasIndex(index++);
    for (; i < count; ++i) index = rebuildIndexInOrder(spriteAt(children, i), index);
    return index;
}

void CCSpriteBatchNode::increaseAtlasCapacity() {
    const unsigned capacity = textureAtlas_->capacity();
    // Example: capacity 29 grows to 30 * 4 / 3 = 40, and the clamp stops growth at the atlas's
    // maximum.
    const unsigned grown = std::min((capacity + 1) * 4 / 3, CCTextureAtlas::kMaxCapacity);
    // No resize is tried once the clamp leaves no room; either case trips the assert.
    const bool resized = grown > capacity && textureAtlas_->resizeCapacity(grown);
    PF_ASSERT(resized, "XXX: SpriteSheet#increaseAtlasCapacity SHALL handle this assert");
}

void CCSpriteBatchNode::addQuadFromSprite(CCSprite* sprite, unsigned index) {
    PF_ASSERT(sprite, "Argument must be non-nil");
    // This loops because one growth step may not reach an index well past the capacity; it also
    // grows when the atlas is full, since insertQuad adds a quad.
    while (index >= textureAtlas_->capacity() || textureAtlas_->totalQuads() == textureAtlas_->capacity())
        increaseAtlasCapacity();
    sprite->useBatchNode(this);
    sprite->setAtlasIndex(index);
    textureAtlas_->insertQuad(&sprite->quad(), index);
    sprite->setDirty(true);
    // The sprite is not in descendants_, so draw never updates it; its quad is written here
    // instead.
    sprite->updateTransform();
}

CCSpriteBatchNode* CCSpriteBatchNode::addSpriteWithoutQuad(CCSprite* sprite, unsigned index, int tag) {
    PF_ASSERT(sprite, "Argument must be non-nil");
    sprite->setAtlasIndex(index);
    // This finds the first position whose sprite has an atlas index of at least `index`, which
    // keeps descendants_ sorted by atlas index.
    unsigned slot = 0;
    while (slot < descendants_->count() && spriteAt(descendants_, slot)->atlasIndex() < index) ++slot;
    descendants_->insertObject(sprite, slot);
    // The node's own add: the quad is there already.
    CCNode::addChild(sprite, int(index), tag);
    return this;
}

void CCSpriteBatchNode::initSprite(CCSprite* sprite, CGRect rect) {
    // The sprite uses the batch's own texture so that it can join this atlas.
    const bool made = sprite->initWithTexture(texture(), rect);
    PF_ASSERT(made, "CCSpriteBatchNode: no sprite over the batch's own texture");
    sprite->useBatchNode(this);
}

CCSprite* CCSpriteBatchNode::createSpriteWithRect(CGRect rect) {
    CCSprite* sprite = CCSprite::spriteWithTexture(texture(), rect);
    sprite->useBatchNode(this);
    return sprite;
}

// ---- drawing ----

void CCSpriteBatchNode::visitContent() { draw(); }

void CCSpriteBatchNode::draw() {
    if (textureAtlas_->totalQuads() == 0) return;
    // Every descendant refreshes its quad before the single draw.
    for (platform::Object* sprite : *descendants_) static_cast<CCSprite*>(sprite)->updateTransform();
    // The blend is only changed when it differs from the default, and it is restored afterwards so
    // later drawing sees the default.
    const bool newBlend = !(blendFunc_ == ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST});
    if (newBlend) platform::GLState::current().blendFunc(blendFunc_.src, blendFunc_.dst);
    textureAtlas_->drawQuads();
    if (newBlend) platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);
}

std::string CCSpriteBatchNode::description() const {
    // The address is cut to 32 bits to fit %08X.
    return platform::format("<%s = %08X | Tag = %i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)), tag_);
}

}  // namespace nimbrel2d
