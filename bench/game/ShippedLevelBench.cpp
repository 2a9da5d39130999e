// Shipped levels (Rome 1, Rome 14, Vikings 20) played headless through the game's own host.
//
// GameLevel.step.<level>.<moment>: up to a second of physics frames of the level (updateBox2DWorld:
// Box2D's step, then the sprites, chains and amphora sensors moved after their bodies, the level's
// script and the win and loss checks) beside as many steps of Box2D alone (the level's step length and
// solver iterations, then ClearForces) on the same world in the same state. The moments: awake (the
// first second after the level starts, while everything falls into place), atRest (after three
// seconds, once it has settled) and afterCut (the second after its first chain is cut, settled
// before). Each iteration starts the level afresh and brings it to the moment untimed. Both sides stop
// short of the frame that ends the play (Rome 1 is won within a second of its cut): that frame builds
// the level-complete panel or the mistake overlay, which is no part of a level's step.
//
// GameLevel.frameDrawn.<level>: one frame of the settled level drawn (its scene visited with the state
// the director sets up), with the draw calls and texture binds per frame that reached GL.
#include <GLES/gl.h>
#include <box2d/box2d.h>

#include <chrono>
#include <string>

#include "Classes/Vantorals/General/GameLevel.h"
#include "bench/game/GLCallCount.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCScene.h"
#include "platform/foundation/Log.h"
#include "tools/levelcheck/HeadlessGame.h"
#include "tools/levelcheck/LevelControls.h"

namespace vantorals::bench {
namespace {

using levelcheck::HeadlessGame;
using Clock = std::chrono::steady_clock;

constexpr int kFramesTimed = 60;
constexpr double kSettling = 3;

struct ShippedLevel {
    const char* name;
    const char* civilization;
    int position;
};

constexpr ShippedLevel kLevels[] = {
    {"Rome1", "Rome", 1}, {"Rome14", "Rome", 14}, {"Vikings20", "Vikings", 20}};

enum class Moment { Awake, AtRest, AfterCut };

/// The log silenced for as long as it lives.
struct SilentLog {
    SilentLog() {
        platform::setLogSink([](const std::string&) {});
    }
    ~SilentLog() { platform::setLogSink({}); }
};

/// The game with its log silenced until it has gone; one per case.
struct QuietGame {
    SilentLog silence;
    HeadlessGame game{VANTORALS_BUNDLE_DIR};
};

// Starts the level afresh and brings it to the moment.
GameLevel& levelAt(HeadlessGame& game, const ShippedLevel& shipped, Moment moment) {
    GameLevel* level = game.start(shipped.civilization, shipped.position);
    if (moment == Moment::Awake) return *level;
    game.runFor(kSettling);
    level = game.level();
    if (moment == Moment::AfterCut) {
        levelcheck::LevelControls controls(*level);
        for (const levelcheck::LevelAction& action : controls.actions()) {
            if (action.kind != levelcheck::LevelAction::Kind::Chain) continue;
            controls.perform(action);
            break;
        }
    }
    return *level;
}

// How many frames of the moment pass before the one that ends the play, at most a second's.
int framesInPlay(HeadlessGame& game, const ShippedLevel& shipped, Moment moment) {
    GameLevel& level = levelAt(game, shipped, moment);
    for (int frames = 0; frames < kFramesTimed; ++frames) {
        level.updateBox2DWorld(1 / 60.0f);
        if (game.outcome().isOver()) return frames;
    }
    return kFramesTimed;
}

// Out of line so that a profiler can count the timed frames alone (callgrind's
// --toggle-collect='*timedFrames*').
template <class Frame>
[[gnu::noinline]] void timedFrames(GameLevel& level, int frames, Frame frame) {
    for (int i = 0; i < frames; ++i) frame(level);
}

template <class Frame>
void timeFrames(benchmark::State& state, const ShippedLevel& shipped, Moment moment, Frame frame) {
    QuietGame quiet;
    const int frames = framesInPlay(quiet.game, shipped, moment);
    for (auto _ : state) {
        GameLevel& level = levelAt(quiet.game, shipped, moment);
        const auto start = Clock::now();
        timedFrames(level, frames, frame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["frames"] = frames;
}

void levelSteps(benchmark::State& state, const ShippedLevel& shipped, Moment moment) {
    timeFrames(state, shipped, moment, [](GameLevel& level) { level.updateBox2DWorld(1 / 60.0f); });
}

void box2DSteps(benchmark::State& state, const ShippedLevel& shipped, Moment moment) {
    timeFrames(state, shipped, moment, [](GameLevel& level) {
        level.world()->Step(GameLevel::kPhysicsStep, GameLevel::kPhysicsIterations,
                            GameLevel::kPhysicsIterations);
        level.world()->ClearForces();
    });
}

void drawnFrames(benchmark::State& state, const ShippedLevel& shipped) {
    QuietGame quiet;
    levelAt(quiet.game, shipped, Moment::AtRest);
    nimbrel2d::CCScene* scene = nimbrel2d::CCDirector::sharedDirector()->runningScene();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    const GLCallCount before = GLCallCount::now();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->visit();
        glFinish();
    }
    const GLCallCount drawn = GLCallCount::now() - before;
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    state.counters["draws/frame"] =
        benchmark::Counter(double(drawn.draws), benchmark::Counter::kAvgIterations);
    state.counters["binds/frame"] =
        benchmark::Counter(double(drawn.binds), benchmark::Counter::kAvgIterations);
}

const bool registered = [] {
    constexpr long kIterations = 5;
    for (const ShippedLevel& shipped : kLevels) {
        for (auto [moment, name] : {std::pair{Moment::Awake, "awake"}, std::pair{Moment::AtRest, "atRest"},
                                    std::pair{Moment::AfterCut, "afterCut"}}) {
            benchsupport::registerTimedPair(
                std::string("GameLevel.step.") + shipped.name + "." + name,
                [&shipped, moment](benchmark::State& state) { levelSteps(state, shipped, moment); },
                [&shipped, moment](benchmark::State& state) { box2DSteps(state, shipped, moment); },
                kIterations);
        }
        benchmark::RegisterBenchmark((std::string("GameLevel.frameDrawn/") + shipped.name).c_str(),
                                     [&shipped](benchmark::State& state) { drawnFrames(state, shipped); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();  // the frame's time goes to the rasteriser's threads
    }
    return true;
}();

}  // namespace
}  // namespace vantorals::bench
