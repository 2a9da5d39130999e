/*
 * Checks that EventPump, installed as a source in a RunLoop driven by a ManualClock, hands queued
 * SDL events to the shared Application only when the loop runs a pass. It must stop once removed
 * and must ask to be woken every kPollInterval. A counting delegate shows when a memory warning
 * was delivered.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/Application.h"
#include "platform/app/EventPump.h"
#include "platform/app/Window.h"
#include "platform/foundation/ManualClock.h"
#include "tests/support/SystemEvents.h"

namespace platform {
namespace {

class CountingDelegate : public ApplicationDelegate {
public:
    int memoryWarnings = 0;
    void applicationDidReceiveMemoryWarning(Application*) override { ++memoryWarnings; }
};

TEST(EventPump, EachPassOfTheLoopDeliversTheQueuedEvents) {
    auto clock = std::make_shared<ManualClock>();
    RunLoop loop(clock);
    auto pump = EventPump::installIn(loop);
    Ref<Window> window = Window::windowWithFrame(CGRectMake(0, 0, 16, 16));
    loop.runOnce();  // whatever creating the window queued

    CountingDelegate delegate;
    Application::sharedApplication().setDelegate(&delegate);
    testsupport::pushSystemEvent(SDL_APP_LOWMEMORY);
    // Pushing only queues the event; the loop has not yet run a pass.
    EXPECT_EQ(0, delegate.memoryWarnings);  // nothing happens outside the loop
    loop.runOnce();
    EXPECT_EQ(1, delegate.memoryWarnings);

    // With the pump removed, the next warning stays in SDL's queue. The final pumpEvents drains it
    // before the delegate is detached, so it cannot reach a later test.
    loop.removeSource(pump.get());
    testsupport::pushSystemEvent(SDL_APP_LOWMEMORY);
    loop.runOnce();
    EXPECT_EQ(1, delegate.memoryWarnings);
    Application::sharedApplication().pumpEvents();
    Application::sharedApplication().setDelegate(nullptr);
}

TEST(EventPump, AsksForAPassEveryPollInterval) {
    auto clock = std::make_shared<ManualClock>();
    RunLoop loop(clock);
    auto pump = EventPump::installIn(loop);
    loop.runOnce();
    ASSERT_TRUE(pump->nextWakeTime());
    EXPECT_DOUBLE_EQ(clock->now() + EventPump::kPollInterval, *pump->nextWakeTime());
    // A second of an idle loop polls about sixty times.
    int polls = 0;
    // A plain source that counts passes, since its poll runs once per pass of the loop.
    struct Counter : RunLoopSource {
        int* polls;
        void poll(RunLoop&) override { ++*polls; }
    };
    auto counter = std::make_shared<Counter>();
    counter->polls = &polls;
    loop.addSource(counter);
    loop.runFor(1.0);
    // The pump's wake-ups set the pace of the otherwise idle loop, about one pass per poll
    // interval. The tolerance of 2 allows for the edges of the second.
    EXPECT_NEAR(60, polls, 2);
}

}  // namespace
}  // namespace platform
