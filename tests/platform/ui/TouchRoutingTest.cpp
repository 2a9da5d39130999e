/*
 * Sends SDL finger, mouse and key events through the game window and the Overlay to toolkit views,
 * gesture recognizers and the first responder. The fixture makes a 1024 × 768 game window whose
 * root GameView counts the touches no toolkit view took, and a toolkit Window holding one
 * RecordingView. The toolkit window stands a quarter turn to the screen, so the tests check both
 * which target gets each phase and the point after that turn. The keyboard tests watch the
 * keyboard notifications and the run-loop switch of SDL text input.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Event.h"
#include "platform/app/View.h"
#include "platform/app/Window.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Event.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"
#include "tests/support/SystemEvents.h"

namespace platform::ui {
namespace {

struct Delivery {
    TouchPhase phase;
    CGPoint location;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of deliveries.
    bool operator==(const Delivery&) const = default;
};

// Prints the phase number, then @ and the point, so gtest can show which deliveries differ.
std::ostream& operator<<(std::ostream& out, const Delivery& d) {
    return out << int(d.phase) << "@" << NSStringFromCGPoint(d.location);
}

/// A toolkit view that keeps what reaches it, located in its own space.
class RecordingView : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet& t, Event*) override { record(TouchPhase::Began, t); }
    void touchesMoved(const TouchSet& t, Event*) override { record(TouchPhase::Moved, t); }
    void touchesEnded(const TouchSet& t, Event*) override { record(TouchPhase::Ended, t); }
    void touchesCancelled(const TouchSet& t, Event*) override { record(TouchPhase::Cancelled, t); }
    std::vector<Delivery> deliveries;

private:
    void record(TouchPhase phase, const TouchSet& touches) {
        for (const Ref<Touch>& touch : touches) {
            // A touch stays bound to the view it began in, even after it moves outside.
            EXPECT_EQ(this, touch->view());
            // Gives the point in the view's own space, with the frame origin (10, 20) taken off.
            deliveries.push_back({phase, touch->locationInView(this)});
        }
    }
};

/// The game's root view: counts the touches that reach it.
class GameView : public platform::View {
public:
    void touchesBegan(const platform::TouchSet& t, platform::Event*) override { began += int(t.count()); }
    void touchesEnded(const platform::TouchSet& t, platform::Event*) override { ended += int(t.count()); }
    int began = 0, ended = 0;
};

/// A game window of the screen's size with the toolkit over it; input comes as system events.
class TouchRoutingTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = platform::Window::windowWithFrame(CGRectMake(0, 0, 1024, 768));
        ASSERT_TRUE(host_);
        game_ = Ref<GameView>::adopt(new GameView);
        game_->initWithFrame(CGRectZero);
        host_->setRootView(game_);
        ui_->makeKeyAndVisible();
        // Made after both windows exist; TearDown destroys it first.
        overlay_ = std::make_unique<Overlay>(host_, ui_);
        // Window (10..110, 20..70) is on the screen at x 20..70, y 658..758.
        view_ = makeRef<RecordingView>(CGRectMake(10, 20, 100, 50));
        ui_->addSubview(view_);
        Application::sharedApplication().pumpEvents();
    }
    void TearDown() override {
        overlay_.reset();
        view_->deliveries.clear();
    }

    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        // Divides screen points by 1024 and 768 into the 0..1 range that SDL finger events carry,
        // then handles the event at once.
        testsupport::pushFinger(host_->windowID(), type, 1, id, x / 1024, y / 768);
        Application::sharedApplication().pumpEvents();
    }

    Ref<platform::Window> host_;
    Ref<GameView> game_;
    Ref<Window> ui_ = makeRef<Window>();
    std::unique_ptr<Overlay> overlay_;
    Ref<RecordingView> view_;
};

TEST_F(TouchRoutingTest, AFingerOnAViewStaysWithItWhereverItMoves) {
    // By the fixture's layout a screen point (x, y) is window point (768 − y, x), so (45, 700) is
    // inside the view.
    finger(SDL_FINGERDOWN, 7, 45, 700);
    finger(SDL_FINGERMOTION, 7, 500, 300);
    finger(SDL_FINGERUP, 7, 500, 300);
    // Screen (45, 700) is window (68, 45), the view's (58, 25); screen (500, 300) is window (468, 500).
    EXPECT_EQ(
        (std::vector<Delivery>{
            {TouchPhase::Began, {58, 25}}, {TouchPhase::Moved, {458, 480}}, {TouchPhase::Ended, {458, 480}}}),
        view_->deliveries);
    // The game gets no begin, even though the finger ended far outside the view.
    EXPECT_EQ(0, game_->began);
}

TEST_F(TouchRoutingTest, AScaledGameWindowHandsTheToolkitItsOwnPoints) {
    // Twice as wide as the screen: the screen shows at its own scale between bars of 512.
    host_->makeResizable();
    // With the window 2048 wide, the 1024-point screen sits between two 512-point bars, so x = 512
    // + 45 over 2048 is the same screen point as before.
    host_->setSize(CGSizeMake(2048, 768));
    testsupport::pushFinger(host_->windowID(), SDL_FINGERDOWN, 1, 7, (512 + 45) / 2048.0f, 700 / 768.0f);
    testsupport::pushFinger(host_->windowID(), SDL_FINGERUP, 1, 7, (512 + 45) / 2048.0f, 700 / 768.0f);
    Application::sharedApplication().pumpEvents();
    // Gives the same view point as the unscaled test, since the bars and the scale are taken off
    // before routing.
    EXPECT_EQ((std::vector<Delivery>{{TouchPhase::Began, {58, 25}}, {TouchPhase::Ended, {58, 25}}}),
              view_->deliveries);
    EXPECT_EQ(0, game_->began);
}

TEST_F(TouchRoutingTest, TouchesMissingEveryViewGoToTheGame) {
    // (500, 300) is window point (468, 500), outside the view. Moving onto the view later does not
    // hand the touch to it.
    finger(SDL_FINGERDOWN, 1, 500, 300);
    finger(SDL_FINGERMOTION, 1, 45, 700);
    finger(SDL_FINGERUP, 1, 45, 700);
    // A mouse press also reaches the game as a touch, which makes two begins and two ends.
    testsupport::pushMouseButton(host_->windowID(), SDL_MOUSEBUTTONDOWN, 600, 100);
    testsupport::pushMouseButton(host_->windowID(), SDL_MOUSEBUTTONUP, 600, 100);
    Application::sharedApplication().pumpEvents();
    EXPECT_EQ(2, game_->began);
    EXPECT_EQ(2, game_->ended);
    EXPECT_TRUE(view_->deliveries.empty());

    view_->setHidden(true);
    finger(SDL_FINGERDOWN, 2, 45, 700);
    // The same point the view took in the first test.
    EXPECT_EQ(3, game_->began) << "a hidden view takes nothing";
}

/// Takes typed text while it is the first responder.
class TypingView : public View, public KeyInput {
public:
    bool canBecomeFirstResponder() const override { return true; }
    bool canResignFirstResponder() const override { return resignable; }
    bool hasText() const override { return !text.empty(); }
    void insertText(const std::string& typed) override { text += typed; }
    // pop_back removes one byte. In the test it only removes the one-byte "!".
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
    std::string text;
    bool resignable = true;
};

TEST_F(TouchRoutingTest, TheFirstResponderTakesTypedTextAndTheKeyboardIsAnnounced) {
    std::vector<std::string> announced;
    std::string endFrame;
    NotificationCenter::defaultCenter().addObserver(this, std::nullopt, nullptr, [&](const Notification& n) {
        // rfind at position 0 matches only names that start with the prefix.
        if (n.name.rfind("UIKeyboard", 0) != 0) return;
        announced.push_back(n.name);
        endFrame = n.userInfo.asDictionary()[Keyboard::kFrameEndKey].asString();
    });
    auto field = makeRef<TypingView>();
    // A view outside any window cannot become first responder.
    EXPECT_FALSE(field->becomeFirstResponder()) << "outside a window";
    ui_->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(field.get(), ui_->firstResponder());
    EXPECT_EQ((std::vector<std::string>{Keyboard::kWillShowNotification, Keyboard::kDidShowNotification}),
              announced);
    // In the {{x, y}, {w, h}} form: the keyboard's end frame lies at y 1024, 768 wide and 0 high.
    EXPECT_EQ("{{0, 1024}, {768, 0}}", endFrame);

    // Text input turns on during the next run-loop pass, not inside becomeFirstResponder.
    RunLoop::main().runOnce();
    EXPECT_TRUE(SDL_IsTextInputActive());
    testsupport::pushTextInput(host_->windowID(), "h\xC3\xA9");
    testsupport::pushTextInput(host_->windowID(), "!");
    testsupport::pushKeyDown(host_->windowID(), SDLK_BACKSPACE);
    testsupport::pushKeyDown(host_->windowID(), SDLK_RETURN);
    Application::sharedApplication().pumpEvents();
    // The backspace removes the "!" and return arrives as a newline, so é stays whole.
    EXPECT_EQ("h\xC3\xA9\n", field->text);

    field->removeFromSuperview();
    EXPECT_EQ(nullptr, ui_->firstResponder()) << "leaving the window resigns";
    EXPECT_EQ(Keyboard::kDidHideNotification, announced.back());
    RunLoop::main().runOnce();
    EXPECT_FALSE(SDL_IsTextInputActive());
    // The observer captures locals by reference. Removing it before they go out of scope keeps
    // later notifications from reaching them.
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(TouchRoutingTest, AFirstResponderThatWillNotResignKeepsItsPlace) {
    auto first = makeRef<TypingView>(), second = makeRef<TypingView>();
    ui_->addSubview(first);
    ui_->addSubview(second);
    ASSERT_TRUE(first->becomeFirstResponder());
    first->resignable = false;
    // While canResignFirstResponder is false, both switching to another view and an explicit
    // resign are refused.
    EXPECT_FALSE(second->becomeFirstResponder());
    EXPECT_FALSE(first->resignFirstResponder());
    EXPECT_TRUE(first->isFirstResponder());
    first->resignable = true;
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
}

/// Recognises a drag of more than 10 points.
class DragRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    void touchesBegan(const TouchSet& touches, Event*) override {
        start_ = touches.anyObject()->locationInView(nullptr);
        ++seen;
    }
    void touchesMoved(const TouchSet& touches, Event*) override {
        ++seen;
        const CGPoint at = touches.anyObject()->locationInView(nullptr);
        // Uses the Manhattan distance from the start, so a move of more than 10 points along
        // either axis is enough.
        if (std::abs(at.x - start_.x) + std::abs(at.y - start_.y) > 10) setState(State::Recognized);
    }
    void touchesEnded(const TouchSet&, Event*) override { ++seen; }
    int seen = 0;

private:
    CGPoint start_;
};

TEST_F(TouchRoutingTest, ARecognizedGestureCancelsTheViewsTouches) {
    int recognised = 0;
    auto drag = makeRef<DragRecognizer>([&](GestureRecognizer&) { ++recognised; });
    ui_->addGestureRecognizer(drag);
    finger(SDL_FINGERDOWN, 3, 45, 700);
    // Screen y 700 to 695 moves window x by 5, under the threshold, so the view gets Moved. At 660
    // the move is 40 and the recognizer fires.
    finger(SDL_FINGERMOTION, 3, 45, 695);
    finger(SDL_FINGERMOTION, 3, 45, 660);
    finger(SDL_FINGERMOTION, 3, 45, 600);
    finger(SDL_FINGERUP, 3, 45, 600);
    ASSERT_EQ(3u, view_->deliveries.size());
    EXPECT_EQ(TouchPhase::Began, view_->deliveries[0].phase);
    EXPECT_EQ(TouchPhase::Moved, view_->deliveries[1].phase);
    // On recognition the view's touch is cancelled rather than ended.
    EXPECT_EQ(TouchPhase::Cancelled, view_->deliveries[2].phase);
    EXPECT_EQ(1, recognised);
    // The begin plus two moves; the later move and the up never reach the recognizer.
    EXPECT_EQ(3, drag->seen) << "nothing after it recognised";
    EXPECT_EQ(GestureRecognizer::State::Possible, drag->state()) << "ready for the next gesture";
}

/// Holds the beginning of touches back from the views for a long while, and gives up at the
/// first move.
class HesitantRecognizer : public GestureRecognizer {
public:
    // Has no action. The delay holds the view's Began back until the recognizer decides.
    HesitantRecognizer() : GestureRecognizer(nullptr) { setTouchesBeganDelay(10); }
    void touchesMoved(const TouchSet&, Event*) override { setState(State::Failed); }
};

TEST_F(TouchRoutingTest, AHeldBackBeginningReachesTheViewOnceTheRecognizerGivesUp) {
    ui_->addGestureRecognizer(makeRef<HesitantRecognizer>());
    finger(SDL_FINGERDOWN, 3, 45, 700);
    EXPECT_TRUE(view_->deliveries.empty()) << "held back";
    finger(SDL_FINGERMOTION, 3, 45, 690);
    finger(SDL_FINGERUP, 3, 45, 690);
    std::vector<TouchPhase> phases;
    for (const Delivery& delivery : view_->deliveries) phases.push_back(delivery.phase);
    // Once the recognizer fails at the first move, the held Began goes out first, then Moved and
    // Ended in order.
    EXPECT_EQ((std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}), phases);
}

}  // namespace
}  // namespace platform::ui
