// The platform director: its four frame drivers on the main run loop, the director types, device
// orientations with their conversions, and the content scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SystemClock.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d {
namespace {

using platform::DeviceProfile;

/// Replaces the device profile for one test.
class ScopedDevice {
public:
    // Device::setCurrent hands back the profile it replaced, so the destructor can put it back.
    // Nested scopes, as in the retina test, restore in reverse order.
    explicit ScopedDevice(const DeviceProfile& profile) : previous_(platform::Device::setCurrent(profile)) {}
    ~ScopedDevice() { platform::Device::setCurrent(previous_); }

private:
    DeviceProfile previous_;
};

// Only the system version and the screen scale are set; every other field keeps DeviceProfile's
// defaults. A scale of 1 is the default, so a version alone gives a screen with one pixel a point.
DeviceProfile deviceWith(const std::string& version, float scale = 1) {
    DeviceProfile profile;
    profile.systemVersion = version;
    profile.screenScale = scale;
    return profile;
}

template <class Driver>
bool isA(CCDirector* director) {
    // dynamic_cast gives null for a director of any other class, so this works as a plain type
    // test that a case table can hold as a function pointer.
    return dynamic_cast<Driver*>(director) != nullptr;
}

// Director types

TEST_F(DirectorTest, ADirectorTypeCreatesItsDriverUnlessTheSystemIsTooOld) {
    // Each case gives the system version, the requested director type, whether setDirectorType
    // should answer true, and which driver class the shared director must end up as.
    struct Case {
        const char* version;
        int type;
        bool accepted;
        bool (*isExpectedDriver)(CCDirector*);
    };
    const Case cases[] = {
        {"4.2", kCCDirectorTypeDisplayLink, true, &isA<CCDirectorDisplayLink>},
        {"3.1", kCCDirectorTypeDisplayLink, true, &isA<CCDirectorDisplayLink>},
        // Refused: the caller falls back, and the default is the timer.
        {"3.0", kCCDirectorTypeDisplayLink, false, &isA<CCDirectorTimer>},
        {"3.0", kCCDirectorTypeNSTimer, true, &isA<CCDirectorTimer>},
        {"4.2", kCCDirectorTypeMainLoop, true, &isA<CCDirectorFast>},
        {"4.2", kCCDirectorTypeThreadMainLoop, true, &isA<CCDirectorFastThreaded>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " type " + std::to_string(c.type));
        ScopedDevice device(deviceWith(c.version));
        // Releasing the shared director lets setDirectorType decide the class again. Without this,
        // the first case's director would stay, since a director that already exists keeps its
        // type. In the 3.0 display-link case the choice is refused, and the director made
        // afterwards is the timer.
        CCDirector::sharedDirector()->release();  // start without a director
        EXPECT_EQ(c.accepted, CCDirector::setDirectorType(c.type));
        EXPECT_TRUE(c.isExpectedDriver(CCDirector::sharedDirector()));
    }
}

TEST_F(DirectorTest, AnUnknownDirectorTypeFailsAndCreatesNothing) {
    CCDirector::sharedDirector()->release();
    // 7 names none of the four types, so the call asserts. The following lines show that it leaves
    // no director behind.
    EXPECT_ASSERTION(CCDirector::setDirectorType(7), "Unknown director type");
    // Nothing was made: the next choice still decides the type.
    EXPECT_TRUE(CCDirector::setDirectorType(kCCDirectorTypeDisplayLink));
    EXPECT_NE(nullptr, dynamic_cast<CCDirectorDisplayLink*>(CCDirector::sharedDirector()));
    // Once made, the director keeps its type.
    EXPECT_TRUE(CCDirector::setDirectorType(kCCDirectorTypeNSTimer));
    // The second setDirectorType still answers true and records NSTimer as the default, but the
    // existing director is not replaced: it stays a display link.
    EXPECT_NE(nullptr, dynamic_cast<CCDirectorDisplayLink*>(CCDirector::sharedDirector()));
    EXPECT_EQ(kCCDirectorTypeNSTimer, CCDirector::defaultDirector());
}

// Drivers

class DisplayLinkDirectorTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // The base fixture's director is released and the display-link type is chosen before
        // open(), because a director's class is fixed once it is made.
        CCDirector::sharedDirector()->release();
        ASSERT_TRUE(CCDirector::setDirectorType(kCCDirectorTypeDisplayLink));
        open();
    }
    // This relies on SetUp having chosen the display-link type; the ASSERT there stops the test
    // before this line could see another class.
    CCDirectorDisplayLink* displayLink() { return static_cast<CCDirectorDisplayLink*>(director()); }
};

