/*
 * Exercises the library's smaller dialog controllers on the DialogTest fixture's top window. They
 * are a redirect controller that follows a link's HTTP redirects on a loopback server and hands a
 * final http link to the application's URL opener, an input blocker that dims the screen and takes
 * every touch, an SMS screen that reports failure when it has no composer, a container that turns
 * with the device, and an image-picker underlay. OpenerRecord and walk together turn one redirect
 * walk into an ordered list of events, with the recording opener swapped in for the walk and
 * restored after it. Time moves only as the tests turn the run loop with run and runUntil.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "Quillet/ui/dialogs/CCBlockUIViewController.h"
#include "Quillet/ui/dialogs/CCImagePickerUnderlay.h"
#include "Quillet/ui/dialogs/CCRedirectViewController.h"
#include "Quillet/ui/dialogs/CCSMSViewController.h"
#include "Quillet/ui/dialogs/CCTestUIViewController.h"
#include "platform/app/Device.h"
#include "platform/app/View.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "tests/Quillet/ui/dialogs/DialogFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace dialogstest {
namespace {

using platform::Ref;
using quillet::CCBlockUIViewController;
using quillet::CCRedirectViewController;
using quillet::CCSMSViewController;
using quillet::CCTestUIViewController;
using testsupport::HttpReply;

/// Puts what the application would open on the record instead of the desktop.
class OpenerRecord {
public:
    // setURLOpener hands back the opener it replaces, which is kept in previous_; the new one
    // records each URL into events by reference and answers true, so events must outlive this
    // object.
    explicit OpenerRecord(std::vector<std::string>& events)
        : previous_(
              platform::ui::Application::sharedApplication().setURLOpener([&events](const std::string& url) {
                  events.push_back("open " + url);
                  return true;
              })) {}
    // Puts the replaced opener back, so no later test inherits the recording one.
    ~OpenerRecord() { platform::ui::Application::sharedApplication().setURLOpener(previous_); }

private:
    platform::ui::Application::URLOpener previous_;
};

// Adds a loopback HTTP server whose routes each test sets before walking links to it.
class AuxiliaryTest : public DialogTest {
protected:
    /// Walks `link` the way a host does (the overlay on the top window, let go of when told) and
    /// answers what happened, in order.
    std::vector<std::string> walk(const std::string& link) {
        // Declared before opener, so it is destroyed after the recording lambda that refers to it.
        std::vector<std::string> events;
        OpenerRecord opener(events);
        // The parsed link is dereferenced without a check, so every link passed in must parse.
        auto redirect = platform::makeRef<CCRedirectViewController>(*platform::net::URL::parse(link));
        // Records whether the overlay was still in a window when completion came, then drops the
        // only held reference, which is what ends the wait below.
        redirect->setRedirectDidComplete([&] {
            events.push_back(redirect->view()->superview() ? "complete over the window" : "complete");
            redirect = nullptr;
        });
        // Shown on the top window the way a host shows it.
        ui_->addSubview(redirect->view());
        // Turns the loop until the completion callback has cleared redirect, with 30 as the limit;
        // if completion never comes, redirect stays set and the checks below run anyway.
        platform::RunLoop::main().runUntil([&] { return !redirect; }, 30);
        // One more turn, so work queued by the release is done before the window is checked.
        run(0);
        EXPECT_TRUE(ui_->subviews().empty()) << "the overlay went with its controller";
        return events;
    }

    testsupport::LoopbackServer server_;
};

// Completion is recorded before any open, and only a walk that ends on an http page opens
// anything.
TEST_F(AuxiliaryTest, TheRedirectControllerOpensOnlyTheLastWebLinkAfterTellingItsHost) {
    server_.reply("/one", HttpReply::redirect(302, server_.url("/two")));
    server_.reply("/two", HttpReply::redirect(301, server_.url("/three?id=7")));
    server_.reply("/three", HttpReply::redirect(303, server_.url("/store")));
    server_.reply("/store", HttpReply::withStatus(200, "the store page"));
    server_.reply("/away", HttpReply::redirect(302, "itms://store.example/app/42"));
    server_.reply("/late", HttpReply::redirect(302, server_.url("/away")));
    struct Case {
        std::string link;
        std::vector<std::string> events;
    };
    // /one follows a 302, a 301 and a 303 to /store and opens it; /away and /late end on an itms
    // link and open nothing; the closed port fails to connect and also opens nothing, yet
    // completion still comes.
    const std::vector<Case> cases{
        {server_.url("/one"), {"complete over the window", "open " + server_.url("/store")}},
        {server_.url("/store"), {"complete over the window", "open " + server_.url("/store")}},
        {server_.url("/away"), {"complete over the window"}},
        {server_.url("/late"), {"complete over the window"}},
        {"http://127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()) + "/x",
         {"complete over the window"}},
    };
    for (const Case& c : cases) EXPECT_EQ(walk(c.link), c.events) << c.link;
    // Eight requests: /one, /two, /three and /store for the first case, /store for the second,
    // /away for the third, /late and /away for the fourth, and none for the closed port; the itms
    // target is never requested.
    EXPECT_EQ(server_.requests().size(), 8u) << "nothing asked of the other scheme";
}

// A redirect to a market link completes the walk, opens nothing and logs exactly one line naming
// the target.
TEST_F(AuxiliaryTest, TheRedirectControllerSaysWhyAnotherSchemeOpensNothing) {
    server_.reply("/away", HttpReply::redirect(302, "market://details?id=42"));
    testsupport::LogCapture log;
    EXPECT_EQ(walk(server_.url("/away")), std::vector<std::string>{"complete over the window"});
    EXPECT_EQ(
        log.lines(),
        std::vector<std::string>{
            "[CCRedirectViewController] a redirect leads to market://details?id=42; nothing is opened"});
}

/// The game's root view: counts the touches that reach it.
class GameView : public platform::View {
public:
    // Adds the size of each touch set, so a set with several touches counts each of them.
    void touchesBegan(const platform::TouchSet& touches, platform::Event*) override {
        began += int(touches.count());
    }
    int began = 0;
};

// One tap reaches the game first, showing the route works before the blocker is added.
TEST_F(AuxiliaryTest, TheInputBlockerSwallowsEveryTouchUntilItIsLetGoOf) {
    auto game = Ref<GameView>::adopt(new GameView);
    game->initWithFrame(platform::CGRectZero);
    host_->setRootView(game);
    tap({100, 100});
    EXPECT_EQ(game->began, 1);

    auto blocker = platform::makeRef<CCBlockUIViewController>();
    ui_->addSubview(blocker->view());
    // The blocker covers the whole 768 x 1024 window and animates its indicator as soon as its
    // view is added.
    EXPECT_EQ(blocker->view()->frame(), platform::CGRectMake(0, 0, 768, 1024));
    EXPECT_TRUE(blocker->activityIndicator()->isAnimating());
    // Taps near each corner and in the middle; none reaches the game.
    for (const platform::CGPoint at : {platform::CGPoint{100, 100}, {384, 512}, {760, 1000}, {5, 1020}})
        tap(at);
    EXPECT_EQ(game->began, 1) << "the dimmed screen takes them all";
    // Alpha 179 of 255 is the dimming layer over the game.
    EXPECT_EQ(shownAt({100, 100}), (testsupport::RGBA{0, 0, 0, 179}));

    // Dropping the only reference removes the blocker's view from the window.
    blocker = nullptr;
    EXPECT_TRUE(ui_->subviews().empty());
    tap({384, 512});
    EXPECT_EQ(game->began, 2) << "the game has its touches back";
    // With the blocker gone, the same pixel shows nothing.
    EXPECT_EQ(shownAt({100, 100}), (testsupport::RGBA{0, 0, 0, 0}));
}

class SMSRecord : public quillet::CCSMSDelegate {
public:
    // Records each result in order, so a duplicate report would show as a second entry.
    void SMSCompletedWithResult(int result) override { results.push_back(result); }
    std::vector<int> results;
};

// Building the controller adds a container view to the window at once, with the SMS view inside
// it; the failure result and its log line come only on the next loop turn.
TEST_F(AuxiliaryTest, WithoutAComposerTheMessageScreenReportsFailureOnTheNextTurn) {
    SMSRecord delegate;
    testsupport::LogCapture log;
    auto sms =
        platform::makeRef<CCSMSViewController>(&delegate, "Join me", std::vector<std::string>{"5550100"});
    ASSERT_EQ(ui_->subviews().size(), 1u);
    EXPECT_EQ(ui_->subviews().front().get(), sms->testViewController()->view());
    EXPECT_EQ(sms->view()->superview(), sms->testViewController()->view());
    EXPECT_TRUE(delegate.results.empty()) << "not before the loop turns";
    run(0);
    // Exactly one result, 2, after one turn.
    EXPECT_EQ(delegate.results, std::vector<int>{2});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Quillet Error: Failed to create SMS view controller"});
    // Dropping the controller takes the container off the window.
    sms = nullptr;
    EXPECT_TRUE(ui_->subviews().empty()) << "the container went with it";
}

// containerTransform gives no rotation when the orientations match or one lies outside 1 to 4, a
// half turn between 1 and 2 or 3 and 4, and a quarter turn for the other pairs, its sign set by
// the pair; turnDuration is 0.6 for a half turn and 0.3 for a quarter.
TEST(CCTestUIViewControllerTurns, RotationsByInitialAndCurrentOrientation) {
    constexpr float pi = std::numbers::pi_v<float>;
    struct Case {
        int initial, current;
        float angle;
    };
    const std::vector<Case> cases{
        {1, 1, 0},      {1, 2, pi}, {2, 3, pi / 2}, {1, 4, -pi / 2}, {3, 1, -pi / 2},
        {3, 2, pi / 2}, {3, 3, 0},  {3, 4, pi},     {4, 1, pi / 2},  {4, 2, -pi / 2},
        {4, 3, pi},     {4, 4, 0},  {5, 3, 0},      {3, 6, 0},
    };
    for (const Case& c : cases) {
        const platform::CGAffineTransform turn =
            CCTestUIViewController::containerTransform(c.initial, c.current);
        const platform::CGAffineTransform expected = platform::CGAffineTransformMakeRotation(c.angle);
        // Only a and b, the angle's cosine and sine, are compared; they fix the rotation, and
        // translation is not checked.
        EXPECT_NEAR(turn.a, expected.a, 1e-6) << c.initial << " to " << c.current;
        EXPECT_NEAR(turn.b, expected.b, 1e-6) << c.initial << " to " << c.current;
    }
    EXPECT_DOUBLE_EQ(CCTestUIViewController::turnDuration(1, 2), 0.6);
    EXPECT_DOUBLE_EQ(CCTestUIViewController::turnDuration(3, 4), 0.6);
    EXPECT_DOUBLE_EQ(CCTestUIViewController::turnDuration(1, 3), 0.3);
    EXPECT_DOUBLE_EQ(CCTestUIViewController::turnDuration(4, 2), 0.3);
}

// The container takes orientation 3 from the device when built, then follows the device to 1.
TEST_F(AuxiliaryTest, TheMessageContainerTurnsWithTheDevice) {
    platform::Device::setOrientation(3);
    auto container = platform::makeRef<CCTestUIViewController>();
    EXPECT_EQ(container->initialOrientation(), 3);
    platform::Device::setOrientation(1);
    EXPECT_EQ(container->currentOrientation(), 1);
    // 0.35 is past the 0.3 quarter-turn duration, so the turn has finished: b of -1 is a sine of
    // -1, the -pi/2 that the table gives for 3 to 1.
    run(0.35);
    EXPECT_NEAR(container->view()->transform().b, -1, 1e-6) << "a quarter turn back";
    EXPECT_EQ(container->view()->center(), platform::CGPointMake(160, 240));
    // Device orientation is global, so it is set back to the fixture's 3 for the tests after this
    // one.
    platform::Device::setOrientation(3);
}

// The underlay presents an editable picker as its modal controller; within one second the picker
// cancels and tells the delegate once.
TEST_F(AuxiliaryTest, ThePickerUnderlayShowsThePickerAndLeavesWithItsController) {
    class Cancelled : public platform::ui::ImagePickerControllerDelegate {
    public:
        void imagePickerControllerDidCancel(platform::ui::ImagePickerController&) override { ++count; }
        int count = 0;
    } delegate;
    auto underlay = platform::makeRef<quillet::CCImagePickerUnderlay>();
    underlay->view()->setFrame(platform::CGRectMake(0, 0, 320, 480));
    ui_->addSubview(underlay->view());
    underlay->initiateImagePickerWithType(platform::ui::ImagePickerSourceType::PhotoLibrary, &delegate);
    ASSERT_TRUE(underlay->modalViewController());
    auto* picker = dynamic_cast<platform::ui::ImagePickerController*>(underlay->modalViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->allowsEditing());
    run(1);
    EXPECT_EQ(delegate.count, 1) << "nothing to pick from here";
    // The picker is dismissed before the underlay is released, after which its view leaves the
    // window.
    underlay->dismissModalViewControllerAnimated(false);
    underlay = nullptr;
    EXPECT_TRUE(ui_->subviews().empty());
}

// implementTransformRight leaves the view untouched, while each implementTransformLeft adds a
// quarter turn about the fixed centre 160, 240.
TEST_F(AuxiliaryTest, ThePickerUnderlayTurnsOnlyToTheLeft) {
    auto underlay = platform::makeRef<quillet::CCImagePickerUnderlay>();
    underlay->view()->setFrame(platform::CGRectMake(0, 0, 320, 480));
    ui_->addSubview(underlay->view());
    underlay->implementTransformRight();
    EXPECT_TRUE(platform::CGAffineTransformIsIdentity(underlay->view()->transform()));
    EXPECT_EQ(underlay->view()->frame(), platform::CGRectMake(0, 0, 320, 480));

    underlay->implementTransformLeft();
    const platform::CGAffineTransform turned = underlay->view()->transform();
    EXPECT_NEAR(turned.a, 0, 1e-6);
    EXPECT_NEAR(turned.b, -1, 1e-6) << "a quarter turn to the left";
    EXPECT_EQ(underlay->view()->center(), platform::CGPointMake(160, 240));
    // After one quarter turn the bounds swap from 320 x 480 to 480 x 320.
    EXPECT_NEAR(underlay->view()->bounds().size.width, 480, 1e-3) << "the window's long side across";
    EXPECT_NEAR(underlay->view()->bounds().size.height, 320, 1e-3);

    underlay->implementTransformLeft();
    // a of -1 is a half turn, and the bounds are back to 320 wide.
    EXPECT_NEAR(underlay->view()->transform().a, -1, 1e-6) << "each call turns it further";
    EXPECT_NEAR(underlay->view()->bounds().size.width, 320, 1e-3);
    EXPECT_EQ(underlay->view()->center(), platform::CGPointMake(160, 240));
}

}  // namespace
}  // namespace dialogstest
