#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCGrabber.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCNode;

/// The four corners of one tile of a tiled grid.
struct ccQuad3 {
    ccVertex3F bl;
    ccVertex3F br;
    ccVertex3F tl;
    ccVertex3F tr;
};

/// A grid effect's mesh. While active, a node's visit draws the node and its subtree into the grid's
/// texture (beforeDraw, with the node's full world transform applied after it) and then draws that
/// texture as the mesh (afterDraw with the node). Effects move the vertices from the undistorted
/// originals every frame. Positions are pixels of the texture.
class CCGridBase : public platform::Object {
public:
    /// With a texture of its own, the size of the window in pixels. False (logged) for a size the
    /// grid cannot draw (fewer than one cell across or up, more vertices than 16-bit indices reach),
    /// without framebuffer objects, or when the texture cannot be made.
    [[nodiscard]] bool initWithSize(ccGridSize gridSize);
    /// Over a given texture; `flippedTexture` takes texture rows bottom-up.
    [[nodiscard]] bool initWithSize(ccGridSize gridSize, CCTexture2D* texture, bool flippedTexture);
    /// "<Class = XXXXXXXX | Dimensions = XxY>".
    std::string description() const override;

    virtual bool active() const { return active_; }
    /// Deactivating puts the director's projection back.
    void setActive(bool active);
    /// How many more grid actions may start from the mesh as it is instead of the originals.
    int reuseGrid() const { return reuseGrid_; }
    void setReuseGrid(int times) { reuseGrid_ = times; }
    ccGridSize gridSize() const { return gridSize_; }
    /// One cell in pixels.
    CGPoint step() const { return step_; }
    CCTexture2D* texture() const { return texture_.get(); }
    CCGrabber* grabber() const { return grabber_.get(); }
    /// Each vertex's texture coordinates, in the order of the vertices.
    const std::vector<ccVertex2F>& texCoordinates() const { return texCoordinates_; }
    bool isTextureFlipped() const { return isTextureFlipped_; }
    /// Rebuilds the mesh when the value changes.
    void setIsTextureFlipped(bool flipped);

    /// Switches to a 2D projection in pixels and sends drawing into the texture.
    virtual void beforeDraw();
    /// Drawing goes to the screen again, which gets the mesh in the director's 3D projection.
    virtual void afterDraw(CCNode* target);
    /// Draws the mesh with the bound texture.
    void blit();
    /// When reuses are left, the mesh as it is becomes the original for the next effect.
    void reuse();

protected:
    ~CCGridBase() override;

    /// Vertices the grid of this kind needs for a size. Each kind says; here it raises "GridBase".
    virtual std::uint64_t vertexCountFor(ccGridSize gridSize) const;
    /// Builds the mesh: vertices, their originals, texture coordinates and indices. Each kind says;
    /// here it raises "GridBase".
    virtual void calculateVertexPoints();
    /// The texture coordinates of a vertex position.
    ccVertex2F texCoordOf(GLfloat x, GLfloat y) const;

    template <class Grid, class... Args>
    static Grid* autoreleasedGrid(const Args&... args) {
        return ccAutoreleasedIfInitialised<Grid>([&](Grid& grid) { return grid.initWithSize(args...); });
    }

    std::vector<ccVertex3F> vertices_;
    std::vector<ccVertex3F> originalVertices_;
    std::vector<ccVertex2F> texCoordinates_;
    std::vector<GLushort> indices_;
    bool active_ = false;
    int reuseGrid_ = 0;
    ccGridSize gridSize_;
    platform::Ref<CCTexture2D> texture_;
    CGPoint step_;
    platform::Ref<CCGrabber> grabber_;
    bool isTextureFlipped_ = false;

private:
    bool acceptsSize(ccGridSize gridSize) const;
};

/// A mesh of shared vertices: (x + 1) × (y + 1) of them, moved one by one.
class CCGrid3D : public CCGridBase {
public:
    static CCGrid3D* gridWithSize(ccGridSize gridSize) { return autoreleasedGrid<CCGrid3D>(gridSize); }
    static CCGrid3D* gridWithSize(ccGridSize gridSize, CCTexture2D* texture, bool flippedTexture) {
        return autoreleasedGrid<CCGrid3D>(gridSize, texture, flippedTexture);
    }

    /// The vertex at (i, j), 0 <= i <= x, 0 <= j <= y.
    ccVertex3F vertex(ccGridSize position) const { return vertices_[indexOf(position)]; }
    ccVertex3F originalVertex(ccGridSize position) const { return originalVertices_[indexOf(position)]; }
    void setVertex(ccGridSize position, const ccVertex3F& vertex) { vertices_[indexOf(position)] = vertex; }

protected:
    std::uint64_t vertexCountFor(ccGridSize gridSize) const override;
    void calculateVertexPoints() override;

private:
    std::size_t indexOf(ccGridSize position) const;
};

/// A mesh of separate tiles, x × y of them with four corners each, moved one by one.
class CCTiledGrid3D : public CCGridBase {
public:
    static CCTiledGrid3D* gridWithSize(ccGridSize gridSize) {
        return autoreleasedGrid<CCTiledGrid3D>(gridSize);
    }
    static CCTiledGrid3D* gridWithSize(ccGridSize gridSize, CCTexture2D* texture, bool flippedTexture) {
        return autoreleasedGrid<CCTiledGrid3D>(gridSize, texture, flippedTexture);
    }

    /// The tile at (i, j), 0 <= i < x, 0 <= j < y.
    ccQuad3 tile(ccGridSize position) const { return quadAt(vertices_, position); }
    ccQuad3 originalTile(ccGridSize position) const { return quadAt(originalVertices_, position); }
    void setTile(ccGridSize position, const ccQuad3& coords);

protected:
    std::uint64_t vertexCountFor(ccGridSize gridSize) const override;
    void calculateVertexPoints() override;

private:
    std::size_t firstCornerOf(ccGridSize position) const;
    ccQuad3 quadAt(const std::vector<ccVertex3F>& corners, ccGridSize position) const;
};

}  // namespace nimbrel2d