TEST_F(DisplayLinkDirectorTest, TheIntervalSetsTheRefreshesBetweenFrames) {
    struct Case {
        double interval;
        int frameInterval;
        int framesPerSecond;
    };
    director()->runWithScene(CCScene::node());
    for (const Case& c :
         {Case{1.0 / 60, 1, 60}, Case{1.0 / 30, 2, 30}, Case{0.25, 15, 4}, Case{1.0 / 60, 1, 60}}) {
        SCOPED_TRACE(c.interval);
        director()->setAnimationInterval(c.interval);
        EXPECT_EQ(c.frameInterval, displayLink()->frameInterval());
        // The frames are counted across one simulated second of running.
        const int before = counter->frames;
        runFor(1);
        EXPECT_EQ(c.framesPerSecond, counter->frames - before);
    }
}

TEST_F(DisplayLinkDirectorTest, PausingSlowsTheLinkAndStartingTwiceKeepsOneLink) {
    director()->runWithScene(CCScene::node());
    director()->pause();
    // Pausing sets the interval to 15 refreshes, which is 4 frames a second at 60 Hz, and resuming
    // gives back 1.
    EXPECT_EQ(15, displayLink()->frameInterval());
    director()->resume();
    EXPECT_EQ(1, displayLink()->frameInterval());

    // A foreground event without a matching background one starts the driver again.
    director()->startAnimation();
    int before = counter->frames;
    runFor(1);
    // Exactly 60 frames, not more, shows the repeated start left one link running, not two.
    EXPECT_EQ(60, counter->frames - before);

    director()->stopAnimation();
    // A stopped link reports a frame interval of 0 and draws nothing while the loop keeps running.
    EXPECT_EQ(0, displayLink()->frameInterval());
    before = counter->frames;
    runFor(1);
    EXPECT_EQ(before, counter->frames);
}

TEST_F(DirectorTest, TheTimerDriverDrawsAtItsIntervalAndRefusesASecondStart) {
    // With no type chosen, the fixture's director is the default timer driver.
    open();
    director()->runWithScene(CCScene::node());
    director()->setAnimationInterval(1.0 / 30);
    int before = counter->frames;
    runFor(1);
    EXPECT_EQ(30, counter->frames - before);
    // The timer from the first start is still set, so a second start asserts instead of making
    // another timer.
    EXPECT_ASSERTION(director()->startAnimation(),
                     "animationTimer must be nil. Calling startAnimation twice?");

    director()->stopAnimation();
    before = counter->frames;
    runFor(1);
    EXPECT_EQ(before, counter->frames);
}

TEST_F(DirectorTest, TheFastDriverDrawsBackToBackAndServesTheLoopBetweenFrames) {
    CCDirector::sharedDirector()->release();
    ASSERT_TRUE(CCDirector::setDirectorType(kCCDirectorTypeMainLoop));
    open();
    // The fast driver only logs the interval request; the check below shows the interval stays at
    // 1/60.
    const auto lines = testsupport::linesLoggedBy([&] { director()->setAnimationInterval(1.0 / 30); });
    EXPECT_EQ((std::vector<std::string>{"FastDirectory doesn't support setAnimationInterval, yet"}), lines);
    EXPECT_DOUBLE_EQ(1.0 / 60, director()->animationInterval());

    int timerCalls = 0;
    // A repeating timer with interval 0 fires whenever the run loop gets a turn between the
    // driver's frames.
    auto timer = platform::RunLoop::main().scheduleTimer(0, true, [&](platform::Timer&) { ++timerCalls; });
    RecordingScene* a = scene("A");
    // Each update moves the simulated clock on by 0.01, so the loop has time to serve the timer.
    // The third update stops the driver, which ends its loop.
    a->onUpdate = [&](ccTime) {
        clock->advance(0.01);  // a frame takes time
        if (a->updates.size() == 3) director()->stopAnimation();
    };
    director()->runWithScene(a);
    platform::RunLoop::main().runOnce();  // the driver's loop runs inside this pass until stopped
    // The timer captures the local counter by reference, so it is invalidated before the test
    // returns.
    timer->invalidate();
    EXPECT_EQ(4, counter->frames);  // the first frame enters A, three more tick it
    EXPECT_EQ(3, timerCalls);       // once after each frame that took time
}

