/*
 * Builds the meshes used to redraw a captured picture. CCGridBase makes a power-of-two texture the
 * size of the window, attaches it to a CCGrabber, and has the subclass lay out vertices, texture
 * coordinates and 16-bit indices. beforeDraw switches to a 2D projection and sends drawing into
 * the texture. afterDraw restores the framebuffer and the 3D projection, applies the target's
 * camera and draws the mesh textured with the capture. CCGrid3D shares corners between
 * neighbouring cells, while CCTiledGrid3D gives each cell its own four corners; originalVertices_
 * keeps a copy of the mesh as laid out.
 */
#include "libs/nimbrel2d/CCGrid.h"

#include <vector>

#include "libs/nimbrel2d/CCGrabber.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "libs/nimbrel2d/Support/ccUtils.h"
#include "platform/app/EAGLLayer.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

namespace {

// 16-bit indices reach this many vertices.
constexpr std::uint64_t kMaxGridVertices = 65536;

CCDirectorIOS* director() { return CCDirectorIOS::sharedDirector(); }

/// The texture format matching the view's surface, so the capture loses nothing the screen has.
CCTexture2DPixelFormat viewPixelFormat() {
    EAGLView* view = director()->openGLView();
    // An RGB565 view gives a 565 capture; no view, or any other format, gives RGBA8888.
    return view && view->pixelFormat() == platform::kEAGLColorFormatRGB565 ? kCCTexture2DPixelFormat_RGB565
                                                                           : kCCTexture2DPixelFormat_RGBA8888;
}

}  // namespace

// ---- CCGridBase ----

bool CCGridBase::initWithSize(ccGridSize gridSize) {
    // The size is checked first, so an unusable grid makes no texture.
    if (!acceptsSize(gridSize)) return false;
    const CGSize size = director()->winSizeInPixels();
    // Example: 480x320 pixels becomes a 512x512 texture, while the content size stays 480x320 for
    // texture coordinates.
    const auto wide = ccNextPOT(static_cast<unsigned>(size.width));
    const auto high = ccNextPOT(static_cast<unsigned>(size.height));
    // Zero-filled at 4 bytes per pixel, which covers either format.
    const std::vector<std::uint8_t> zeros(std::size_t{wide} * high * 4);
    auto texture = platform::makeRef<CCTexture2D>();
    if (!texture->initWithData(zeros.data(), viewPixelFormat(), wide, high, size)) {
        platform::logMessage("nimbrel2d: CCGrid: the grid's texture could not be made");
        return false;
    }
    return initWithSize(gridSize, texture.get(), false);
}

bool CCGridBase::initWithSize(ccGridSize gridSize, CCTexture2D* texture, bool flippedTexture) {
    if (!acceptsSize(gridSize)) return false;
    active_ = false;
    reuseGrid_ = 0;
    gridSize_ = gridSize;
    texture_ = texture;
    isTextureFlipped_ = flippedTexture;
    const CGSize size = texture->contentSizeInPixels();
    // Example: 480 pixels over 10 cells gives cells 48 pixels wide.
    step_ = {size.width / gridSize.x, size.height / gridSize.y};

    auto grabber = platform::makeRef<CCGrabber>();
    // Without framebuffer objects this fails before grabber_ is set.
    if (!grabber->init()) return false;
    grabber_ = grabber;
    // grab raises if the framebuffer is incomplete with this texture.
    grabber_->grab(texture_.get());
    // Runs the subclass's layout; the base version raises.
    calculateVertexPoints();
    return true;
}

bool CCGridBase::acceptsSize(ccGridSize gridSize) const {
    // Example: a 255x255 CCGrid3D has 256*256 = 65536 vertices and is accepted; 256x255 has
    // 257*256 = 65792 and is refused.
    if (gridSize.x >= 1 && gridSize.y >= 1 && vertexCountFor(gridSize) <= kMaxGridVertices) return true;
    platform::logMessage("nimbrel2d: CCGrid: a grid of %ix%i cells cannot be drawn", gridSize.x, gridSize.y);
    return false;
}

