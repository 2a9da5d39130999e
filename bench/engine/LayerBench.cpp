// Drawing colour layers through the scene beside one plain draw per quad.
#include <GLES/gl.h>

#include "bench/engine/EngineStage.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "platform/foundation/AutoreleasePool.h"

namespace nimbrel2d::bench {
namespace {

// Side of every layer and plain quad in pixels.
constexpr GLfloat kSide = 8;
const std::vector<long> kLayerCounts{1000, 10000};

CGPoint placeOf(long i) {
    // Layer i is spread over the window by steps of 7 across and 13 up, wrapped at the edges. Both
    // sides place layers the same way.
    return CGPointMake(float(i * 7 % EngineStage::kWidth), float(i * 13 % EngineStage::kHeight));
}
// Channels wrap to bytes and alpha is always opaque.
ccColor4B colourOf(long i) { return ccColor4B{GLubyte(i), GLubyte(i * 3), GLubyte(i * 5), 255}; }

void engineLayers(benchmark::State& state) {
    EngineStage stage;
    {
        // The pool ends before timing, so autoreleased layers are released once the scene holds
        // them.
        platform::AutoreleasePool pool;
        for (long i = 0; i < state.range(0); ++i) {
            CCLayerColor* layer = CCLayerColor::layerWithColor(colourOf(i), kSide, kSide);
            layer->setPosition(placeOf(i));
            stage.scene()->addChild(layer);
        }
    }
    FrameState frame(FrameState::kOpaque);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        stage.scene()->visit();
        glFinish();
    }
}

void plainQuads(benchmark::State& state) {
    EngineStage stage;
    const GLfloat square[] = {0, 0, kSide, 0, 0, kSide, kSide, kSide};
    std::vector<GLubyte> colours;
    for (long i = 0; i < state.range(0); ++i) {
        const ccColor4B c = colourOf(i);
        // Four copies of the colour, one per strip corner, make 16 bytes per quad. That is why
        // quad i's colours start at i*16.
        for (int corner = 0; corner < 4; ++corner) colours.insert(colours.end(), {c.r, c.g, c.b, c.a});
    }
    FrameState frame(FrameState::kOpaque);
    // The quads are untextured, so texture coordinates and texturing are turned off.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (long i = 0; i < state.range(0); ++i) {
            const CGPoint place = placeOf(i);
            // The push and pop keep each translation local to one quad.
            glPushMatrix();
            glTranslatef(place.x, place.y, 0);
            glVertexPointer(2, GL_FLOAT, 0, square);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, &colours[std::size_t(i) * 16]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glPopMatrix();
        }
        glFinish();
    }
}

const bool registered = [] {
    benchsupport::registerPair("Layers.colour", engineLayers, plainQuads, kLayerCounts);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
