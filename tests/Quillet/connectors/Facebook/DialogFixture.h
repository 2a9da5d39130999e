/*
 * Test base for dialog tests. Its constructor installs a manual clock on the main run loop, pins
 * the calendar clock to kNow, replaces the application's URL opener with one that records into
 * `opened`, and shows the window. The destructor removes the window's subviews, runs what is
 * already due, and then restores each of those and the device settings.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ScopedBundlePath.h"
#include "tests/support/ScriptedWebView.h"

namespace testsupport {

/// A key window of the tablet's upright 768 x 1024 points, the bundle the build wrote, manual
/// clocks (the run loop's and the calendar's) and the browser hand-off recorded instead of run.
class DialogFixture : public ::testing::Test {
protected:
    static constexpr double kNow = 700000000;  // seconds since 2001

    DialogFixture() {
        platform::RunLoop::main().setClock(clock_);
        // setSource returns the previous source, which is kept so the destructor can put it back.
        previousCalendar_ = platform::CalendarClock::setSource([] { return kNow; });
        previousOpener_ =
            platform::ui::Application::sharedApplication().setURLOpener([this](const std::string& url) {
                opened.push_back(url);
                return true;
            });
        window_->makeKeyAndVisible();
    }
    ~DialogFixture() override {
        // Copies the subview list first, because each removal changes the window's list during
        // iteration.
        for (const auto& view : std::vector(window_->subviews())) view->removeFromSuperview();
        // Runs work that is already due, so removal callbacks finish while the manual clock is
        // still installed.
        platform::RunLoop::main().runFor(0);
        platform::RunLoop::main().setClock(nullptr);
        platform::CalendarClock::setSource(previousCalendar_);
        platform::ui::Application::sharedApplication().setURLOpener(previousOpener_);
        // Restores the orientation and device profile, which dialog tests may change.
        platform::Application::sharedApplication().setStatusBarOrientation(1, false);
        platform::Device::setCurrent(platform::DeviceProfile());
    }

    // Scripted pages.
    static ScriptedWebView::Page titled(std::string title) {
        ScriptedWebView::Page page;
        page.title = std::move(title);
        return page;
    }
    static ScriptedWebView::Page redirecting(std::string to) {
        ScriptedWebView::Page page;
        page.redirectTo = std::move(to);
        return page;
    }
    static ScriptedWebView::Page failing(platform::Error error) {
        ScriptedWebView::Page page;
        page.failure = std::move(error);
        return page;
    }

    /// Moves the clocks on by `seconds`, running what falls due (animations end).
    void run(double seconds) { platform::RunLoop::main().runFor(seconds); }

    std::vector<std::string> opened;
    ScopedBundlePath bundle_{testsupport::bundleFolder()};
    // Starts at 100. run() moves it on, so animations end only when a test advances the clock.
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>(100);
    platform::Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
    platform::Ref<ScriptedWebView> webView_ = platform::makeRef<ScriptedWebView>();

private:
    platform::CalendarClock::Source previousCalendar_;
    platform::ui::Application::URLOpener previousOpener_;
};

}  // namespace testsupport