CCGridBase::~CCGridBase() {
    // A grid that goes while drawn leaves the director's projection behind.
    if (active_) setActive(false);
}

std::string CCGridBase::description() const {
    return platform::format("<%s = %08X | Dimensions = %ix%i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), gridSize_.x,
                            gridSize_.y);
}

void CCGridBase::setActive(bool active) {
    active_ = active;
    // Turning off re-applies the director's own projection setting over the ones beforeDraw and
    // afterDraw applied.
    if (!active) director()->setProjection(director()->projection());
}

std::uint64_t CCGridBase::vertexCountFor(ccGridSize) const {
    // Subclasses must override this and calculateVertexPoints; the base raises.
    platform::raise("GridBase", "Abstract class needs implementation");
}

void CCGridBase::calculateVertexPoints() {
    platform::raise("GridBase", "Abstract class needs implementation");
}

void CCGridBase::setIsTextureFlipped(bool flipped) {
    // An unchanged flag skips the rebuild, which would also overwrite originalVertices_.
    if (isTextureFlipped_ == flipped) return;
    isTextureFlipped_ = flipped;
    calculateVertexPoints();
}

ccVertex2F CCGridBase::texCoordOf(GLfloat x, GLfloat y) const {
    // Example: with content 480 high and flipped, y 100 maps to 380, and 380 over pixelsHigh 512
    // gives 0.742.
    const GLfloat v = isTextureFlipped_ ? texture_->contentSizeInPixels().height - y : y;
    return {x / texture_->pixelsWide(), v / texture_->pixelsHigh()};
}

void CCGridBase::beforeDraw() {
    // The capture is drawn flat in 2D.
    director()->applyProjection(kCCDirectorProjection2D);
    grabber_->beforeRender(texture_.get());
}

void CCGridBase::afterDraw(CCNode* target) {
    grabber_->afterRender(texture_.get());
    // Back to 3D and the device orientation for drawing the mesh onto the screen.
    director()->applyProjection(kCCDirectorProjection3D);
    director()->applyOrientation();
    CCCamera* camera = target->camera();
    // The camera is applied around the target's anchor point, so it turns about the anchor instead
    // of the origin.
    if (camera->dirty()) {
        const CGPoint anchor = target->anchorPointInPixels();
        glTranslatef(anchor.x, anchor.y, 0);
        camera->locate();
        glTranslatef(-anchor.x, -anchor.y, 0);
    }
    platform::GLState::current().bindTexture2D(texture_->name());
    blit();
}

void CCGridBase::blit() {
    // The mesh shows the capture as it is: no vertex colours, and no tint left from the last draw.
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoordinates_.data());
    // Six indices per cell, drawn as two triangles.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
    glEnableClientState(GL_COLOR_ARRAY);
}

void CCGridBase::reuse() {
    // Each call made while reuseGrid_ is positive takes the current vertices as the new original
    // and counts down by one.
    if (reuseGrid_ <= 0) return;
    originalVertices_ = vertices_;
    --reuseGrid_;
}

// ---- CCGrid3D ----

std::uint64_t CCGrid3D::vertexCountFor(ccGridSize gridSize) const {
    // (x+1)(y+1) corners, each shared by the cells that meet there.
    return std::uint64_t(gridSize.x + 1) * std::uint64_t(gridSize.y + 1);
}

std::size_t CCGrid3D::indexOf(ccGridSize p) const {
    PF_ASSERT(p.x >= 0 && p.x <= gridSize_.x && p.y >= 0 && p.y <= gridSize_.y, "Invalid grid position");
    // Column by column: in a 3x2 grid, position (1,2) is 1*3+2 = 5.
    return std::size_t(p.x) * (gridSize_.y + 1) + p.y;
}

