// A full-window node drawn through an active grid each frame (captured into the grid's texture, then
// drawn as its mesh), beside plain GL doing the same: the picture drawn into a texture through a
// framebuffer object, then the mesh of as many cells drawn from one array with one indexed call.
#include <GLES/gl.h>

#include <vector>

#include "bench/engine/EngineStage.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCGrid.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/Support/ccUtils.h"
#include "platform/app/OpenGLES.h"

namespace nimbrel2d::bench {
namespace {

// Cells across; a quarter fewer up, as the window is 4:3.
const std::vector<long> kCellsAcross{16, 64};
// Side of the square source picture in pixels: 64x64 RGBA, a power of two, so it can be uploaded
// as is.
constexpr unsigned kPicture = 64;

// Rows are three quarters of the columns, by integer division: 16 across gives 16x12 cells, and 64
// across gives 64x48.
ccGridSize cellsOf(const benchmark::State& state) {
    const auto across = static_cast<int>(state.range(0));
    return {across, across * 3 / 4};
}

platform::Ref<CCTexture2D> pictureTexture() {
    std::vector<GLubyte> pixels(kPicture * kPicture * 4);
    // Each byte is i*7 wrapped to 8 bits, so neighbouring pixels and channels differ and the
    // capture has real content to sample.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = GLubyte(i * 7);
    auto texture = platform::makeRef<CCTexture2D>();
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, kPicture, kPicture,
                          CGSizeMake(kPicture, kPicture));
    return texture;
}

void throughGrid(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTexture2D> texture = pictureTexture();
    // The sprite is anchored at its corner and scaled from 64 pixels to the window's size, so it
    // covers the whole grid.
    CCSprite* sprite = CCSprite::spriteWithTexture(texture);
    sprite->setAnchorPoint(CGPointZero);
    sprite->setScaleX(float(EngineStage::kWidth) / kPicture);
    sprite->setScaleY(float(EngineStage::kHeight) / kPicture);
    stage.scene()->addChild(sprite);
    platform::Ref<CCGrid3D> grid = CCGrid3D::gridWithSize(cellsOf(state));
    stage.scene()->setGrid(grid);
    grid->setActive(true);
    // Both sides draw under the same blended frame state, so the pair compares like with like.
    FrameState frame(FrameState::kBlended);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        stage.scene()->visit();
        glFinish();
    }
}

struct MeshVertex {
    GLfloat x, y, z, u, v;
};

void plainGL(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTexture2D> picture = pictureTexture();
    const float w = EngineStage::kWidth, h = EngineStage::kHeight;
    // The capture texture is sized up to powers of two (a 480-wide window would give 512), while
    // CGSizeMake(w, h) records the part the picture fills.
    const unsigned wide = ccNextPOT(unsigned(w)), high = ccNextPOT(unsigned(h));
    const std::vector<GLubyte> zeros(std::size_t(wide) * high * 4);
    auto capture = platform::makeRef<CCTexture2D>();
    capture->initWithData(zeros.data(), kCCTexture2DPixelFormat_RGBA8888, wide, high, CGSizeMake(w, h));
    GLint screen = 0;
    // The framebuffer bound now is saved so it can be rebound after the attachment and again in
    // each frame.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &screen);
    GLuint fbo = 0;
    glGenFramebuffersOES(1, &fbo);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, fbo);
    glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, capture->name(),
                              0);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(screen));

    // The mesh: shared vertices, two triangles a cell.
    const ccGridSize cells = cellsOf(state);
    std::vector<MeshVertex> mesh;
    for (int i = 0; i <= cells.x; ++i)
        for (int j = 0; j <= cells.y; ++j) {
            // Vertices are stored column by column, so vertex (i, j) sits at index
            // i*(cells.y+1)+j. There are (cells.x+1)*(cells.y+1) of them, for example 65*49 = 3185
            // at 64 across, well within GLushort indices.
            const float x = w * i / cells.x, y = h * j / cells.y;
            // Texture coordinates divide by the power-of-two size, not the window, because the
            // picture fills only the w x h corner of the capture. At x = w, u is w/wide.
            mesh.push_back({x, y, 0, x / wide, y / high});
        }
    std::vector<GLushort> indices;
    for (int i = 0; i < cells.x; ++i)
        for (int j = 0; j < cells.y; ++j) {
            // a is the cell's lower-left vertex and b the one a column to the right. a+1 and b+1
            // lie one row above, giving two triangles per cell.
            const auto a = GLushort(i * (cells.y + 1) + j), b = GLushort((i + 1) * (cells.y + 1) + j);
            indices.insert(indices.end(), {a, b, GLushort(a + 1), b, GLushort(b + 1), GLushort(a + 1)});
        }
    // Interleaved x, y, u, v for a four-vertex strip that covers the window with the whole
    // picture, read with a stride of 4 floats.
    const GLfloat quad[] = {0, 0, 0, 0, w, 0, 1, 0, 0, h, 0, 1, w, h, 1, 1};

    FrameState frame(FrameState::kBlended);
    // With the colour array off, the constant white from glColor4f applies to every vertex. The
    // array is turned back on after the loop.
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, fbo);
        // The first clear is for the screen and this one for the capture, so no earlier frame
        // shows through either.
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, picture->name());
        glVertexPointer(2, GL_FLOAT, 4 * sizeof(GLfloat), quad);
        glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(GLfloat), quad + 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(screen));
        glBindTexture(GL_TEXTURE_2D, capture->name());
        glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), &mesh[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVertex), &mesh[0].u);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
        glFinish();
    }
    glEnableClientState(GL_COLOR_ARRAY);
    // Only the framebuffer object is deleted here; the capture texture belongs to its Ref.
    glDeleteFramebuffersOES(1, &fbo);
}

const bool registered = [] {
    benchsupport::registerPair("Grid.drawn", throughGrid, plainGL, kCellsAcross);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
