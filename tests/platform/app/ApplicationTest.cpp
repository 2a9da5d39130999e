/*
 * Checks how the shared Application handles life-cycle events, whether they are raised directly or
 * arrive as SDL window or system events. Each must reach the delegate in order and move the
 * application state, and resigning and becoming active are also posted as notifications. Every
 * test starts from an active application with a recording delegate attached. Tests that terminate
 * get suites of their own, because termination cannot be undone within one process.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/SystemEvents.h"

namespace platform {
namespace {

// Records each delegate call as a short word, so a test can compare the whole sequence of calls
// against one vector.
class RecordingDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> events;
    void applicationDidFinishLaunching(Application*) override { events.push_back("launched"); }
    void applicationWillResignActive(Application*) override { events.push_back("resign"); }
    void applicationDidBecomeActive(Application*) override { events.push_back("active"); }
    void applicationDidEnterBackground(Application*) override { events.push_back("background"); }
    void applicationWillEnterForeground(Application*) override { events.push_back("foreground"); }
    void applicationDidReceiveMemoryWarning(Application*) override { events.push_back("memory"); }
    void applicationSignificantTimeChange(Application*) override { events.push_back("time"); }
    void applicationWillTerminate(Application*) override { events.push_back("terminate"); }
};

class ApplicationTest : public testing::Test {
protected:
    // The order is needed. The window's queued events are drained and the state is forced to
    // Active before the delegate is attached, so those events never appear in delegate_.events and
    // every test starts from Active.
    void SetUp() override {
        window_ = Window::windowWithFrame(CGRectMake(0, 0, 32, 32));
        app().pumpEvents();  // whatever creating the window queued
        app().raise(LifeCycleEvent::DidBecomeActive);
        app().setDelegate(&delegate_);
    }
    // The delegate is detached because the application is shared and outlives this fixture's
    // delegate_.
    void TearDown() override { app().setDelegate(nullptr); }

    static Application& app() { return Application::sharedApplication(); }
    // Uses the fixture window's ID, so the application takes the event as coming from one of the
    // program's own windows.
    void pushWindowEvent(Uint8 which) { testsupport::pushWindowEvent(window_->windowID(), which); }

    RecordingDelegate delegate_;
    Ref<Window> window_;
};

TEST_F(ApplicationTest, RaisedEventsReachTheDelegateAndMoveTheState) {
    struct Case {
        LifeCycleEvent event;
        const char* delivered;
        ApplicationState state;
    };
    // The rows run in sequence on one application, so each expected state follows from the
    // previous row. Launching from Active leaves Inactive, a memory warning or time change keeps
    // Active, and entering the foreground from Background gives Inactive, not Active.
    const Case cases[] = {
        {LifeCycleEvent::FinishedLaunching, "launched", ApplicationState::Inactive},
        {LifeCycleEvent::DidBecomeActive, "active", ApplicationState::Active},
        {LifeCycleEvent::DidReceiveMemoryWarning, "memory", ApplicationState::Active},
        {LifeCycleEvent::SignificantTimeChange, "time", ApplicationState::Active},
        {LifeCycleEvent::WillResignActive, "resign", ApplicationState::Inactive},
        {LifeCycleEvent::DidEnterBackground, "background", ApplicationState::Background},
        {LifeCycleEvent::WillEnterForeground, "foreground", ApplicationState::Inactive},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so exactly one delegate call is expected per raise.
        delegate_.events.clear();
        app().raise(c.event);
        EXPECT_EQ(std::vector<std::string>{c.delivered}, delegate_.events) << c.delivered;
        EXPECT_EQ(c.state, app().state()) << c.delivered;
    }
}

// Terminating is posted the same way; it is left out here because it ends the shared application.
TEST_F(ApplicationTest, ResigningAndBecomingActiveArePostedAfterTheDelegateHeardThem) {
    std::vector<std::string> heard;
    // Only its address is used, as the key under which the observer is later removed.
    int observer = 0;
    NotificationCenter::defaultCenter().addObserver(
        &observer, std::nullopt, nullptr, [&](const Notification& n) {
            // Each application notification is paired with the delegate's latest event. An entry
            // such as "resign UIApplication..." shows the delegate heard the transition before the
            // notification went out. Of the five events raised, only resigning and becoming active
            // are expected to post.
            if (n.name.starts_with("UIApplication")) heard.push_back(delegate_.events.back() + " " + n.name);
        });
    for (LifeCycleEvent event : {LifeCycleEvent::WillResignActive, LifeCycleEvent::DidEnterBackground,
                                 LifeCycleEvent::WillEnterForeground, LifeCycleEvent::DidBecomeActive,
                                 LifeCycleEvent::DidReceiveMemoryWarning}) {
        app().raise(event);
    }
    // Removed before the assertions, since the handler captures locals by reference.
    NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ((std::vector<std::string>{"resign UIApplicationWillResignActiveNotification",
                                        "active UIApplicationDidBecomeActiveNotification"}),
              heard);
}

TEST_F(ApplicationTest, AnEventWithoutDelegateOnlyMovesTheState) {
    app().setDelegate(nullptr);
    app().raise(LifeCycleEvent::WillResignActive);
    EXPECT_EQ(ApplicationState::Inactive, app().state());
    EXPECT_TRUE(delegate_.events.empty());
}

// The second minimise is expected to add nothing. Restoring brings the application to the
// foreground, and focus then makes it active.
TEST_F(ApplicationTest, WindowEventsBecomeLifeCycleTransitionsInOrderAndOnce) {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    app().pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"resign", "background", "foreground", "active"}), delegate_.events);
    EXPECT_EQ(ApplicationState::Active, app().state());
}

// From Active, the background is reached through Inactive, so a resign comes first.
TEST_F(ApplicationTest, MinimisingAnActiveApplicationResignsFirst) {
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    app().pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"resign", "background"}), delegate_.events);
}

// A low-memory event becomes a memory warning. The four background and foreground system events
// map one to one onto resign, background, foreground and active.
TEST_F(ApplicationTest, SystemEventsBecomeMemoryWarningsAndBackgroundTransitions) {
    testsupport::pushSystemEvent(SDL_APP_LOWMEMORY);
    testsupport::pushSystemEvent(SDL_APP_WILLENTERBACKGROUND);
    testsupport::pushSystemEvent(SDL_APP_DIDENTERBACKGROUND);
    testsupport::pushSystemEvent(SDL_APP_WILLENTERFOREGROUND);
    testsupport::pushSystemEvent(SDL_APP_DIDENTERFOREGROUND);
    app().pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"memory", "resign", "background", "foreground", "active"}),
              delegate_.events);
}

// Terminating is for good, so each test that terminates is a suite of its own: under CTest each suite
// runs in a process of its own.
class ApplicationQuitTest : public ApplicationTest {};
class ApplicationWindowCloseTest : public ApplicationTest {};

// Both a quit and the SDL terminating event are queued, yet the delegate must hear terminate only
// once.
TEST_F(ApplicationQuitTest, QuitTerminatesOnce) {
    testsupport::pushSystemEvent(SDL_QUIT);
    testsupport::pushSystemEvent(SDL_APP_TERMINATING);
    app().pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"terminate"}, delegate_.events);
    EXPECT_TRUE(app().isTerminating());
}

TEST_F(ApplicationWindowCloseTest, ClosingAWindowOfTheProgramTerminatesOnceAndASurfaceWindowDoesNothing) {
    // A hidden window such as a GL context's own surface is not the program's.
    SDL_Window* surface = SDL_CreateWindow("surface", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(nullptr, surface);
    // The application does not know this hidden window's ID, so its close event must be ignored.
    testsupport::pushWindowEvent(SDL_GetWindowID(surface), SDL_WINDOWEVENT_CLOSE);
    app().pumpEvents();
    EXPECT_TRUE(delegate_.events.empty());
    EXPECT_FALSE(app().isTerminating());

    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // Two closes of the program's window still produce a single terminate.
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    app().pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"terminate"}, delegate_.events);
    EXPECT_TRUE(app().isTerminating());
    SDL_DestroyWindow(surface);
}

}  // namespace
}  // namespace platform