void CCGrid3D::calculateVertexPoints() {
    const int across = gridSize_.x, up = gridSize_.y;
    const auto count = static_cast<std::size_t>(vertexCountFor(gridSize_));
    vertices_.assign(count, {});
    texCoordinates_.assign(count, {});
    indices_.clear();
    indices_.reserve(std::size_t(6) * across * up);
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < up; ++j) {
            const GLfloat x1 = i * step_.x, x2 = x1 + step_.x;
            const GLfloat y1 = j * step_.y, y2 = y1 + step_.y;
            // a, b, c and d are the bottom-left, bottom-right, top-right and top-left corners of
            // cell (i,j); neighbouring cells write shared corners again with the same values.
            const auto a = static_cast<GLushort>(i * (up + 1) + j);
            const auto b = static_cast<GLushort>((i + 1) * (up + 1) + j);
            const auto c = static_cast<GLushort>(b + 1), d = static_cast<GLushort>(a + 1);
            // Triangles a-b-d and b-c-d split the cell along b-d.
            indices_.insert(indices_.end(), {a, b, d, b, c, d});
            const GLushort corners[] = {a, b, c, d};
            const ccVertex3F positions[] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
            for (int k = 0; k < 4; ++k) {
                vertices_[corners[k]] = positions[k];
                texCoordinates_[corners[k]] = texCoordOf(positions[k].x, positions[k].y);
            }
        }
    }
    // Snapshot of the mesh as laid out, which reuse later replaces.
    originalVertices_ = vertices_;
}

// ---- CCTiledGrid3D ----

std::uint64_t CCTiledGrid3D::vertexCountFor(ccGridSize gridSize) const {
    // Four corners per cell, none of them shared.
    return std::uint64_t(4) * std::uint64_t(gridSize.x) * std::uint64_t(gridSize.y);
}

std::size_t CCTiledGrid3D::firstCornerOf(ccGridSize p) const {
    PF_ASSERT(p.x >= 0 && p.x < gridSize_.x && p.y >= 0 && p.y < gridSize_.y, "Invalid grid position");
    // Example: in a 3x2 grid, tile (2,1) starts at 4*(2*2+1) = 20.
    return 4 * (std::size_t(p.x) * gridSize_.y + p.y);
}

ccQuad3 CCTiledGrid3D::quadAt(const std::vector<ccVertex3F>& corners, ccGridSize position) const {
    const std::size_t first = firstCornerOf(position);
    // Returned in storage order bl, br, tl, tr, the same order setTile writes.
    return {corners[first], corners[first + 1], corners[first + 2], corners[first + 3]};
}

void CCTiledGrid3D::setTile(ccGridSize position, const ccQuad3& coords) {
    const std::size_t first = firstCornerOf(position);
    vertices_[first] = coords.bl;
    vertices_[first + 1] = coords.br;
    vertices_[first + 2] = coords.tl;
    vertices_[first + 3] = coords.tr;
}

void CCTiledGrid3D::calculateVertexPoints() {
    const int across = gridSize_.x, up = gridSize_.y;
    vertices_.clear();
    texCoordinates_.clear();
    indices_.clear();
    const auto corners = static_cast<std::size_t>(vertexCountFor(gridSize_));
    vertices_.reserve(corners);
    texCoordinates_.reserve(corners);
    indices_.reserve(corners / 4 * 6);
    // Tile k = i * up + j, its corners bl, br, tl, tr at 4k .. 4k + 3.
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < up; ++j) {
            const GLfloat x1 = i * step_.x, x2 = x1 + step_.x;
            const GLfloat y1 = j * step_.y, y2 = y1 + step_.y;
            // Index of this tile's first corner; acceptsSize keeps it within 16 bits.
            const auto first = static_cast<GLushort>(vertices_.size());
            for (const ccVertex3F& corner : {ccVertex3F{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}}) {
                vertices_.push_back(corner);
                texCoordinates_.push_back(texCoordOf(corner.x, corner.y));
            }
            // Triangles bl-br-tl and br-tl-tr cover the tile.
            for (int offset : {0, 1, 2, 1, 2, 3}) indices_.push_back(static_cast<GLushort>(first + offset));
        }
    }
    originalVertices_ = vertices_;
}

}  // namespace nimbrel2d