TEST_F(DirectorTest, TheThreadedDriverStopsItsThreadAndStartsOnlyOne) {
    CCDirector::sharedDirector()->release();
    ASSERT_TRUE(CCDirector::setDirectorType(kCCDirectorTypeThreadMainLoop));
    // The driver asks for frames from a thread of its own. A simulated clock would not move for
    // that thread, so the main loop is switched to the system clock.
    platform::RunLoop::main().setClock(platform::SystemClock::shared());  // a real thread, real time
    open();
    const auto lines = testsupport::linesLoggedBy([&] { director()->setAnimationInterval(1.0 / 30); });
    EXPECT_EQ((std::vector<std::string>{"FastDirector doesn't support setAnimationInterval, yet"}), lines);
    EXPECT_DOUBLE_EQ(1.0 / 60, director()->animationInterval());

    director()->runWithScene(CCScene::node());
    runFrames(3);

    director()->startAnimation();  // restarts: still one thread asking
    runFrames(3);
    director()->stopAnimation();  // joins the thread
    const int stopped = counter->frames;
    // Fifty real milliseconds gives any frame request posted by the thread just before the join a
    // chance to be served. An unchanged count shows that such a request draws nothing.
    platform::RunLoop::main().runFor(0.05);  // a request posted before the stop draws nothing
    EXPECT_EQ(stopped, counter->frames);

    director()->startAnimation();
    runFrames(2);
    // end stops the driver just as stopAnimation does, with the same check after it.
    director()->end();  // stops it again
    const int ended = counter->frames;
    platform::RunLoop::main().runFor(0.05);
    EXPECT_EQ(ended, counter->frames);
}

// Orientation and conversions

TEST_F(DirectorTest, EachOrientationSwapsTheSizeAndConvertsTouchPoints) {
    struct Case {
        int orientation;
        CGSize winSize;
        // For a 768 x 1024 view: upside down, x becomes 768 − 100 = 668. Landscape left swaps to
        // (200, 100). Landscape right gives (1024 − 200, 768 − 100) = (824, 668). Portrait flips y
        // to 1024 − 200 = 824.
        CGPoint gl;  // of the view point (100, 200)
    };
    // A 768 x 1024 point view, as in portrait.
    const Case cases[] = {
        {kCCDeviceOrientationPortraitUpsideDown, {768, 1024}, {668, 200}},
        {kCCDeviceOrientationLandscapeLeft, {1024, 768}, {200, 100}},
        {kCCDeviceOrientationLandscapeRight, {1024, 768}, {824, 668}},
        {kCCDeviceOrientationPortrait, {768, 1024}, {100, 824}},  // back from the start's 1
    };
    // The size is given in portrait. The landscape cases swap winSize, while displaySizeInPixels
    // stays 768 x 1024.
    director()->reshapeProjection({768, 1024});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        director()->setDeviceOrientation(c.orientation);
        // Setting the director's orientation also sets the application's status-bar orientation.
        EXPECT_EQ(c.orientation, platform::Application::sharedApplication().statusBarOrientation());
        EXPECT_EQ(c.winSize, director()->winSize());
        EXPECT_EQ(c.winSize, director()->winSizeInPixels());
        EXPECT_EQ(CGSizeMake(768, 1024), director()->displaySizeInPixels());
        EXPECT_EQ(c.gl, director()->convertToGL({100, 200}));
        EXPECT_EQ((CGPoint{100, 200}), director()->convertToUI(c.gl));
    }
}

