// The pictures of the game's start-up made into textures, from their files to the GL, as the game
// loads them (all started side by side, then each one's texture taken in the start-up's order),
// beside the same files decoded plainly one after the other (libpng's simplified reader into 8-bit
// RGBA) and uploaded into power-of-two textures. Each iteration's time is the wall time from the
// first file read to the last upload finished; the counters give the main thread's processor time
// and the whole process's (every thread's), in milliseconds.
#include <GLES/gl.h>
#include <png.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/SpriteSheetSets.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/CCFileUtils.h"
#include "libs/nimbrel2d/Support/ccUtils.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"
#include "tools/levelcheck/HeadlessGame.h"

namespace vantorals::bench {
namespace {

using StartClock = std::chrono::steady_clock;

constexpr long kStartUps = 8;

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// Wall time and processor time of the timed parts of a case's iterations.
class StartUpTimer {
public:
    explicit StartUpTimer(benchmark::State& state) : state_(state) {}
    ~StartUpTimer() {
        state_.counters["mainCpuMs"] = mainCpu_ * 1e3 / double(state_.iterations());
        state_.counters["allCpuMs"] = allCpu_ * 1e3 / double(state_.iterations());
    }
    template <class Work>
    void time(Work work) {
        const double main = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), all = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = StartClock::now();
        work();
        glFinish();
        state_.SetIterationTime(std::chrono::duration<double>(StartClock::now() - start).count());
        mainCpu_ += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main;
        allCpu_ += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - all;
    }

private:
    benchmark::State& state_;
    double mainCpu_ = 0;
    double allCpu_ = 0;
};

/// The game's GL and bundle, its log silenced.
struct StartUpStage {
    StartUpStage() {
        platform::setLogSink([](const std::string&) {});
    }
    ~StartUpStage() {
        nimbrel2d::CCTextureCache::purgeSharedTextureCache();
        platform::setLogSink({});
    }
    levelcheck::HeadlessGame game{VANTORALS_BUNDLE_DIR};
};

// Out of line, so that a profiler can count either side alone (callgrind's
// --toggle-collect='*startUpAsTheGame*' beside '*startUpPlainly*').
[[gnu::noinline]] void startUpAsTheGame(const std::vector<std::string>& pictures) {
    platform::AutoreleasePool pool;
    SpriteSheetSets::prepareStartUpGraphics();
    for (const std::string& picture : pictures)
        benchmark::DoNotOptimize(nimbrel2d::CCTextureCache::sharedTextureCache()->addImage(picture));
}

void texturesAsTheGame(benchmark::State& state) {
    StartUpStage stage;
    StartUpTimer timer(state);
    const std::vector<std::string> pictures = SpriteSheetSets::startUpPictures();
    for (auto _ : state) {
        nimbrel2d::CCTextureCache::purgeSharedTextureCache();
        timer.time([&] { startUpAsTheGame(pictures); });
    }
}

[[gnu::noinline]] void startUpPlainly(const std::vector<std::string>& files, std::vector<GLuint>& names) {
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) continue;
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) continue;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(nimbrel2d::ccNextPOT(image.width)),
                     GLsizei(nimbrel2d::ccNextPOT(image.height)), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(image.width), GLsizei(image.height), GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels.data());
        names.push_back(name);
    }
}

void texturesPlainly(benchmark::State& state) {
    StartUpStage stage;
    StartUpTimer timer(state);
    std::vector<std::string> files;
    for (const std::string& picture : SpriteSheetSets::startUpPictures())
        files.push_back(nimbrel2d::CCFileUtils::fullPathFromRelativePath(picture));
    for (auto _ : state) {
        std::vector<GLuint> names;
        timer.time([&] { startUpPlainly(files, names); });
        if (names.size() != files.size()) state.SkipWithError("a start-up picture did not decode");
        glDeleteTextures(GLsizei(names.size()), names.data());
    }
}

const bool registered = [] {
    benchsupport::registerTimedPair("StartUp.pictures.asTheGameVsPlainly", texturesAsTheGame, texturesPlainly,
                                    kStartUps);
    return true;
}();

}  // namespace
}  // namespace vantorals::bench
