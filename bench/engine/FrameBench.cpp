// An empty frame of the director (tick, clear, present) beside reading the 1024x768 framebuffer back
// once, which is the least a frame that is read back and shown costs.
#include <GLES/gl.h>

#include <vector>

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

void bareReadBack(benchmark::State& state, const char* colorFormat) {
    EngineStage stage(colorFormat);
    std::vector<std::uint8_t> pixels(std::size_t{EngineStage::kWidth} * EngineStage::kHeight * 4);
    for (auto _ : state) {
        glReadPixels(0, 0, EngineStage::kWidth, EngineStage::kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}

void registerFrame(const char* name, const char* colorFormat) {
    benchsupport::registerPair(
        name, [=](benchmark::State& state) { emptyFrames(state, colorFormat); },
        [=](benchmark::State& state) { bareReadBack(state, colorFormat); }, {});
}

const bool registered = [] {
    // Headless: the benchmarks run on SDL's offscreen driver, where no screen shows a window.
    registerFrame("Frame.empty.headless.RGBA8", platform::kEAGLColorFormatRGBA8);
    registerFrame("Frame.empty.headless.RGB565", platform::kEAGLColorFormatRGB565);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
