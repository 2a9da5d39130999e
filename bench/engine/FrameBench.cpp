// An empty frame of the director beside a plain program's empty frame on the same 1024x768 view.
// Ours: the scheduler's tick, the clear of colour and depth, the director's state set up and torn
// down around the (empty) scene, and the headless present, which only flushes. Baseline: the same
// clear and flush called directly. Both sides then wait for GL to finish the frame.
#include <GLES/gl.h>

#include "bench/engine/EngineStage.h"
#include "bench/support/Pairs.h"

namespace nimbrel2d::bench {
namespace {

void emptyFrames(benchmark::State& state, const char* colorFormat) {
    EngineStage stage(colorFormat);
    for (auto _ : state) {
        stage.director()->drawScene();
        glFinish();
    }
}

void bareClears(benchmark::State& state, const char* colorFormat) {
    EngineStage stage(colorFormat);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        glFinish();
    }
}

void registerFrame(const char* name, const char* colorFormat) {
    benchsupport::registerPair(
        name, [=](benchmark::State& state) { emptyFrames(state, colorFormat); },
        [=](benchmark::State& state) { bareClears(state, colorFormat); }, {});
}

const bool registered = [] {
    // Headless: the benchmarks run on SDL's offscreen driver, where no screen shows a window.
    registerFrame("Frame.empty.headless.RGBA8", platform::kEAGLColorFormatRGBA8);
    registerFrame("Frame.empty.headless.RGB565", platform::kEAGLColorFormatRGB565);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
