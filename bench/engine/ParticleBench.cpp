// Full emitters moved and drawn each frame, as point sprites and as quads, beside a plain loop that
// moves the same points in one array and draws them with one call.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/engine/EngineStage.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCParticleSystemPoint.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCTexture2D.h"

namespace nimbrel2d::bench {
namespace {

const std::vector<long> kParticleCounts{1000, 10000};
constexpr ccTime kFrame = 1.0f / 60;
constexpr float kSize = 8;

platform::Ref<CCTexture2D> whiteTexture() {
    const std::vector<GLubyte> white(8 * 8 * 4, 255);
    auto texture = platform::makeRef<CCTexture2D>();
    texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, 8, 8, CGSizeMake(8, 8));
    return texture;
}

// Particles of one size and colour drifting out of the middle of the screen in every direction,
// living for longer than any run: the emitter is full from the start.
template <class Emitter>
void moveAndDraw(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTexture2D> texture = whiteTexture();
    auto emitter = platform::Ref<Emitter>::adopt(new Emitter);
    if (!emitter->initWithTotalParticles(static_cast<unsigned>(state.range(0)))) std::abort();
    emitter->setTexture(texture);
    emitter->setPosition({EngineStage::kWidth / 2, EngineStage::kHeight / 2});
    emitter->setPosVar({EngineStage::kWidth / 2, EngineStage::kHeight / 2});
    emitter->setSpeed(20);
    emitter->setAngleVar(180);
    emitter->setLife(1e6f);
    emitter->setStartSize(kSize);
    emitter->setEndSize(kCCParticleStartSizeEqualToEndSize);
    emitter->setStartColor({1, 1, 1, 1});
    emitter->setEndColor({1, 1, 1, 1});
    emitter->setEmissionRate(0);
    while (emitter->addParticle()) {
    }
    stage.scene()->addChild(emitter);
    FrameState frame(FrameState::kBlended);
    for (auto _ : state) {
        emitter->update(kFrame);
        glClear(GL_COLOR_BUFFER_BIT);
        stage.scene()->visit();
        glFinish();
    }
}

// The least a program can do for the same picture: move each point in one array and draw the array
// as point sprites with one call.
void onePointArray(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTexture2D> texture = whiteTexture();
    struct Point {
        GLfloat x, y, r, g, b, a, size;
    };
    const auto count = std::size_t(state.range(0));
    std::vector<Point> points(count);
    std::vector<CGPoint> velocities(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float angle = float(i) * 0.618f * 6.2831853f;
        points[i] = {float(i % EngineStage::kWidth), float(i % EngineStage::kHeight), 1, 1, 1, 1, kSize};
        velocities[i] = {20 * std::cos(angle), 20 * std::sin(angle)};
    }
    FrameState frame(FrameState::kBlended);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_POINT_SPRITE_OES);
    glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE);
    glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
    glBindTexture(GL_TEXTURE_2D, texture->name());
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            points[i].x += velocities[i].x * kFrame;
            points[i].y += velocities[i].y * kFrame;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        constexpr GLsizei stride = sizeof(Point);
        glVertexPointer(2, GL_FLOAT, stride, &points[0].x);
        glColorPointer(4, GL_FLOAT, stride, &points[0].r);
        glPointSizePointerOES(GL_FLOAT, stride, &points[0].size);
        glDrawArrays(GL_POINTS, 0, GLsizei(count));
        glFinish();
    }
    glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    glDisable(GL_POINT_SPRITE_OES);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

const bool registered = [] {
    benchsupport::registerPair("Particles.points", moveAndDraw<CCParticleSystemPoint>, onePointArray,
                               kParticleCounts);
    benchsupport::registerPair("Particles.quads", moveAndDraw<CCParticleSystemQuad>, onePointArray,
                               kParticleCounts);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
