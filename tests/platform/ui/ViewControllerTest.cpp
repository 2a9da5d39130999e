/*
 * Tests modal presentation of view controllers and the application's opening of links. The fixture
 * puts a logging host controller's view into a key, visible window and drives the main run loop
 * from a manual clock. Each modal test presents a sheet, checks the appearance calls logged so
 * far, then runs the loop past the transition and checks the rest. The link tests swap either the
 * shared application's opener or the desktop environment, then read the captured log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace platform::ui {
namespace {

/// Logs its appearance calls as "<name> will appear" and so on.
class LoggingController : public ViewController {
public:
    // The log is held by reference and shared by host and sheet, so the vector must outlive every
    // controller that writes to it.
    LoggingController(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void viewWillAppear(bool) override { log_.push_back(name_ + " will appear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " did appear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " will disappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " did disappear"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class ViewControllerTest : public testing::Test {
protected:
    // The manual clock is installed before anything runs, so runFor in the tests times the
    // transitions by it; the host's view is placed in a shown window so presentations happen over
    // it.
    ViewControllerTest() {
        RunLoop::main().setClock(clock_);
        window_->makeKeyAndVisible();
        window_->addSubview(host_->view());
    }
    // Clears the clock so the main run loop does not keep this fixture's clock after the test.
    ~ViewControllerTest() override { RunLoop::main().setClock(nullptr); }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(10);
    Ref<Window> window_ = makeRef<Window>();
    std::vector<std::string> log_;
    // Declared after log_, which it binds by reference; members are built in declaration order, so
    // moving this above log_ would bind to a vector not yet constructed.
    Ref<LoggingController> host_ = makeRef<LoggingController>(log_, "host");
};

TEST_F(ViewControllerTest, AppearanceCallsComeInOrderAroundTheAnimations) {
    const struct {
        ModalPresentationStyle style;
        // Each list is the full log once the animation ends; a FormSheet leaves the host on
        // screen, so the host gets no calls.
        std::vector<std::string> presented, dismissed;
    } cases[] = {
        {ModalPresentationStyle::FullScreen,
         {"host will disappear", "sheet will appear", "sheet did appear", "host did disappear"},
         {"sheet will disappear", "host will appear", "sheet did disappear", "host did appear"}},
        {ModalPresentationStyle::FormSheet,
         {"sheet will appear", "sheet did appear"},
         {"sheet will disappear", "sheet did disappear"}},
    };
    for (const auto& c : cases) {
        auto sheet = makeRef<LoggingController>(log_, "sheet");
        sheet->setModalPresentationStyle(c.style);
        log_.clear();
        host_->presentModalViewController(sheet, true);
        EXPECT_EQ(sheet.get(), host_->modalViewController());
        EXPECT_EQ(host_.get(), sheet->parentViewController());
        // Only the first half of each list is logged before the animation: 4 FullScreen entries
        // leave the first 2 (host will disappear, sheet will appear), and 2 FormSheet entries
        // leave the first 1.
        EXPECT_EQ(std::vector<std::string>(c.presented.begin(), c.presented.end() - c.presented.size() / 2),
                  log_)
            << "the rest waits for the animation";
        // Runs the loop just past the transition so its end and the did-calls take place.
        RunLoop::main().runFor(ViewController::kModalTransitionDuration + 0.05);
        EXPECT_EQ(c.presented, log_);

        log_.clear();
        // The sheet dismisses itself here, while the second test asks the host; either way the
        // host's modal controller is cleared at once and the view stays until the animation ends.
        sheet->dismissModalViewControllerAnimated(true);
        EXPECT_EQ(nullptr, host_->modalViewController());
        EXPECT_TRUE(sheet->view()->window()) << "still shown while it slides away";
        RunLoop::main().runFor(ViewController::kModalTransitionDuration + 0.05);
        EXPECT_EQ(c.dismissed, log_);
        EXPECT_EQ(nullptr, sheet->view()->window());
    }
}

TEST_F(ViewControllerTest, AModalViewStandsUprightOverTheWindow) {
    const struct {
        ModalPresentationStyle style;
        int orientation;
        CGRect inWindow;
    } cases[] = {
        // The whole window, its landscape bounds turned.
        {ModalPresentationStyle::FullScreen, 3, CGRectMake(0, 0, 768, 1024)},
        // A sheet at landscape (242, 74, 540, 620): window (768 - y, x) in 3, (y, 1024 - x) in 4.
        {ModalPresentationStyle::FormSheet, 3, CGRectMake(74, 242, 620, 540)},
        {ModalPresentationStyle::FormSheet, 4, CGRectMake(74, 242, 620, 540)},
    };
    for (const auto& c : cases) {
        // Set before presenting; the sheet takes this orientation, as checked below.
        window_->setInterfaceOrientation(c.orientation);
        auto sheet = makeRef<LoggingController>(log_, "sheet");
        sheet->setModalPresentationStyle(c.style);
        host_->presentModalViewController(sheet, false);
        View* view = sheet->view();
        // The rect in window coordinates. The form sheet is centred in landscape 1024 by 768
        // ((1024 - 540) / 2 = 242, (768 - 620) / 2 = 74), so both turns map it to the same window
        // rect (74, 242, 620, 540).
        const CGRect shown = view->convertRectToView(view->bounds(), nullptr);
        EXPECT_NEAR(c.inWindow.origin.x, shown.origin.x, 0.01f);
        EXPECT_NEAR(c.inWindow.origin.y, shown.origin.y, 0.01f);
        EXPECT_NEAR(c.inWindow.size.width, shown.size.width, 0.01f);
        EXPECT_NEAR(c.inWindow.size.height, shown.size.height, 0.01f);
        EXPECT_EQ(c.orientation, sheet->interfaceOrientation());
        EXPECT_ASSERTION(host_->presentModalViewController(sheet, false),
                         "a controller presents one modal controller at a time");
        // Without animation the view leaves the window at once, so the next case starts clean.
        host_->dismissModalViewControllerAnimated(false);
        EXPECT_EQ(nullptr, view->window());
    }
}

TEST(OpenURL, WebAddressesGoToTheOpenerAndOtherSchemesAreRefused) {
    std::vector<std::string> opened;
    Application& application = Application::sharedApplication();
    // setURLOpener returns the opener it replaces, which is put back at the end; EXPECT failures
    // do not stop the test, so that line still runs.
    auto previous = application.setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    testsupport::LogCapture log;
    EXPECT_TRUE(application.openURL("https://example.org/a?b=1"));
    // The scheme matches regardless of case, and the opener receives each address exactly as
    // given.
    EXPECT_TRUE(application.openURL("HTTP://example.org/"));
    EXPECT_FALSE(application.openURL("itms://store/app"));
    EXPECT_FALSE(application.openURL("file:///etc/passwd"));
    EXPECT_FALSE(application.openURL("no scheme"));
    EXPECT_EQ((std::vector<std::string>{"https://example.org/a?b=1", "HTTP://example.org/"}), opened);
    // Three lines, as many as the refused addresses.
    EXPECT_EQ(3u, log.lines().size());
    application.setURLOpener(previous);
}

// Without a desktop handler for web addresses (no applications known, no session bus), the link
// is refused and a warning names the address's scheme and host, never its path or query.
TEST(OpenURL, WithoutAHandlerTheDesktopOpenerWarnsWithTheSchemeAndHost) {
    // Every data and config search path points at an empty folder and the session bus at a path
    // that does not exist, and both display variables are given nullptr.
    testsupport::TempFolder nowhere;
    testsupport::ScopedEnvironment data("XDG_DATA_DIRS", nowhere.path().c_str());
    testsupport::ScopedEnvironment home("XDG_DATA_HOME", nowhere.path().c_str());
    testsupport::ScopedEnvironment config("XDG_CONFIG_HOME", nowhere.path().c_str());
    testsupport::ScopedEnvironment configs("XDG_CONFIG_DIRS", nowhere.path().c_str());
    testsupport::ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    testsupport::ScopedEnvironment display("DISPLAY", nullptr);
    testsupport::ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    testsupport::LogCapture log;
    EXPECT_FALSE(Application::sharedApplication().openURL("https://example.test/private/page?token=s3cret"));
    // ASSERT stops the test if the count differs, so the indexing below never reads past the end.
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].find("warning"));
    EXPECT_NE(std::string::npos, log.lines()[0].find("https://example.test")) << log.lines()[0];
    EXPECT_EQ(std::string::npos, log.lines()[0].find("private")) << log.lines()[0];
    EXPECT_EQ(std::string::npos, log.lines()[0].find("s3cret")) << log.lines()[0];
}

}  // namespace
}  // namespace platform::ui
