/*
 * Roots a view tree and drives its display pass. The window is its own window_, starts hidden, and
 * its ScreenSurface starts fully dirty, so the first pass composes everything. displayIfNeeded
 * samples running animations, then runs pending layout, then pending drawing, then recomposes the
 * dirty region; snapshot runs that pass before reading the image. The window also tracks the first
 * responder and posts to the keyboard when text input turns on or off.
 */
#include "platform/ui/Window.h"

#include <numbers>

#include "platform/app/Device.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Keyboard.h"

namespace platform::ui {

namespace {
CGRect uprightScreen() {
    const CGSize landscape = Device::current().screenSize;
    return CGRectMake(0, 0, landscape.height, landscape.width);
}
}  // namespace

Window::Window() : Window(uprightScreen()) {}

Window::Window(CGRect frame) : View(frame), screen_(frame.size) {
    setHidden(true);
    moveToWindow(this);
    screen_.markAllDirty();
}

Window::~Window() {
    Application::sharedApplication().windowWillClose(this);
    for (const Ref<View>& subview : subviews()) subview->moveToWindow(nullptr);
}

CGAffineTransform Window::uprightTransform() const {
    const float quarter = std::numbers::pi_v<float> / 2;
    // Orientation 4 turns a quarter back; any other value, 3 included, a quarter forward.
    return CGAffineTransformMakeRotation(interfaceOrientation() == 4 ? -quarter : quarter);
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    Application::sharedApplication().makeKey(this);
}

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow() == this; }

void Window::displayIfNeeded() {
    // What animations show is sampled at display time.
    if (Animator::shared().isAnimating()) Animator::shared().update();
    if (layoutPending_) {
        layoutPending_ = false;
        layoutSubtreeIfNeeded();
    }
    if (displayPending_) {
        displayPending_ = false;
        displaySubtreeIfNeeded();
    }
    screen_.recompose(*this);
}

bool Window::cancelTopmost() {
    // Walks a copy of the subviews, so a view that removes itself while cancelling does not
    // disturb the loop.
    const std::vector<Ref<View>> shown = subviews();
    for (auto view = shown.rbegin(); view != shown.rend(); ++view)
        if (!(*view)->isHidden() && (*view)->cancelOperation()) return true;
    return false;
}

bool Window::wantsTextInput() const { return dynamic_cast<KeyInput*>(firstResponder_) != nullptr; }

void Window::setFirstResponder(View* view) {
    const bool wasTyping = wantsTextInput();
    firstResponder_ = view;
    const bool typing = wantsTextInput();
    // Posts only when the need for text input changes: focus moving between two text views posts
    // nothing.
    if (typing != wasTyping) Keyboard::post(typing, bounds().size);
}

Ref<platform::Image> Window::snapshot() {
    displayIfNeeded();
    return screen_.image();
}

}  // namespace platform::ui
