/*
 * Keeps an atlas's quads and their 16-bit index list in two malloc blocks sized to the capacity.
 * Initialising sets the texture and empties the atlas, then resizeCapacity allocates both blocks
 * and writes the indices of the new slots. The quad methods shift quads within the prefix in use,
 * whose end is totalQuads_. drawNumberOfQuads points the GL client arrays into the interleaved
 * quad memory and draws from the index block.
 */
#include "libs/nimbrel2d/CCTextureAtlas.h"

#include <algorithm>
#include <cstdint>

#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

namespace {

/// The block resized to `count` items, what fits kept; false, the block untouched, out of memory.
template <class Item, class Free>
bool reallocateAtlasBlock(std::unique_ptr<Item[], Free>& block, std::size_t count) {
    // realloc of a null block allocates one, so the first resize needs no separate path. On
    // failure the old block is still owned.
    void* resized = std::realloc(static_cast<void*>(block.get()), count * sizeof(Item));
    if (!resized) return false;
    (void)block.release();
    block.reset(static_cast<Item*>(resized));
    return true;
}

}  // namespace

CCTextureAtlas* CCTextureAtlas::textureAtlasWithFile(const std::string& file, unsigned capacity) {
    return ccAutoreleasedIfInitialised<CCTextureAtlas>(
        [&](CCTextureAtlas& atlas) { return atlas.initWithFile(file, capacity); });
}

CCTextureAtlas* CCTextureAtlas::textureAtlasWithTexture(CCTexture2D* texture, unsigned capacity) {
    return ccAutoreleasedIfInitialised<CCTextureAtlas>(
        [&](CCTextureAtlas& atlas) { return atlas.initWithTexture(texture, capacity); });
}

bool CCTextureAtlas::initWithFile(const std::string& file, unsigned capacity) {
    // addImage yields null for an image it cannot load, and that makes this false.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    return texture && initWithTexture(texture, capacity);
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned capacity) {
    texture_ = texture;
    totalQuads_ = 0;
    return resizeCapacity(capacity);
}

void CCTextureAtlas::initIndices(unsigned first) {
    for (unsigned i = first; i < capacity_; ++i) {
        // Slot 2 gets 8, 9, 10, 11, 10, 9. The last slot at kMaxCapacity starts at 65532, which
        // GLushort still holds.
        const auto v = static_cast<GLushort>(i * 4);
        GLushort* slot = &indices_[i * 6];
        slot[0] = v;
        slot[1] = v + 1;
        slot[2] = v + 2;
        slot[3] = v + 3;
        slot[4] = v + 2;
        slot[5] = v + 1;
    }
}

// ---- quads ----

void CCTextureAtlas::updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned index) {
    PF_ASSERT(index < capacity_, "updateQuadWithTexture: Invalid index");
    // With 2 quads in use and index 5, slots 2 to 4 become empty quads and totalQuads becomes 6.
    if (index > totalQuads_) std::fill(&quads_[totalQuads_], &quads_[index], ccV3F_C4B_T2F_Quad{});
    totalQuads_ = std::max(index + 1, totalQuads_);
    quads_[index] = *quad;
}

void CCTextureAtlas::insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned index) {
    PF_ASSERT(index < capacity_, "insertQuadWithTexture: Invalid index");
    PF_ASSERT(totalQuads_ < capacity_ && index <= totalQuads_, "invalid totalQuads");
    ++totalQuads_;
    // The copy runs from the back so the overlapping move does not overwrite itself. With 3 in use
    // and index 1, quads 1 and 2 move to 2 and 3.
    std::copy_backward(&quads_[index], &quads_[totalQuads_ - 1], &quads_[totalQuads_]);
    quads_[index] = *quad;
}

void CCTextureAtlas::insertQuadFromIndex(unsigned oldIndex, unsigned newIndex) {
    PF_ASSERT(newIndex < totalQuads_, "insertQuadFromIndex:atIndex: Invalid index");
    PF_ASSERT(oldIndex < totalQuads_, "insertQuadFromIndex:atIndex: Invalid index");
    ccV3F_C4B_T2F_Quad *from = &quads_[oldIndex], *to = &quads_[newIndex];
    if (oldIndex < newIndex) {
        // This rotates left over [old, new]: q0 q1 q2 q3 with old 1 and new 3 becomes q0 q2 q3 q1.
        std::rotate(from, from + 1, to + 1);
    } else if (newIndex < oldIndex) {
        // This rotates right over [new, old]: old 3 and new 1 turn q0 q1 q2 q3 into q0 q3 q1 q2.
        std::rotate(to, from, from + 1);
    }
}

void CCTextureAtlas::removeQuadAtIndex(unsigned index) {
    PF_ASSERT(index < totalQuads_, "removeQuadAtIndex: Invalid index");
    std::copy(&quads_[index + 1], &quads_[totalQuads_], &quads_[index]);
    --totalQuads_;
}

bool CCTextureAtlas::resizeCapacity(unsigned newCapacity) {
    if (newCapacity == capacity_) return true;
    if (newCapacity > kMaxCapacity) return false;
    // realloc keeps what is in front and leaves the old block alone when it fails. A block longer
    // than the capacity is harmless, so growth takes the indices first and shrinking the quads first:
    // a failure leaves the atlas as it was.
    const std::size_t slots = std::max(newCapacity, 1u);
    if (newCapacity > capacity_) {
        if (!reallocateAtlasBlock(indices_, slots * 6) || !reallocateAtlasBlock(quads_, slots)) return false;
    } else {
        // A failed shrink of the index block is ignored, since a block longer than the capacity is
        // harmless.
        if (!reallocateAtlasBlock(quads_, slots)) return false;
        (void)reallocateAtlasBlock(indices_, slots * 6);
    }
    const unsigned oldCapacity = capacity_;
    capacity_ = newCapacity;
    totalQuads_ = std::min(totalQuads_, newCapacity);
    // Growing from 4 to 8 writes slots 4 to 7. Shrinking writes nothing, because first equals the
    // capacity.
    initIndices(std::min(oldCapacity, newCapacity));
    return true;
}

void CCTextureAtlas::drawNumberOfQuads(unsigned n) {
    n = std::min(n, totalQuads_);
    // An empty draw returns before the texture is bound.
    if (n == 0) return;
    platform::GLState::current().bindTexture2D(ccTextureName(texture_));
    constexpr GLsizei stride = sizeof(ccV3F_C4B_T2F);
    // All three pointers step one vertex at a time from the first quad's tl, so vertex 4i is quad
    // i's first corner, matching initIndices.
    const ccV3F_C4B_T2F& first = quads_[0].tl;
    glVertexPointer(3, GL_FLOAT, stride, &first.vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &first.colors);
    glTexCoordPointer(2, GL_FLOAT, stride, &first.texCoords);
    // Each quad takes six indices, for two triangles.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, indices_.get());
}

std::string CCTextureAtlas::description() const {
    return platform::format("<%s = %08X | totalQuads =  %i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)),
                            static_cast<int>(totalQuads_));
}

}  // namespace nimbrel2d
