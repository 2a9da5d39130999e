#include "libs/nimbrel2d/CCTextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

CCTextureAtlas* CCTextureAtlas::textureAtlasWithFile(const std::string& file, unsigned capacity) {
    return ccAutoreleasedIfInitialised<CCTextureAtlas>(
        [&](CCTextureAtlas& atlas) { return atlas.initWithFile(file, capacity); });
}

CCTextureAtlas* CCTextureAtlas::textureAtlasWithTexture(CCTexture2D* texture, unsigned capacity) {
    return ccAutoreleasedIfInitialised<CCTextureAtlas>(
        [&](CCTextureAtlas& atlas) { return atlas.initWithTexture(texture, capacity); });
}

bool CCTextureAtlas::initWithFile(const std::string& file, unsigned capacity) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    return texture && initWithTexture(texture, capacity);
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned capacity) {
    texture_ = texture;
    totalQuads_ = 0;
    return resizeCapacity(capacity);
}

void CCTextureAtlas::initIndices() {
    for (unsigned i = 0; i < capacity_; ++i) {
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
    totalQuads_ = std::max(index + 1, totalQuads_);
    quads_[index] = *quad;
}

void CCTextureAtlas::insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned index) {
    PF_ASSERT(index < capacity_, "insertQuadWithTexture: Invalid index");
    PF_ASSERT(totalQuads_ < capacity_ && index <= totalQuads_, "invalid totalQuads");
    ++totalQuads_;
    std::copy_backward(quads_.begin() + index, quads_.begin() + totalQuads_ - 1,
                       quads_.begin() + totalQuads_);
    quads_[index] = *quad;
}

void CCTextureAtlas::insertQuadFromIndex(unsigned oldIndex, unsigned newIndex) {
    PF_ASSERT(newIndex < totalQuads_, "insertQuadFromIndex:atIndex: Invalid index");
    PF_ASSERT(oldIndex < totalQuads_, "insertQuadFromIndex:atIndex: Invalid index");
    const auto from = quads_.begin() + oldIndex, to = quads_.begin() + newIndex;
    if (oldIndex < newIndex) {
        std::rotate(from, from + 1, to + 1);
    } else if (newIndex < oldIndex) {
        std::rotate(to, from, from + 1);
    }
}

void CCTextureAtlas::removeQuadAtIndex(unsigned index) {
    PF_ASSERT(index < totalQuads_, "removeQuadAtIndex: Invalid index");
    std::copy(quads_.begin() + index + 1, quads_.begin() + totalQuads_, quads_.begin() + index);
    --totalQuads_;
}

bool CCTextureAtlas::resizeCapacity(unsigned newCapacity) {
    if (newCapacity == capacity_) return true;
    if (newCapacity > kMaxCapacity) return false;
    // Built aside and swapped in, so a failed allocation leaves the atlas as it was.
    std::vector<ccV3F_C4B_T2F_Quad> quads;
    std::vector<GLushort> indices;
    try {
        quads.resize(newCapacity);
        indices.resize(std::size_t{newCapacity} * 6);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::copy_n(quads_.begin(), std::min(newCapacity, capacity_), quads.begin());
    quads_.swap(quads);
    indices_.swap(indices);
    capacity_ = newCapacity;
    totalQuads_ = std::min(totalQuads_, newCapacity);
    initIndices();
    return true;
}

void CCTextureAtlas::drawNumberOfQuads(unsigned n) {
    n = std::min(n, totalQuads_);
    if (n == 0) return;
    platform::GLState::current().bindTexture2D(ccTextureName(texture_));
    constexpr GLsizei stride = sizeof(ccV3F_C4B_T2F);
    const ccV3F_C4B_T2F& first = quads_.front().tl;
    glVertexPointer(3, GL_FLOAT, stride, &first.vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &first.colors);
    glTexCoordPointer(2, GL_FLOAT, stride, &first.texCoords);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, indices_.data());
}

std::string CCTextureAtlas::description() const {
    return platform::format("<%s = %08X | totalQuads =  %i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)),
                            static_cast<int>(totalQuads_));
}

}  // namespace nimbrel2d
