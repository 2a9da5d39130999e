// Every shipped level played by its recorded solution, headless, with each frame's wall time taken:
// the game's update of the frame (the draw-less director's pass: scheduler, physics, actions, the
// level's script and panels). Ours keeps the progress as the game does (a win saves the preferences
// file); the baseline plays the same frames with a host that keeps nothing. Each iteration's time is
// the worst frame of the 70 plays, so the pair reads "worst frame with saves / worst frame without".
// The first play of ours prints its frame log: per level the frames played, the worst frame and the
// frame that won.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Vantorals/General/GameLevel.h"
#include "bench/support/Pairs.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"
#include "tools/levelcheck/HeadlessGame.h"
#include "tools/levelcheck/LevelControls.h"
#include "tools/levelcheck/LevelSolution.h"

namespace vantorals::bench {
namespace {

using levelcheck::HeadlessGame;
using levelcheck::LevelMove;
using WinClock = std::chrono::steady_clock;

/// How long a play goes on after its moves before it counts as not won, and after its win (the
/// level-complete panel coming in).
constexpr double kWinWaitSeconds = 10;
constexpr int kFramesAfterWin = 60;

/// The checking host, saving a win as the game's own host does.
class SavingHost : public levelcheck::CheckingHost {
public:
    void levelIsCompleted(const std::string& civilization, int number, int finalScore,
                          int diamondsCollected) override {
        GameLevelHost::levelIsCompleted(civilization, number, finalScore, diamondsCollected);
        CheckingHost::levelIsCompleted(civilization, number, finalScore, diamondsCollected);
    }
};

struct LevelFrames {
    std::string level;
    int frames = 0;
    double worst = 0;  // seconds
    double win = -1;   // the frame that won; -1 when the play was not won
};

/// Plays the solution from the level's start, every frame timed.
LevelFrames play(HeadlessGame& game, levelcheck::CheckingHost& host,
                 const levelcheck::LevelSolution& solution) {
    platform::AutoreleasePool pool;
    LevelFrames log{solution.civilization + " " + std::to_string(solution.position)};
    host.startPlay();
    GameLevel* level = game.start(solution.civilization, solution.position);
    if (!level) return log;
    levelcheck::LevelControls controls(*level);
    const auto frame = [&] {
        const bool over = host.outcome().won;
        const auto start = WinClock::now();
        game.runFrame();
        const double seconds = std::chrono::duration<double>(WinClock::now() - start).count();
        ++log.frames;
        log.worst = std::max(log.worst, seconds);
        if (!over && host.outcome().won) log.win = seconds;
    };
    const auto frames = [&](double seconds) {
        for (long n = std::lround(seconds / HeadlessGame::kFrame); n > 0 && !host.outcome().isOver(); --n)
            frame();
    };
    for (const LevelMove& move : solution.moves) {
        if (host.outcome().isOver()) break;
        if (move.kind == LevelMove::Kind::Wait) {
            frames(move.seconds);
            continue;
        }
        if (move.kind == LevelMove::Kind::Cut)
            controls.swipe(move.from, move.to);
        else
            controls.press(move.button);
        frame();
    }
    frames(kWinWaitSeconds);
    if (host.outcome().won)
        for (int n = 0; n < kFramesAfterWin; ++n) frame();
    return log;
}

void printFrameLog(const std::vector<LevelFrames>& logs) {
    std::fprintf(stderr, "%-12s %7s %10s %10s\n", "level", "frames", "worst ms", "win ms");
    const LevelFrames* worst = nullptr;
    double worstWin = 0;
    for (const LevelFrames& log : logs) {
        std::fprintf(stderr, "%-12s %7d %10.2f %10.2f\n", log.level.c_str(), log.frames, log.worst * 1e3,
                     log.win * 1e3);
        if (!worst || log.worst > worst->worst) worst = &log;
        worstWin = std::max(worstWin, log.win);
    }
    if (worst)
        std::fprintf(stderr, "%zu plays: worst frame %.2f ms (%s), worst winning frame %.2f ms\n",
                     logs.size(), worst->worst * 1e3, worst->level.c_str(), worstWin * 1e3);
}

void playEverySolution(benchmark::State& state, bool saving) {
    platform::setLogSink([](const std::string&) {});
    static bool logPrinted = false;
    {
        HeadlessGame game{VANTORALS_BUNDLE_DIR};
        SavingHost savingHost;
        levelcheck::CheckingHost checkingHost;
        levelcheck::CheckingHost& host = saving ? savingHost : checkingHost;
        GameLevel::setHost(&host);
        for (auto _ : state) {
            std::vector<LevelFrames> logs;
            double worst = 0;
            for (const char* civilization : {"Rome", "Vikings", "Inca", "Bonus"}) {
                for (const levelcheck::LevelSolution& solution : levelcheck::solutionsOf(civilization)) {
                    logs.push_back(play(game, host, solution));
                    worst = std::max(worst, logs.back().worst);
                    if (logs.back().win < 0) state.SkipWithError(("not won: " + logs.back().level).c_str());
                }
            }
            state.SetIterationTime(worst);
            state.counters["plays"] = double(logs.size());
            if (saving && !std::exchange(logPrinted, true)) printFrameLog(logs);
        }
        // The saves still on the writer thread land before the game's folder goes.
        platform::Preferences::standard().waitForWrites();
    }
    platform::setLogSink({});
}

const bool registered = [] {
    benchsupport::registerTimedPair(
        "GameLevel.worstFrame.everySolution.savingVsNot",
        [](benchmark::State& state) { playEverySolution(state, true); },
        [](benchmark::State& state) { playEverySolution(state, false); }, 1);
    return true;
}();

}  // namespace
}  // namespace vantorals::bench
