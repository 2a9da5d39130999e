/*
 * Tests for RunLoop: timers, posted tasks, polled sources, modes, autorelease pools and use from
 * several threads. Most tests drive the loop on a ManualClock, so the time each timer fires at is
 * exact and waits advance the clock instead of sleeping. Tests on the system clock check that the
 * loop sleeps until work arrives and wakes when another thread posts, writes to a watched pipe or
 * finishes a transfer. Modes let a nested run fire only its own timers and sources, while posted
 * tasks wait for a default-mode pass.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

/// A loop on a manual clock starting at 100 s, and a log of what ran, with the time it ran at.
class RunLoopTest : public testing::Test {
protected:
    // The loop shares the clock, so advancing clock_ moves the loop's own time.
    RunLoopTest() : clock_(std::make_shared<ManualClock>(100)), loop_(clock_) {}

    // Logs the name with the time since the start: to_string(1.0) is "1.000000", and its first
    // four characters give "1.00".
    Timer::Callback record(std::string name) {
        return [this, name](Timer&) {
            log_.push_back(name + "@" + std::to_string(clock_->now() - 100).substr(0, 4));
        };
    }

    std::shared_ptr<ManualClock> clock_;
    RunLoop loop_;
    std::vector<std::string> log_;
};

TEST_F(RunLoopTest, TimersFireWhenDueInDueOrderThenSchedulingOrder) {
    loop_.scheduleTimer(2, false, record("late"));
    loop_.scheduleTimer(1, false, record("tieA"));
    loop_.scheduleTimer(0.5, false, record("early"));
    loop_.scheduleTimer(1, false, record("tieB"));

    // Nothing is due at 100 s, so the pass does nothing and returns false.
    EXPECT_FALSE(loop_.runOnce());
    clock_->advance(1);
    // One pass fires every due timer: 0.5 s first, then the two 1 s timers in the order they were
    // scheduled.
    EXPECT_TRUE(loop_.runOnce());
    EXPECT_EQ((std::vector<std::string>{"early@1.00", "tieA@1.00", "tieB@1.00"}), log_);
    clock_->advance(5);
    loop_.runOnce();
    loop_.runOnce();
    EXPECT_EQ(4u, log_.size());
    EXPECT_EQ("late@6.00", log_.back());
}

// On a manual clock runFor jumps straight to each next event, so timers fire at their exact due
// times.
TEST_F(RunLoopTest, RunForAdvancesAManualClockEventByEventWithoutSleeping) {
    auto repeating = loop_.scheduleTimer(0.25, true, record("tick"));
    loop_.scheduleTimer(0.6, false, record("once"));
    loop_.runFor(1);
    EXPECT_EQ((std::vector<std::string>{"tick@0.25", "tick@0.50", "once@0.60", "tick@0.75", "tick@1.00"}),
              log_);
    EXPECT_DOUBLE_EQ(101, clock_->now());
    // After the tick at 101, the repeating timer's next fire time is 101.25.
    EXPECT_DOUBLE_EQ(101.25, repeating->fireTime());
    EXPECT_TRUE(repeating->isValid());
}

// Due at 101 and first run at 103.5, the timer fires once, not three times, and its next time is
// the next point on its 1 s grid, 104.
TEST_F(RunLoopTest, ALateRepeatingTimerFiresOnceAndStaysOnItsGrid) {
    auto timer = loop_.scheduleTimer(1, true, record("tick"));
    clock_->advance(3.5);
    loop_.runOnce();
    loop_.runOnce();
    EXPECT_EQ((std::vector<std::string>{"tick@3.50"}), log_);
    EXPECT_DOUBLE_EQ(104, timer->fireTime());
    clock_->advance(0.5);  // exactly on the grid
    loop_.runOnce();
    EXPECT_DOUBLE_EQ(105, timer->fireTime());
    EXPECT_EQ(2u, log_.size());
}

// The self-invalidating timer stops after its third firing; the 0.5 s callback cancels the victim
// before its 1 s turn and adds a zero-interval timer that fires at once.
TEST_F(RunLoopTest, CallbacksMayInvalidateAndAddTimersIncludingThemselves) {
    int selfCount = 0;
    loop_.scheduleTimer(1, true, [&](Timer& self) {
        if (++selfCount == 3) self.invalidate();
    });
    std::shared_ptr<Timer> victim = loop_.scheduleTimer(1, false, record("victim"));
    loop_.scheduleTimer(0.5, false, [&](Timer&) {
        victim->invalidate();
        loop_.scheduleTimer(0, false, record("added"));
    });
    loop_.runFor(10);
    EXPECT_EQ(3, selfCount);
    EXPECT_EQ((std::vector<std::string>{"added@0.50"}), log_);
    EXPECT_FALSE(victim->isValid());
}

// The timer's callback keeps guard alive; only the timer's copy is left after guard.reset().
TEST_F(RunLoopTest, AnInvalidatedTimerLetsGoOfWhatItsCallbackHolds) {
    auto guard = std::make_shared<int>(0);
    std::weak_ptr<int> watch = guard;
    std::shared_ptr<Timer> timer = loop_.scheduleTimer(1, true, [guard](Timer&) {});
    guard.reset();
    loop_.runFor(2);
    // A valid repeating timer still holds its callback after firing.
    EXPECT_FALSE(watch.expired());
    timer->invalidate();
    loop_.runOnce();
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, WhatAnInvalidatedTimersCallbackHoldsMayUseTheLoopAsItEnds) {
    // A request held by a timer's callback, say, whose end starts another transfer and wakes the loop.
    struct WakesTheLoopAsItEnds {
        WakesTheLoopAsItEnds(RunLoop& l, bool* p) : loop(l), posted(p) {}
        RunLoop& loop;
        bool* posted;
        // Runs whenever the timer lets go of its callback, and must be able to call back into the
        // loop at that moment.
        ~WakesTheLoopAsItEnds() {
            loop.wakeUp();
            loop.perform([posted = posted] { *posted = true; });
        }
    };
    bool posted = false;
    auto held = std::make_shared<WakesTheLoopAsItEnds>(loop_, &posted);
    std::shared_ptr<Timer> timer = loop_.scheduleTimer(1, false, [held](Timer&) {});
    held.reset();
    timer->invalidate();
    ASSERT_FALSE(posted);
    // Two passes: one in which the timer's callback is let go, one to run the task posted as it
    // ends.
    loop_.runOnce();
    loop_.runOnce();
    EXPECT_TRUE(posted);
}

// holder owns the timer, whose callback owns holder: a cycle that only ends once invalidation lets
// go of the callback.
TEST_F(RunLoopTest, ATimerHoldingItsOwnHandleIsFreedWhenItEnds) {
    std::weak_ptr<Timer> watch;
    {
        auto holder = std::make_shared<std::shared_ptr<Timer>>();
        *holder = loop_.scheduleTimer(1, true, [holder](Timer& self) { self.invalidate(); });
        watch = *holder;
    }
    loop_.runFor(2);
    EXPECT_TRUE(watch.expired());
}

// A pass runs only the tasks queued when it starts; one posted during the pass waits for the next.
TEST_F(RunLoopTest, PostedTasksRunInOrderAndTasksTheyPostWaitForTheNextPass) {
    loop_.perform([&] {
        log_.push_back("first");
        loop_.perform([&] { log_.push_back("posted by first"); });
    });
    loop_.perform([&] { log_.push_back("second"); });
    EXPECT_TRUE(loop_.runOnce());
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), log_);
    EXPECT_TRUE(loop_.runOnce());
    EXPECT_EQ("posted by first", log_.back());
    // No tasks remain, so the pass does nothing and returns false.
    EXPECT_FALSE(loop_.runOnce());
}

// The exception leaves runOnce; the task after it stays queued for the next pass.
TEST_F(RunLoopTest, ATaskThatThrowsLeavesTheLaterTasksQueued) {
    loop_.perform([] { throw std::runtime_error("boom"); });
    loop_.perform([&] { log_.push_back("after"); });
    EXPECT_THROW(loop_.runOnce(), std::runtime_error);
    EXPECT_TRUE(log_.empty());
    loop_.runOnce();
    EXPECT_EQ((std::vector<std::string>{"after"}), log_);
}

// A batch is queued as separate tasks: the throw stops the pass after "first", and "third" runs on
// the next pass.
TEST_F(RunLoopTest, TasksPostedTogetherRunInOnePassInOrderAndAThrowLeavesTheRestQueued) {
    std::vector<std::function<void()>> tasks;
    tasks.emplace_back([&] { log_.push_back("first"); });
    tasks.emplace_back([] { throw std::runtime_error("boom"); });
    tasks.emplace_back([&] { log_.push_back("third"); });
    loop_.perform(std::move(tasks));
    EXPECT_THROW(loop_.runOnce(), std::runtime_error);
    EXPECT_EQ((std::vector<std::string>{"first"}), log_);
    EXPECT_TRUE(loop_.runOnce());
    EXPECT_EQ((std::vector<std::string>{"first", "third"}), log_);
    EXPECT_FALSE(loop_.runOnce());
}

// A source that counts its polls and reports a fixed wake time, or none.
class CountingSource : public RunLoopSource {
public:
    explicit CountingSource(std::optional<double> wake = std::nullopt) : wake_(wake) {}
    void poll(RunLoop&) override { ++polls; }
    // A set wake time ends the loop's wait then, like a timer would.
    std::optional<double> nextWakeTime() const override { return wake_; }
    int polls = 0;

private:
    std::optional<double> wake_;
};

TEST_F(RunLoopTest, SourcesArePolledOncePerPassUntilRemoved) {
    auto source = std::make_shared<CountingSource>();
    loop_.addSource(source);
    loop_.runOnce();
    loop_.runOnce();
    EXPECT_EQ(2, source->polls);
    // Removal takes the raw pointer the source was added with.
    loop_.removeSource(source.get());
    loop_.runOnce();
    EXPECT_EQ(2, source->polls);
}

TEST_F(RunLoopTest, ASourceRemovedDuringAPassIsNotPolled) {
    auto second = std::make_shared<CountingSource>();
    struct Remover : RunLoopSource {
        RunLoopSource* target = nullptr;
        // Removes the other source in the middle of the same pass.
        void poll(RunLoop& loop) override { loop.removeSource(target); }
    };
    auto first = std::make_shared<Remover>();
    first->target = second.get();
    loop_.addSource(first);
    loop_.addSource(second);
    loop_.runOnce();
    EXPECT_EQ(0, second->polls);
}

TEST_F(RunLoopTest, ASourceWakeTimeEndsTheWait) {
    auto source = std::make_shared<CountingSource>(100.3);
    loop_.addSource(source);
    // The first pass polls once; the manual clock then jumps to the source's wake time 100.3 for
    // the second poll, which ends the wait.
    EXPECT_TRUE(loop_.runUntil([&] { return source->polls == 2; }, 5));
    EXPECT_DOUBLE_EQ(100.3, clock_->now());
}

TEST_F(RunLoopTest, RunUntilChecksTheConditionAndGivesUpAtTheDeadline) {
    // A condition already true returns at once, with no time passing.
    EXPECT_TRUE(loop_.runUntil([] { return true; }, 0));
    EXPECT_DOUBLE_EQ(100, clock_->now());

    bool done = false;
    loop_.scheduleTimer(2, false, [&](Timer&) { done = true; });
    // The deadline is relative: 1.5 s from 100 gives 101.5, before the 2 s timer, so runUntil
    // returns false.
    EXPECT_FALSE(loop_.runUntil([&] { return done; }, 1.5));
    EXPECT_DOUBLE_EQ(101.5, clock_->now());
    EXPECT_TRUE(loop_.runUntil([&] { return done; }, 10));
    EXPECT_DOUBLE_EQ(102, clock_->now());
}

// A mode name the tests use besides the default mode.
const std::string kPrivateMode = "test.private";

TEST_F(RunLoopTest, APassOfOneModeFiresOnlyItsTimersAndLeavesPostedTasksForTheDefaultMode) {
    loop_.scheduleTimer(1, false, record("default"));
    loop_.scheduleTimer(1, false, record("private"), kPrivateMode);
    loop_.perform([&] { log_.push_back("task"); });
    clock_->advance(1);

    // A private-mode pass fires only the private timer and leaves the default timer and the posted
    // task alone.
    EXPECT_TRUE(loop_.runOnce(kPrivateMode));
    EXPECT_EQ((std::vector<std::string>{"private@1.00"}), log_);
    EXPECT_FALSE(loop_.runOnce(kPrivateMode));
    // The default pass fires the due default timer, then runs the task queued earlier.
    EXPECT_TRUE(loop_.runOnce());
    EXPECT_EQ((std::vector<std::string>{"private@1.00", "default@1.00", "task"}), log_);
}

TEST_F(RunLoopTest, SourcesArePolledInTheModesTheyWereAddedIn) {
    auto both = std::make_shared<CountingSource>();
    auto privateOnly = std::make_shared<CountingSource>();
    loop_.addSource(both);
    loop_.addSource(both, kPrivateMode);
    loop_.addSource(both, kPrivateMode);  // once per mode, however often it is added
    loop_.addSource(privateOnly, kPrivateMode);

    loop_.runOnce();
    loop_.runOnce(kPrivateMode);
    EXPECT_EQ(2, both->polls);
    EXPECT_EQ(1, privateOnly->polls);

    // Removes the source from the private mode only; it stays in the default mode.
    loop_.removeSource(both.get(), kPrivateMode);
    loop_.runOnce(kPrivateMode);
    loop_.runOnce();
    EXPECT_EQ(3, both->polls);
    EXPECT_EQ(2, privateOnly->polls);
}

TEST_F(RunLoopTest, APrivateModeWaitsOnlyForItsOwnTimersAndSources) {
    loop_.scheduleTimer(0.5, false, record("default"));
    auto source = std::make_shared<CountingSource>(100.75);
    loop_.addSource(source, kPrivateMode);
    bool done = false;
    loop_.scheduleTimer(
        2, false, [&](Timer&) { done = true; }, kPrivateMode);
    loop_.perform([&] { log_.push_back("task"); });  // would end every wait if it counted here

    // The wait runs from 100 straight to the source's wake time 100.75; the source is polled at
    // 100 and again at 100.75.
    EXPECT_TRUE(loop_.runUntil([&] { return source->polls == 2; }, 10, kPrivateMode));
    EXPECT_DOUBLE_EQ(100.75, clock_->now());  // the default timer at 0.5 neither fired nor ended the wait
    loop_.removeSource(source.get(), kPrivateMode);
    EXPECT_TRUE(loop_.runUntil([&] { return done; }, 10, kPrivateMode));
    EXPECT_DOUBLE_EQ(102, clock_->now());
    EXPECT_TRUE(log_.empty());
    loop_.runOnce();
    EXPECT_EQ((std::vector<std::string>{"default@2.00", "task"}), log_);
}

// A private-mode run nested inside a default timer must not run the posted task or the default
// timer due at 1.5 s; both run once the outer run continues.
TEST_F(RunLoopTest, ARunOfAPrivateModeInsideADefaultTimerRunsNothingElse) {
    loop_.scheduleTimer(1, false, [&](Timer&) {
        bool inner = false;
        loop_.scheduleTimer(
            1, false, [&](Timer&) { inner = true; }, kPrivateMode);
        loop_.perform([&] { log_.push_back("task"); });
        EXPECT_TRUE(loop_.runUntil([&] { return inner; }, 10, kPrivateMode));
        log_.push_back("inner done");
    });
    loop_.scheduleTimer(1.5, false, record("default"));
    loop_.runFor(3);
    EXPECT_EQ((std::vector<std::string>{"inner done", "task", "default@2.00"}), log_);
}

class PooledObject : public Object {
public:
    explicit PooledObject(bool* destroyed) : destroyed_(destroyed) {}

protected:
    // Protected, so the object is only destroyed through Object's own release, here by the loop's
    // pool.
    ~PooledObject() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// The object is autoreleased inside a task, and the pass that runs the task drains it before
// runOnce returns.
TEST_F(RunLoopTest, EachPassDrainsItsOwnAutoreleasePool) {
    bool destroyed = false;
    loop_.perform([&] { (new PooledObject(&destroyed))->autorelease(); });
    loop_.runOnce();
    EXPECT_TRUE(destroyed);
}

// The real clock: the wait must sleep until the 0.05 s timer, and the source counts passes.
TEST(RunLoopSystemClock, SleepsUntilTheNextTimerInsteadOfSpinning) {
    RunLoop loop;
    auto passes = std::make_shared<CountingSource>();
    loop.addSource(passes);
    bool fired = false;
    loop.scheduleTimer(0.05, false, [&](Timer&) { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 30));
    // One pass before the wait and one after it; a spinning loop would make thousands.
    EXPECT_LT(passes->polls, 10);
}

// The worker blocks until the loop thread runs the task; its wakeUp() makes the sleeping loop
// check finished.
TEST(RunLoopThreads, PerformAndWaitFromAnotherThreadRunsOnTheLoopThread) {
    RunLoop loop;  // the system clock: the loop really sleeps until work arrives
    std::thread::id ranOn;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        loop.performAndWait([&] { ranOn = std::this_thread::get_id(); });
        finished = true;
        loop.wakeUp();
    });
    EXPECT_TRUE(loop.runUntil([&] { return finished.load(); }, 30));
    worker.join();
    EXPECT_EQ(std::this_thread::get_id(), ranOn);
}

TEST(RunLoopThreads, PerformAndWaitOnTheLoopThreadRunsAtOnceAndErrorsReachTheCaller) {
    RunLoop loop;
    bool ran = false;
    // Called on the loop's own thread, the task runs at once instead of waiting to be queued.
    loop.performAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::atomic<bool> finished = false;
    std::thread worker([&] {
        // The exception thrown on the loop thread is raised again in the waiting worker.
        EXPECT_THROW(loop.performAndWait([] { throw std::runtime_error("inside"); }), std::runtime_error);
        finished = true;
        loop.wakeUp();
    });
    EXPECT_TRUE(loop.runUntil([&] { return finished.load(); }, 30));
    worker.join();
}

// Asking for the main loop from another thread does not make that thread its owner.
TEST(RunLoopThreads, TheMainLoopBelongsToTheMainThreadEvenWhenAnotherThreadTouchesItFirst) {
    bool onLoopThread = true;
    std::thread([&] { onLoopThread = RunLoop::main().isLoopThread(); }).join();
    EXPECT_FALSE(onLoopThread);
    EXPECT_TRUE(RunLoop::main().isLoopThread());
}

// current() gives the main loop on the main thread, and a separate loop on each other thread, the
// same one on every call.
TEST(RunLoopThreads, EachThreadHasItsOwnCurrentLoopAndTheMainThreadHasTheMainLoop) {
    EXPECT_EQ(&RunLoop::current(), &RunLoop::main());
    RunLoop* first = nullptr;
    RunLoop* again = nullptr;
    std::thread([&] {
        first = &RunLoop::current();
        again = &RunLoop::current();
        EXPECT_TRUE(first->isLoopThread());
    }).join();
    EXPECT_EQ(first, again);
    EXPECT_NE(first, &RunLoop::main());
}

// The clock starts at 10 and a timer is due at 15; while the OpenSocket is open, the loop must
// wait in real time instead of jumping the manual clock.
TEST(RunLoopThreads, AnOpenSocketHoldsAManualClockUntilItsDataArrives) {
    auto clock = std::make_shared<ManualClock>(10);
    RunLoop loop(clock);
    bool timerFired = false;
    loop.scheduleTimer(5, false, [&](Timer&) { timerFired = true; });
    std::atomic<bool> arrived = false;
    // Holds the loop through its Reference, so a transfer thread can keep it open and then release
    // it.
    auto socket = std::make_unique<RunLoop::OpenSocket>(loop.reference());
    std::thread transfer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        loop.perform([&] { arrived = true; });
        socket.reset();
    });
    EXPECT_TRUE(loop.runUntil([&] { return arrived.load(); }, 60));
    transfer.join();
    EXPECT_FALSE(timerFired);
    // The manual clock never moved during the wait, so the timer did not fire.
    EXPECT_EQ(clock->now(), 10);
    loop.runFor(5);
    EXPECT_TRUE(timerFired);
}

// The Reference and the OpenSocket outlive the thread whose loop they were made from.
TEST(RunLoopThreads, WorkOutlivingAThreadsLoopPostsIntoNothing) {
    std::shared_ptr<RunLoop::Reference> reference;
    std::unique_ptr<RunLoop::OpenSocket> socket;
    std::thread([&] {
        reference = RunLoop::current().reference();
        socket = std::make_unique<RunLoop::OpenSocket>(reference);
        EXPECT_TRUE(reference->perform([] {}));
    }).join();
    // The thread and its loop are gone; the transfer it started is still winding down.
    bool ran = false;
    // The loop is gone, so perform returns false and the task is dropped, never run.
    EXPECT_FALSE(reference->perform([&] { ran = true; }));
    socket.reset();
    EXPECT_FALSE(ran);
}

/// Reads what arrives on a pipe, and asks the loop to wait on the pipe's reading end.
class PipeSource : public RunLoopSource {
public:
    // Both ends are non-blocking, so reading an empty pipe in poll returns at once.
    PipeSource() { EXPECT_EQ(0, pipe2(ends_, O_NONBLOCK)); }
    ~PipeSource() override {
        close(ends_[0]);
        close(ends_[1]);
    }
    void poll(RunLoop&) override {
        char buffer[64];
        // Reads until the pipe is empty, which ends the loop with read returning -1 or 0.
        for (ssize_t n; (n = read(ends_[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    }
    // Gives the loop the reading end to watch, so data arriving there ends its wait.
    void addWatchedDescriptors(std::vector<pollfd>& descriptors) const override {
        descriptors.push_back({ends_[0], POLLIN, 0});
    }
    void send(const std::string& text) {
        EXPECT_EQ(ssize_t(text.size()), write(ends_[1], text.data(), text.size()));
    }
    std::string received;

private:
    int ends_[2];
};

// Only the pipe becoming readable can end this private-mode wait before its 600 s deadline.
TEST(RunLoopThreads, ASocketOfTheRunningModeEndsTheWait) {
    RunLoop loop;
    auto source = std::make_shared<PipeSource>();
    const std::string privateMode = "test.private";
    loop.addSource(source, privateMode);
    std::thread writer([&] { source->send("ping"); });
    // Nothing else would end this wait for ten minutes.
    EXPECT_TRUE(loop.runUntil([&] { return source->received == "ping"; }, 600, privateMode));
    writer.join();

    // A task posted meanwhile still reaches a default-mode wait on sockets.
    loop.addSource(source);
    bool ran = false;
    std::thread poster([&] { loop.perform([&] { ran = true; }); });
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, 600));
    poster.join();
}

// Four threads each post 125 single tasks and 125 batches of two, so 4 × 125 × 3 = 1500 tasks must
// all run.
TEST(RunLoopThreads, ManyThreadsPostingAreAllServed) {
    // The loop waits on its condition alone, or on sockets too; some tasks come in batches.
    for (const bool onSockets : {false, true}) {
        SCOPED_TRACE(onSockets ? "waiting on sockets" : "waiting on the condition");
        RunLoop loop;
        if (onSockets) loop.addSource(std::make_shared<PipeSource>());
        std::atomic<int> ran = 0;
        std::vector<std::thread> posters;
        for (int t = 0; t < 4; ++t)
            posters.emplace_back([&] {
                for (int i = 0; i < 125; ++i) {
                    loop.perform([&] { ++ran; });
                    loop.perform(std::vector<std::function<void()>>{[&] { ++ran; }, [&] { ++ran; }});
                }
            });
        // Nothing else would end a wait for ten minutes.
        EXPECT_TRUE(loop.runUntil([&] { return ran == 1500; }, 600));
        for (auto& poster : posters) poster.join();
    }
}

}  // namespace
}  // namespace platform