TEST_F(DirectorTest, AnUnknownOrientationIsLoggedAndKeptWithoutRotation) {
    director()->reshapeProjection({768, 1024});
    // Orientation 7 is logged but still stored. winSize keeps the portrait size, and both
    // conversions answer the zero point.
    const auto lines = testsupport::linesLoggedBy([&] { director()->setDeviceOrientation(7); });
    EXPECT_EQ((std::vector<std::string>{"Director: Unknown device orientation"}), lines);
    EXPECT_EQ(7, director()->deviceOrientation());
    EXPECT_EQ(CGSizeMake(768, 1024), director()->winSize());
    EXPECT_EQ(CGPointZero, director()->convertToGL({100, 200}));
    EXPECT_EQ(CGPointZero, director()->convertToUI({100, 200}));
}

TEST_F(DirectorTest, ConversionsStayInPointsAtScaleTwo) {
    director()->reshapeProjection({1024, 768});
    director()->setContentScaleFactor(2);
    EXPECT_EQ(CGSizeMake(2048, 1536), director()->winSizeInPixels());
    // Only the pixel size doubles; conversions stay in points, so 768 − 200 = 568. In the
    // truncation case below, 768 − 567.75 = 200.25 becomes 200, while the fractional x 100.5 is
    // kept.
    EXPECT_EQ((CGPoint{100, 568}), director()->convertToGL({100, 200}));
    // Not halved: the way back lands where the touch was.
    EXPECT_EQ((CGPoint{100, 200}), director()->convertToUI({100, 568}));
    // The view's y is truncated to a whole point.
    EXPECT_EQ((CGPoint{100.5f, 200}), director()->convertToUI({100.5f, 567.75f}));
}

// Content scale

TEST_F(DirectorTest, RetinaDisplayNeedsAScreenOfScaleTwo) {
    {
        ScopedDevice device(deviceWith("4.2", 2));
        // Before open() there is no view, so the request fails even on a screen of scale 2.
        EXPECT_FALSE(director()->enableRetinaDisplay(true));  // no view to show it yet
        EXPECT_EQ(1, director()->contentScaleFactor());
    }
    {
        ScopedDevice device(deviceWith("4.2", 1));
        open();
        EXPECT_FALSE(director()->enableRetinaDisplay(true));
        EXPECT_EQ(1, director()->contentScaleFactor());
        // On a screen of scale 1, enabling is refused; disabling succeeds because the factor is
        // already 1.
        EXPECT_TRUE(director()->enableRetinaDisplay(false));  // already 1
    }
    // This last scope lasts to the end of the test, after the two inner profiles have been
    // restored.
    ScopedDevice device(deviceWith("4.2", 2));
    EXPECT_TRUE(director()->enableRetinaDisplay(true));
    EXPECT_EQ(2, director()->contentScaleFactor());
    EXPECT_EQ(2, __ccContentScaleFactor);
    EXPECT_EQ(2, view->contentScaleFactor());
    EXPECT_TRUE(director()->isContentScaleSupported());
    // winSize stays in points; only winSizeInPixels and the viewport double.
    EXPECT_EQ(CGSizeMake(kWidth, kHeight), director()->winSize());
    EXPECT_EQ(CGSizeMake(2 * kWidth, 2 * kHeight), director()->winSizeInPixels());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(2 * kWidth, viewport[2]);  // the projection follows

    // Disabling on the scale-2 screen brings the factor back to 1.
    EXPECT_TRUE(director()->enableRetinaDisplay(false));
    EXPECT_EQ(1, director()->contentScaleFactor());
}

TEST_F(DirectorTest, OnAScreenOfScaleTwoTheViewHasOnePixelAPointUntilRetinaIsEnabled) {
    ScopedDevice device(deviceWith("4.2", 2));
    open();
    // Opening on a retina screen does not by itself scale the view; it starts at one pixel a
    // point.
    EXPECT_EQ(1, view->contentScaleFactor());
    EXPECT_EQ(CGSizeMake(kWidth, kHeight), view->surfaceSize());
    EXPECT_EQ(view->surfaceSize(), director()->winSizeInPixels());

    ASSERT_TRUE(director()->enableRetinaDisplay(true));
    // The surface is only resized at layout, so layoutSubviews must run before its size doubles.
    view->layoutSubviews();
    EXPECT_EQ(CGSizeMake(2 * kWidth, 2 * kHeight), view->surfaceSize());
    EXPECT_EQ(view->surfaceSize(), director()->winSizeInPixels());
}

}  // namespace
}  // namespace nimbrel2d
