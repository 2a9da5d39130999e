/*
 * Checks how the shared scheduler orders and times its calls in each tick: update entries run by
 * priority, then interval timers grouped by target in the order the targets were first scheduled.
 * It also covers time scale, pausing, retain counts, and registries changed from inside callbacks.
 * Probe writes every call into a shared CallLog and can run a hook inside it, so a test can
 * schedule, unschedule or purge in the middle of a tick. Probe::alive counts live probes, which
 * shows when a target the scheduler alone holds is freed. SchedulerTest purges the shared
 * scheduler in TearDown, so each test starts from a fresh one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCScheduler.h"
#include "tests/support/Expect.h"

namespace nimbrel2d {
namespace {

using platform::Ref;

// Equality is defaulted so whole call logs compare with EXPECT_EQ.
struct Call {
    std::string what;
    ccTime dt;
    bool operator==(const Call&) const = default;
};
using CallLog = std::vector<Call>;

// Prints a call as name(dt), so a failing log comparison shows what ran.
std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.what << "(" << call.dt << ")";
}

/// A target that records every call it gets and can run a hook from inside each one.
class Probe : public platform::Object {
public:
    // Counts live probes. The protected destructor decrements the count, so a probe ends only
    // through its last release.
    Probe(std::string name, CallLog& log) : name_(std::move(name)), log_(log) { ++alive; }

    void update(ccTime dt) { record("update", dt, onUpdate); }
    void tick(ccTime dt) { record("tick", dt, onTick); }
    void tock(ccTime dt) { record("tock", dt, onTock); }

    std::function<void()> onUpdate, onTick, onTock;
    static inline int alive = 0;

protected:
    ~Probe() override { --alive; }

private:
    // The call is logged before the hook runs, so a log shows each callback ahead of anything its
    // hook triggers.
    void record(const char* method, ccTime dt, const std::function<void()>& hook) {
        log_.push_back({name_ + "." + method, dt});
        if (hook) hook();
        // Touch a member after the hook: a target freed by its own hook shows up under ASan.
        ++calls_;
    }
    std::string name_;
    CallLog& log_;
    int calls_ = 0;
};

const SEL_SCHEDULE kUpdate = schedule_selector(Probe::update);
const SEL_SCHEDULE kTick = schedule_selector(Probe::tick);
const SEL_SCHEDULE kTock = schedule_selector(Probe::tock);

class SchedulerTest : public testing::Test {
protected:
    void TearDown() override { CCScheduler::purgeSharedScheduler(); }

    // adopt takes the new probe's first reference, so a test's Ref is one of the counts that
    // retainCount reports.
    Ref<Probe> probe(const std::string& name) { return Ref<Probe>::adopt(new Probe(name, log)); }
    void ticks(int count, ccTime dt) {
        for (int i = 0; i < count; ++i) scheduler->tick(dt);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& call : log) out.push_back(call.what);
        return out;
    }

    // Fetched once when the fixture is built. Tests that purge must fetch the shared scheduler
    // again.
    CCScheduler* scheduler = CCScheduler::sharedScheduler();
    CallLog log;
};

TEST_F(SchedulerTest, FirstTickOnlyStartsTheClockAndExcessTimeIsDropped) {
    struct Case {
        ccTime interval;
        std::vector<ccTime> ticks;
        CallLog expected;
    };
    const Case cases[] = {
        {0, {0.25f, 0.25f, 0.5f}, {{"a.tick", 0}, {"a.tick", 0.25f}, {"a.tick", 0.5f}}},
        // Fires on the fifth tick with 1.0, then every fourth tick.
        {1.0f, std::vector<ccTime>(9, 0.25f), {{"a.tick", 1.0f}, {"a.tick", 1.0f}}},
        // 0.75 past the interval is not carried into the next period.
        {1.0f, {0.5f, 1.75f, 0.5f, 0.5f}, {{"a.tick", 1.75f}, {"a.tick", 1.0f}}},
    };
    for (const Case& c : cases) {
        log.clear();
        auto a = probe("a");
        scheduler->scheduleSelector(kTick, a, c.interval, false);
        for (ccTime dt : c.ticks) scheduler->tick(dt);
        EXPECT_EQ(c.expected, log) << "interval " << c.interval;
        // Clears this case's timer so the next case starts with an empty scheduler.
        scheduler->unscheduleAllSelectors();
    }

    auto a = probe("a");
    log.clear();
    scheduler->scheduleSelector(kTick, a, 1.0f, false);
    // The first tick starts the clock and the next three add up to 0.75, so nothing fires yet. The
    // fifth reaches 1.0.
    for (int tick = 1; tick <= 4; ++tick) scheduler->tick(0.25f);
    EXPECT_TRUE(log.empty());
    scheduler->tick(0.25f);
    EXPECT_EQ(1u, log.size());
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenTimersInTargetOrder) {
    std::vector<Ref<Probe>> probes;
    // Expected order: priority −3 entries u1 and u4 in registration order, then 0 (u2), 1 (u5) and
    // 5 (u0, u3).
    const int priorities[] = {5, -3, 0, 5, -3, 1};
    for (int i = 0; i < 6; ++i) {
        probes.push_back(probe("u" + std::to_string(i)));
        scheduler->scheduleUpdateForTarget(probes.back(), priorities[i], false, kUpdate);
    }
    auto late = probe("late");
    auto early = probe("early");
    // early is scheduled before late. The tick groups timers by target in that order and keeps
    // registration order within a target.
    scheduler->scheduleSelector(kTock, early, 0, false);
    scheduler->scheduleSelector(kTick, late, 0, false);
    scheduler->scheduleSelector(kTick, early, 0, false);

    scheduler->tick(0.5f);
    EXPECT_EQ((std::vector<std::string>{"u1.update", "u4.update", "u2.update", "u5.update", "u0.update",
                                        "u3.update", "early.tock", "early.tick", "late.tick"}),
              names());
    // Update entries receive the tick's dt directly, with no clock start.
    EXPECT_EQ(0.5f, log.front().dt);
}

TEST_F(SchedulerTest, TimeScaleAppliesToUpdatesAndTimers) {
    auto a = probe("a");
    scheduler->scheduleUpdateForTarget(a, 0, false, kUpdate);
    scheduler->scheduleSelector(kTick, a, 0, false);
    scheduler->setTimeScale(0.5f);
    // With a time scale of 0.5, each 0.5 s tick reaches updates as 0.25. The timer's first tick
    // reports 0 and its second 0.25.
    ticks(2, 0.5f);
    EXPECT_EQ((CallLog{{"a.update", 0.25f}, {"a.tick", 0}, {"a.update", 0.25f}, {"a.tick", 0.25f}}), log);
}

TEST_F(SchedulerTest, PausedTargetsAreSkippedAndKeepTheirTime) {
    auto a = probe("a");
    scheduler->scheduleUpdateForTarget(a, -1, false, kUpdate);
    scheduler->scheduleSelector(kTick, a, 1.0f, false);
    // Three update calls. The first tick starts the timer's clock and the next two bring it to
    // 0.5.
    ticks(3, 0.25f);  // timer at 0.5
    scheduler->pauseTarget(a);
    ticks(10, 0.25f);
    // While paused, neither the update nor the timer runs: the log keeps its 3 entries.
    EXPECT_EQ(3u, log.size());
    scheduler->resumeTarget(a);
    log.clear();
    ticks(2, 0.25f);
    // The timer resumes from 0.5. Its clock is already running, so the second 0.25 tick reaches
    // 1.0 and fires.
    EXPECT_EQ((CallLog{{"a.update", 0.25f}, {"a.update", 0.25f}, {"a.tick", 1.0f}}), log);
}

TEST_F(SchedulerTest, ReschedulingChangesOnlyTheInterval) {
    auto a = probe("a");
    scheduler->scheduleSelector(kTick, a, 10.0f, false);
    // The first tick starts the clock and the next two add 0.5 each, giving 1.0.
    ticks(3, 0.5f);  // one second accumulated
    // Scheduling the same selector again changes only its interval. The 1.0 already gathered plus
    // the next 0.5 reaches 1.5.
    scheduler->scheduleSelector(kTick, a, 1.5f, false);
    ticks(1, 0.5f);
    EXPECT_EQ((CallLog{{"a.tick", 1.5f}}), log);
}

TEST_F(SchedulerTest, ASecondUpdateRegistrationIsIgnored) {
    auto a = probe("a");
    scheduler->scheduleUpdateForTarget(a, 0, false, kUpdate);
    scheduler->scheduleUpdateForTarget(a, 3, false, kUpdate);
    // The second call neither retains again nor changes the entry: the count is the test's
    // reference plus one.
    EXPECT_EQ(2u, a->retainCount());
    ticks(1, 0.1f);
    EXPECT_EQ(1u, log.size());
    scheduler->unscheduleUpdateForTarget(a);
    ticks(1, 0.1f);
    EXPECT_EQ(1u, log.size());
    // Unscheduling drops the scheduler's reference.
    EXPECT_EQ(1u, a->retainCount());
}

TEST_F(SchedulerTest, AssertionsAndIgnoredArguments) {
    auto a = probe("a");
    EXPECT_ASSERTION(scheduler->scheduleSelector(nullptr, a, 0, false), "Argument selector must be non-nil");
    EXPECT_ASSERTION(scheduler->scheduleSelector(kTick, nullptr, 0, false),
                     "Argument target must be non-nil");
    // The target is first registered as paused, so a later registration with paused = false
    // asserts.
    scheduler->scheduleSelector(kTick, a, 0, true);
    EXPECT_ASSERTION(
        scheduler->scheduleSelector(kTock, a, 0, false),
        "CCScheduler. Trying to schedule a selector with a pause value different than the target");
    EXPECT_ASSERTION(scheduler->unscheduleSelector(kTick, nullptr), "Target MUST not be nil");
    EXPECT_ASSERTION(scheduler->unscheduleSelector(nullptr, a), "Selector MUST not be NULL");
    EXPECT_ASSERTION(scheduler->pauseTarget(nullptr), "target must be non nil");
    EXPECT_ASSERTION(scheduler->resumeTarget(nullptr), "target must be non nil");
    EXPECT_ASSERTION(scheduler->scheduleTimer(nullptr), "Not implemented. Use scheduleSelector:forTarget:");
    EXPECT_ASSERTION(scheduler->unscheduleTimer(nullptr),
                     "Not implemented. Use unscheduleSelector:forTarget:");
    EXPECT_ASSERTION(scheduler->unscheduleAllTimers(), "Not implemented. Use unscheduleAllSelectors");

    auto stranger = probe("stranger");
    // Unscheduling or pausing with null or unknown arguments returns quietly and changes no retain
    // count.
    scheduler->unscheduleSelector(nullptr, nullptr);
    scheduler->unscheduleSelector(kTick, stranger);
    scheduler->unscheduleSelector(kTock, a);
    scheduler->unscheduleUpdateForTarget(nullptr);
    scheduler->unscheduleUpdateForTarget(stranger);
    scheduler->unscheduleAllSelectorsForTarget(nullptr);
    scheduler->pauseTarget(stranger);
    scheduler->resumeTarget(stranger);
    // a still has only its paused tick timer, so the count is the test's reference plus one.
    EXPECT_EQ(2u, a->retainCount());
    EXPECT_EQ(1u, stranger->retainCount());
}

TEST_F(SchedulerTest, UnscheduleAllReleasesEveryTargetAndPurgeStartsAfresh) {
    auto a = probe("a");
    auto b = probe("b");
    scheduler->scheduleSelector(kTick, a, 0, false);
    scheduler->scheduleSelector(kTock, a, 0, false);
    scheduler->scheduleUpdateForTarget(a, 0, false, kUpdate);
    scheduler->scheduleUpdateForTarget(b, -2, false, kUpdate);
    // a is held for its timers and its update entry: 3 in all with the test's reference. b is held
    // for its update entry only.
    EXPECT_EQ(3u, a->retainCount());
    EXPECT_EQ(2u, b->retainCount());
    scheduler->unscheduleAllSelectors();
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(1u, b->retainCount());
    // After everything is unscheduled, a tick calls nothing.
    ticks(1, 0.1f);
    EXPECT_TRUE(log.empty());

    scheduler->scheduleUpdateForTarget(b, 0, false, kUpdate);
    // Purging releases b's update entry, and the new scheduler starts empty.
    CCScheduler::purgeSharedScheduler();
    EXPECT_EQ(1u, b->retainCount());
    scheduler = CCScheduler::sharedScheduler();
    ticks(1, 0.1f);
    EXPECT_TRUE(log.empty());
}

// ---- callbacks that change the registries while the tick walks them ----

TEST_F(SchedulerTest, APurgeDuringATickHandsOutAFreshSchedulerAtOnce) {
    auto a = probe("a");
    auto b = probe("b");
    CCScheduler* purged = scheduler;
    CCScheduler* fresh = nullptr;
    // The guard keeps the hook from purging a second time once a fresh scheduler exists.
    a->onUpdate = [&] {
        if (fresh) return;
        CCScheduler::purgeSharedScheduler();
        fresh = CCScheduler::sharedScheduler();
        fresh->scheduleUpdateForTarget(b, 0, false, kUpdate);
    };
    scheduler->scheduleUpdateForTarget(a, 0, false, kUpdate);
    ticks(1, 0.1f);
    scheduler = CCScheduler::sharedScheduler();
    EXPECT_NE(purged, fresh);
    EXPECT_EQ(fresh, scheduler);
    // The purged scheduler finished its tick and let go of its targets; the fresh one keeps its own.
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(2u, b->retainCount());
    log.clear();
    ticks(1, 0.1f);
    EXPECT_EQ((std::vector<std::string>{"b.update"}), names());
}

TEST_F(SchedulerTest, ATimerUnschedulingItselfLetsItsSiblingsRun) {
    auto a = probe("a");
    auto b = probe("b");
    // a's tick removes itself. a's tock and b's tick still run in that same tick, and a's tick is
    // gone from the second.
    a->onTick = [&] { scheduler->unscheduleSelector(kTick, a); };
    scheduler->scheduleSelector(kTick, a, 0, false);
    scheduler->scheduleSelector(kTock, a, 0, false);
    scheduler->scheduleSelector(kTick, b, 0, false);
    ticks(2, 0.1f);
    EXPECT_EQ((std::vector<std::string>{"a.tick", "a.tock", "b.tick", "a.tock", "b.tick"}), names());
}

TEST_F(SchedulerTest, ATimerRewritingItsTargetsTimersWhileFiringKeepsEveryClock) {
    // The firing timer removes itself, adds timers (moving the target's list) and comes back with
    // another interval: it starts afresh behind the new ones, which run from this turn on.
    auto a = probe("a");
    // Turn 1: tick fires with 0, and the new interval-0 update timer runs at once with 0. Both new
    // 0.5 timers only start their clocks. Turn 2: update 0.25. Turn 3: tock and the re-added tick
    // reach 0.5, with update between them in list order.
    a->onTick = [&] {
        a->onTick = nullptr;
        scheduler->unscheduleSelector(kTick, a);
        scheduler->scheduleSelector(kTock, a, 0.5f, false);
        scheduler->scheduleSelector(kUpdate, a, 0, false);
        scheduler->scheduleSelector(kTick, a, 0.5f, false);
    };
    scheduler->scheduleSelector(kTick, a, 0, false);
    ticks(3, 0.25f);
    EXPECT_EQ((CallLog{{"a.tick", 0},
                       {"a.update", 0},
                       {"a.update", 0.25f},
                       {"a.tock", 0.5f},
                       {"a.update", 0.25f},
                       {"a.tick", 0.5f}}),
              log);
}

TEST_F(SchedulerTest, ATargetEmptiedDuringItsTurnIsFreedAfterItUnlessItSchedulesAgain) {
    Probe* raw = nullptr;
    {
        auto a = probe("a");
        raw = a;
        // The hook unschedules through a raw pointer because the block's Ref is gone by the time
        // the tick runs.
        a->onTick = [&, raw] { scheduler->unscheduleAllSelectorsForTarget(raw); };
        scheduler->scheduleSelector(kTick, a, 0, false);
        scheduler->scheduleSelector(kTock, a, 0, false);
    }
    // The scheduler holds the only reference: it must survive its own call and die after its turn.
    EXPECT_EQ(1, Probe::alive);
    // a's tick removes all its selectors, so a's tock never runs. a is freed only after its turn
    // ends.
    ticks(1, 0.1f);
    EXPECT_EQ(0, Probe::alive);
    EXPECT_EQ((std::vector<std::string>{"a.tick"}), names());

    auto b = probe("b");
    // b swaps its tick for a tock during its turn. The tock runs in that same turn and again on
    // the next tick, so b stays retained.
    b->onTick = [&] {
        scheduler->unscheduleSelector(kTick, b);
        scheduler->scheduleSelector(kTock, b, 0, false);
    };
    scheduler->scheduleSelector(kTick, b, 0, false);
    ticks(2, 0.1f);
    // The new timer runs in the same turn (its first tick) and the element stays.
    EXPECT_EQ((std::vector<std::string>{"a.tick", "b.tick", "b.tock", "b.tock"}), names());
    EXPECT_EQ(2u, b->retainCount());
}

TEST_F(SchedulerTest, AnUpdateUnschedulingItselfWhileHoldingTheLastReference) {
    {
        auto a = probe("a");
        Probe* raw = a;
        // The update removes the scheduler's only reference to a. a lives to the end of the tick,
        // and the second tick calls nothing.
        a->onUpdate = [&, raw] { scheduler->unscheduleUpdateForTarget(raw); };
        scheduler->scheduleUpdateForTarget(a, 0, false, kUpdate);
    }
    ticks(2, 0.1f);
    EXPECT_EQ(0, Probe::alive);
    EXPECT_EQ((std::vector<std::string>{"a.update"}), names());
}

TEST_F(SchedulerTest, AnUpdateUnschedulingTheEntryAfterItsOwn) {
    auto a = probe("a");
    auto c = probe("c");
    {
        auto b = probe("b");
        // The alive == 3 guard makes the hook act only while b still exists, on the first tick.
        a->onUpdate = [&, raw = b.get()] {
            if (Probe::alive == 3) scheduler->unscheduleUpdateForTarget(raw);
        };
        scheduler->scheduleUpdateForTarget(a, 0, false, kUpdate);
        scheduler->scheduleUpdateForTarget(b, 0, false, kUpdate);
        scheduler->scheduleUpdateForTarget(c, 0, false, kUpdate);
    }
    ticks(2, 0.1f);
    EXPECT_EQ(2, Probe::alive);
    // b is removed before its turn and never runs. c, after it, still runs, and b has been freed
    // by the second tick.
    EXPECT_EQ((std::vector<std::string>{"a.update", "c.update", "a.update", "c.update"}), names());
}

TEST_F(SchedulerTest, ACallbackUnschedulingEveryTarget) {
    for (bool fromTimer : {false, true}) {
        log.clear();
        auto a = probe("a");
        auto b = probe("b");
        auto c = probe("c");
        std::function<void()> wipe = [&] { scheduler->unscheduleAllSelectors(); };
        (fromTimer ? a->onTick : a->onUpdate) = wipe;
        for (Probe* p : {a.get(), b.get(), c.get()}) {
            scheduler->scheduleUpdateForTarget(p, 0, false, kUpdate);
            scheduler->scheduleSelector(kTick, p, 0, false);
        }
        ticks(2, 0.1f);
        if (fromTimer) {
            // From a timer, every update already ran before the wipe. The wipe then stops b's and
            // c's ticks and anything on the second tick.
            EXPECT_EQ((std::vector<std::string>{"a.update", "b.update", "c.update", "a.tick"}), names());
        } else {
            // From the first update, nothing else runs in either tick.
            EXPECT_EQ((std::vector<std::string>{"a.update"}), names());
        }
        // After the wipe every probe is back to the test's reference alone.
        for (Probe* p : {a.get(), b.get(), c.get()}) EXPECT_EQ(1u, p->retainCount());
    }
}

TEST_F(SchedulerTest, UpdatesAddedDuringTheWalk) {
    auto a = probe("a");
    auto b = probe("b");
    auto added = probe("added");
    auto behind = probe("behind");
    a->onUpdate = [&] {
        // At priority 0, added is placed after b, which the walk has not reached yet, so it runs
        // in this tick.
        scheduler->scheduleUpdateForTarget(added, 0, false, kUpdate);    // lands behind b: reached
        // At −5, behind is placed before a, which has already run, so it is not called in this
        // tick.
        scheduler->scheduleUpdateForTarget(behind, -5, false, kUpdate);  // already passed
        a->onUpdate = nullptr;
    };
    scheduler->scheduleUpdateForTarget(a, 0, false, kUpdate);
    scheduler->scheduleUpdateForTarget(b, 0, false, kUpdate);
    ticks(1, 0.1f);
    EXPECT_EQ((std::vector<std::string>{"a.update", "b.update", "added.update"}), names());
}

TEST_F(SchedulerTest, WhatACallbackRemovesLivesUntilTheTickIsOver) {
    // `remover` unschedules `victim`, held by nobody but the scheduler; `witness` runs later in the
    // same tick and sees whether the victim is still alive.
    const struct {
        const char* name;
        bool victimFirst;  // the victim's turn came before the remover's
        bool timers;       // interval timers rather than update entries
    } cases[] = {
        {"update removes a later update", false, false},
        {"update removes an earlier update", true, false},
        {"timer removes a later timer", false, true},
        {"timer removes an earlier timer", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto remover = probe("remover");
        auto witness = probe("witness");
        Probe* victim = nullptr;
        int aliveInWitness = 0;
        {
            auto held = probe("victim");
            victim = held;
            const auto schedule = [&](Probe* p) {
                if (c.timers) {
                    scheduler->scheduleSelector(kTick, p, 0, false);
                } else {
                    scheduler->scheduleUpdateForTarget(p, 0, false, kUpdate);
                }
            };
            // The victim is registered before or after the remover, so removals behind and ahead
            // of the walk are both covered.
            if (c.victimFirst) schedule(victim);
            schedule(remover);
            if (!c.victimFirst) schedule(victim);
            schedule(witness);
        }
        (c.timers ? remover->onTick : remover->onUpdate) = [&] {
            scheduler->unscheduleAllSelectorsForTarget(victim);
        };
        (c.timers ? witness->onTick : witness->onUpdate) = [&] { aliveInWitness = Probe::alive; };
        ticks(1, 0.1f);
        // Inside the witness's callback the victim still counts as alive, kept until the tick
        // ends.
        EXPECT_EQ(3, aliveInWitness);
        // After the tick, the victim has been freed.
        EXPECT_EQ(2, Probe::alive);
        const std::string victimCall = c.timers ? "victim.tick" : "victim.update";
        const std::string removerCall = c.timers ? "remover.tick" : "remover.update";
        const std::string witnessCall = c.timers ? "witness.tick" : "witness.update";
        // A victim registered after the remover never gets its turn once it is removed.
        EXPECT_EQ(c.victimFirst ? (std::vector<std::string>{victimCall, removerCall, witnessCall})
                                : (std::vector<std::string>{removerCall, witnessCall}),
                  names());
        // Clears this case's entries before the next one.
        scheduler->unscheduleAllSelectors();
    }
}

TEST_F(SchedulerTest, EntriesKeepTheirPlacesAcrossRemovalsAndInsertions) {
    // Many removals between ticks compact the lists; pausing must still find the right entries.
    std::vector<Ref<Probe>> crowd;
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(probe("crowd"));
        // Priorities −1, 0 and 1 in turn, so the crowd's removals thin out several priority lists.
        scheduler->scheduleUpdateForTarget(crowd.back(), i % 3 - 1, false, kUpdate);
    }
    auto kept = probe("kept");
    auto paused = probe("paused");
    auto late = probe("late");
    scheduler->scheduleUpdateForTarget(kept, 5, false, kUpdate);
    scheduler->scheduleUpdateForTarget(paused, 0, false, kUpdate);
    scheduler->scheduleUpdateForTarget(late, 7, false, kUpdate);
    for (const auto& p : crowd) scheduler->unscheduleUpdateForTarget(p);
    scheduler->pauseTarget(paused);
    // Every removed crowd entry has released its target.
    for (const auto& p : crowd) EXPECT_EQ(1u, p->retainCount());

    // During kept's update: one entry lands ahead of it in its own list (not reached, and kept does
    // not run again), one between it and late (reached).
    auto early = probe("early");
    auto between = probe("between");
    kept->onUpdate = [&] {
        // early at priority 2 lands ahead of kept, which already ran, so it waits for the next
        // tick. between at 6 comes before late and runs in this one.
        scheduler->scheduleUpdateForTarget(early, 2, false, kUpdate);
        scheduler->scheduleUpdateForTarget(between, 6, false, kUpdate);
        kept->onUpdate = nullptr;
    };
    ticks(2, 0.1f);
    // paused never appears. On the second tick early runs first, and kept runs once per tick.
    EXPECT_EQ((std::vector<std::string>{"kept.update", "between.update", "late.update", "early.update",
                                        "kept.update", "between.update", "late.update"}),
              names());
}

TEST(TimerTest, DescriptionNamesTheTarget) {
    CallLog log;
    auto target = Ref<Probe>::adopt(new Probe("a", log));
    // Making a timer does not retain its target: the count stays at the test's single reference.
    CCTimer* timer = CCTimer::timerWithTarget(target, kTick, 2.0f);
    EXPECT_EQ(2.0f, timer->interval());
    // The description names the target's class and the selector.
    EXPECT_NE(std::string::npos, timer->description().find("| target:Probe selector:("));
    EXPECT_EQ(1u, target->retainCount());
}

}  // namespace
}  // namespace nimbrel2d
