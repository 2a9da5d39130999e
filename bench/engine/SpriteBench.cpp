// Moving sprites drawn each frame, batched and self-rendered, beside a plain loop that moves the same
// quads in one vertex array and draws them in one call, and beside one that draws each moved quad
// with a call of its own (what a self-rendered sprite does, with the texture bound once).
#include <GLES/gl.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "bench/engine/EngineStage.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCSpriteBatchNode.h"
#include "platform/app/GLState.h"
#include "platform/foundation/AutoreleasePool.h"

namespace nimbrel2d::bench {
namespace {

constexpr unsigned kSide = 8;
const std::vector<long> kSpriteCounts{1000, 10000};

CGPoint placeOf(long i, int frame) {
    return CGPointMake(float((i * 7 + frame) % EngineStage::kWidth),
                       float((i * 13 + frame) % EngineStage::kHeight));
}

// An opaque white texture of one sprite's size.
platform::Ref<CCTexture2D> spriteTexture() {
    const std::vector<GLubyte> white(kSide * kSide * 4, 255);
    auto texture = platform::makeRef<CCTexture2D>();
    texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, kSide, kSide,
                          CGSizeMake(kSide, kSide));
    return texture;
}

// Fills `parent` with sprites, moves every one of them each frame and draws the scene.
void moveAndDraw(benchmark::State& state, EngineStage& stage, CCNode* parent, CCTexture2D* texture) {
    std::vector<CCSprite*> sprites;
    {
        platform::AutoreleasePool pool;
        for (long i = 0; i < state.range(0); ++i) {
            CCSprite* sprite = CCSprite::spriteWithTexture(texture);
            parent->addChild(sprite);
            sprites.push_back(sprite);
        }
    }
    FrameState frame(FrameState::kBlended);
    int frameNumber = 0;
    const platform::GLState& gl = platform::GLState::current();
    const auto bindsBefore = gl.textureBinds(), blendsBefore = gl.blendChanges();
    for (auto _ : state) {
        ++frameNumber;
        for (long i = 0; i < state.range(0); ++i)
            sprites[std::size_t(i)]->setPosition(placeOf(i, frameNumber));
        glClear(GL_COLOR_BUFFER_BIT);
        stage.scene()->visit();
        glFinish();
    }
    // What reached GL per frame, as the engine's state cache counts it.
    state.counters["binds/frame"] =
        benchmark::Counter(double(gl.textureBinds() - bindsBefore), benchmark::Counter::kAvgIterations);
    state.counters["blends/frame"] =
        benchmark::Counter(double(gl.blendChanges() - blendsBefore), benchmark::Counter::kAvgIterations);
}

void batchedSprites(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTexture2D> texture = spriteTexture();
    platform::Ref<CCSpriteBatchNode> batch =
        CCSpriteBatchNode::batchNodeWithTexture(texture, static_cast<unsigned>(state.range(0)));
    stage.scene()->addChild(batch);
    moveAndDraw(state, stage, batch, texture);
}

void selfRenderedSprites(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTexture2D> texture = spriteTexture();
    moveAndDraw(state, stage, stage.scene(), texture);
}

// The moved quad of sprite i in frame `frame`, in a sprite's vertex layout.
ccV3F_C4B_T2F_Quad movedQuad(long i, int frame) {
    const ccColor4B white{255, 255, 255, 255};
    const CGPoint p = placeOf(i, frame);
    const float x1 = p.x - kSide / 2.f, y1 = p.y - kSide / 2.f, x2 = x1 + kSide, y2 = y1 + kSide;
    return {{{x1, y2, 0}, white, {0, 0}},
            {{x1, y1, 0}, white, {0, 1}},
            {{x2, y2, 0}, white, {1, 0}},
            {{x2, y1, 0}, white, {1, 1}}};
}

void pointArraysAt(const ccV3F_C4B_T2F_Quad& first) {
    constexpr GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, stride, &first.tl.vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &first.tl.colors);
    glTexCoordPointer(2, GL_FLOAT, stride, &first.tl.texCoords);
}

// One textured quad drawn plainly per sprite: the texture bound once a frame, each moved quad written
// and drawn with a call of its own, as many draw calls as self-rendered sprites make.
void quadPerCall(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTexture2D> texture = spriteTexture();
    std::vector<ccV3F_C4B_T2F_Quad> quads(std::size_t(state.range(0)));
    FrameState frame(FrameState::kBlended);
    int frameNumber = 0;
    for (auto _ : state) {
        ++frameNumber;
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, texture->name());
        for (std::size_t i = 0; i < quads.size(); ++i) {
            quads[i] = movedQuad(long(i), frameNumber);
            pointArraysAt(quads[i]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glFinish();
    }
    platform::GLState::current().forget();  // bound behind the cache's back
}

// The least a program can do for the same picture: write each moved quad into one array and draw
// the array with one indexed call.
void oneArray(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTexture2D> texture = spriteTexture();
    const auto count = std::size_t(state.range(0));
    std::vector<ccV3F_C4B_T2F_Quad> quads(count);
    std::vector<GLushort> indices(count * 6);
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = GLushort(i * 4);
        const GLushort slot[] = {
            v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 3), GLushort(v + 2), GLushort(v + 1)};
        std::copy(std::begin(slot), std::end(slot), indices.begin() + std::ptrdiff_t(i * 6));
    }
    FrameState frame(FrameState::kBlended);
    int frameNumber = 0;
    for (auto _ : state) {
        ++frameNumber;
        for (std::size_t i = 0; i < count; ++i) quads[i] = movedQuad(long(i), frameNumber);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, texture->name());
        pointArraysAt(quads[0]);
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, indices.data());
        glFinish();
    }
    platform::GLState::current().forget();  // bound behind the cache's back
}

const bool registered = [] {
    benchsupport::registerPair("Sprites.batched", batchedSprites, oneArray, kSpriteCounts);
    benchsupport::registerPair("Sprites.selfRendered", selfRenderedSprites, oneArray, kSpriteCounts);
    benchsupport::registerPair("Sprites.selfRendered.vsQuadPerCall", selfRenderedSprites, quadPerCall,
                               kSpriteCounts);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
