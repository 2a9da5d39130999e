// Per-frame dispatch: the scheduler's update entries and timers, and the action manager stepping
// moves and sequences. Each is paired twice: with a loop doing the same work on the same nodes through
// a virtual call (what the engine's objects need at least), and with the plain-array limit, the same
// arithmetic on a vector of plain values, no objects and no calls.
#include <cstdlib>
#include <vector>

#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCActionRotate.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d::bench {
namespace {

using platform::Ref;

constexpr ccTime kFrame = 1.0f / 60;
constexpr ccTime kForever = 1e9f;  // actions that never finish during a run

class Ticker : public CCNode {
public:
    PF_NO_FACTORY(Ticker, node);
    void update(ccTime dt) override { elapsed += dt; }
    void tick(ccTime dt) { elapsed += dt; }
    ccTime elapsed = 0;
};

std::vector<Ref<Ticker>> makeTickers(long count) {
    std::vector<Ref<Ticker>> tickers;
    tickers.reserve(count);
    for (long i = 0; i < count; ++i) {
        auto ticker = Ref<Ticker>::adopt(new Ticker);
        if (!ticker->init()) std::abort();
        tickers.push_back(std::move(ticker));
    }
    return tickers;
}

// The plain side: the same objects, each called through its virtual update, which the compiler may
// not resolve at build time (the scheduler cannot either).
void virtualLoop(benchmark::State& state) {
    const auto tickers = makeTickers(state.range(0));
    std::vector<CCNode*> nodes(tickers.begin(), tickers.end());
    for (auto _ : state) {
        for (CCNode* node : nodes) {
            benchmark::DoNotOptimize(node);
            node->update(kFrame);
        }
    }
}

// The limit of a per-frame update: each target's elapsed time, a float in one array, advanced.
void plainArrayTicks(benchmark::State& state) {
    std::vector<ccTime> elapsed(std::size_t(state.range(0)), 0);
    for (auto _ : state) {
        for (ccTime& time : elapsed) time += kFrame;
        benchmark::ClobberMemory();
    }
}

// Scheduler state lives for one case: the shared one is purged after it.
struct SchedulerScope {
    ~SchedulerScope() {
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
    }
};

void schedulerUpdates(benchmark::State& state) {
    SchedulerScope scope;
    const auto tickers = makeTickers(state.range(0));
    CCScheduler* scheduler = CCScheduler::sharedScheduler();
    for (const auto& ticker : tickers)
        scheduler->scheduleUpdateForTarget(ticker, 0, false, schedule_selector(Ticker::update));
    for (auto _ : state) scheduler->tick(kFrame);
}

void schedulerTimers(benchmark::State& state) {
    SchedulerScope scope;
    const auto tickers = makeTickers(state.range(0));
    CCScheduler* scheduler = CCScheduler::sharedScheduler();
    for (const auto& ticker : tickers)
        scheduler->scheduleSelector(schedule_selector(Ticker::tick), ticker, 0, false);
    for (auto _ : state) scheduler->tick(kFrame);
}

// What a move does each step, written plainly.
struct PlainMove {
    CCNode* node;
    CGPoint start;
    CGPoint delta;
    ccTime elapsed = 0;
    virtual ~PlainMove() = default;
    virtual void step(ccTime dt) {
        elapsed += dt;
        const float t = elapsed / kForever;
        node->setPosition(CGPointMake(start.x + delta.x * t, start.y + delta.y * t));
    }
};

// A move, then a rotation: each step updates whichever half the time is in.
struct PlainSequence : PlainMove {
    void step(ccTime dt) override {
        elapsed += dt;
        const float t = elapsed / (2 * kForever);
        if (t < 0.5f) {
            node->setPosition(CGPointMake(start.x + delta.x * t * 2, start.y + delta.y * t * 2));
        } else {
            node->setRotation(90 * (t - 0.5f) * 2);
        }
    }
};

template <class Plain>
void plainActions(benchmark::State& state) {
    const auto nodes = makeTickers(state.range(0));
    std::vector<Plain> actions(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        actions[i].node = nodes[i];
        actions[i].delta = CGPointMake(100, 50);
    }
    std::vector<PlainMove*> steps;
    for (auto& action : actions) steps.push_back(&action);
    for (auto _ : state) {
        for (PlainMove* action : steps) action->step(kFrame);
    }
}

// The limit of a move: its time advanced and the position it sets written into one array.
struct ArrayMove {
    CGPoint start;
    CGPoint delta;
    ccTime elapsed = 0;
    CGPoint position;
};

void plainArrayMoves(benchmark::State& state) {
    std::vector<ArrayMove> moves(std::size_t(state.range(0)), ArrayMove{{0, 0}, {100, 50}, 0, {0, 0}});
    for (auto _ : state) {
        for (ArrayMove& move : moves) {
            move.elapsed += kFrame;
            const float t = move.elapsed / kForever;
            move.position = CGPointMake(move.start.x + move.delta.x * t, move.start.y + move.delta.y * t);
        }
        benchmark::ClobberMemory();
    }
}

template <class MakeAction>
void managedActions(benchmark::State& state, MakeAction makeAction) {
    SchedulerScope scope;
    const auto nodes = makeTickers(state.range(0));
    CCActionManager* manager = CCActionManager::sharedManager();
    {
        platform::AutoreleasePool pool;
        for (const auto& node : nodes) manager->addAction(makeAction(), node, false);
    }
    for (auto _ : state) manager->update(kFrame);
}

void moves(benchmark::State& state) {
    managedActions(state, [] { return CCMoveBy::actionWithDuration(kForever, CGPointMake(100, 50)); });
}

void sequences(benchmark::State& state) {
    managedActions(state, [] {
        return CCSequence::actionOne(CCMoveBy::actionWithDuration(kForever, CGPointMake(100, 50)),
                                     CCRotateBy::actionWithDuration(kForever, 90));
    });
}

const bool registered = [] {
    benchsupport::registerPair("Scheduler.updates", schedulerUpdates, virtualLoop);
    benchsupport::registerPair("Scheduler.timers", schedulerTimers, virtualLoop);
    benchsupport::registerPair("Actions.move", moves, plainActions<PlainMove>);
    benchsupport::registerPair("Actions.sequence", sequences, plainActions<PlainSequence>);
    benchsupport::registerPair("Scheduler.updates.vsPlainArray", schedulerUpdates, plainArrayTicks);
    benchsupport::registerPair("Scheduler.timers.vsPlainArray", schedulerTimers, plainArrayTicks);
    benchsupport::registerPair("Actions.move.vsPlainArray", moves, plainArrayMoves);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
