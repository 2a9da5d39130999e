#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "libs/nimbrel2d/CCTexture2D.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// A growable array of textured quads of one texture in client memory, with the 16-bit vertex
/// indices that draw its first quads in one indexed call. Quads in use are at the front. Vertex
/// numbers are 16-bit, so the capacity never exceeds kMaxCapacity quads.
class CCTextureAtlas : public platform::Object {
public:
    /// The most quads 16-bit vertex numbers address (the last one's corners end at vertex 65535).
    static constexpr unsigned kMaxCapacity = 16384;

    static CCTextureAtlas* textureAtlasWithFile(const std::string& file, unsigned capacity);
    static CCTextureAtlas* textureAtlasWithTexture(CCTexture2D* texture, unsigned capacity);
    /// The image through the shared texture cache; false when it cannot be loaded.
    [[nodiscard]] bool initWithFile(const std::string& file, unsigned capacity);
    /// Empty, with room for `capacity` quads; false above kMaxCapacity or when out of memory.
    [[nodiscard]] bool initWithTexture(CCTexture2D* texture, unsigned capacity);

    unsigned totalQuads() const { return totalQuads_; }
    unsigned capacity() const { return capacity_; }
    CCTexture2D* texture() const { return texture_; }
    void setTexture(CCTexture2D* texture) { texture_ = texture; }
    /// The quad array, `capacity` long; only the quads in use hold anything written.
    ccV3F_C4B_T2F_Quad* quads() { return quads_.get(); }
    const ccV3F_C4B_T2F_Quad* quads() const { return quads_.get(); }
    /// Six vertex numbers per slot, as drawn: (tl, bl, tr) and (br, tr, bl).
    const GLushort* indices() const { return indices_.get(); }

    /// Copies the quad into the slot; totalQuads grows to cover it, slots skipped over becoming
    /// empty quads. Asserts index < capacity.
    void updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned index);
    /// Opens the slot by moving the quads from it onward one up; asserts index < capacity and room.
    void insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned index);
    /// Moves the quad in use at oldIndex to newIndex, shifting those between by one.
    void insertQuadFromIndex(unsigned oldIndex, unsigned newIndex);
    /// Closes the slot by moving the quads behind it one down.
    void removeQuadAtIndex(unsigned index);
    /// No quad in use; the memory stays.
    void removeAllQuads() { totalQuads_ = 0; }
    /// New room (a smaller one drops the quads beyond it); the new slots are left unwritten. Above
    /// kMaxCapacity, or out of memory, false, and the atlas is left as it was.
    [[nodiscard]] bool resizeCapacity(unsigned newCapacity);

    /// Draws the quads in use, with the texture bound, as one indexed triangle list.
    void drawQuads() { drawNumberOfQuads(totalQuads_); }
    /// The first n of them (never more than are in use).
    void drawNumberOfQuads(unsigned n);

    /// "<Class = XXXXXXXX | totalQuads =  n>".
    std::string description() const override;

protected:
    ~CCTextureAtlas() override = default;

private:
    /// Memory from malloc, grown with realloc: what a slot will hold is written when it comes into
    /// use, never filled beforehand.
    struct FreeMemory {
        void operator()(void* memory) const { std::free(memory); }
    };

    /// Writes the vertex numbers of the slots from `first` to the capacity.
    void initIndices(unsigned first);

    unsigned totalQuads_ = 0;
    unsigned capacity_ = 0;
    std::unique_ptr<ccV3F_C4B_T2F_Quad[], FreeMemory> quads_;
    std::unique_ptr<GLushort[], FreeMemory> indices_;
    platform::Ref<CCTexture2D> texture_;
};

}  // namespace nimbrel2d
