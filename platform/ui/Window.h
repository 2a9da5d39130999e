#pragma once

#include "platform/foundation/Ref.h"
#include "platform/ui/ScreenSurface.h"
#include "platform/ui/View.h"

namespace platform {
class Image;
}

namespace platform::ui {

/// The toolkit's window: the root of a view tree in portrait points (768 x 1024 on the tablet),
/// shown on the landscape screen turned by its interface orientation (see ScreenSurface). Hidden
/// until made key and visible.
///
/// Changes are gathered until the display pass (displayIfNeeded): it lays out what was marked,
/// lets marked views draw into their layers, then recomposes only the region that changed.
class Window : public View {
public:
    /// A window of the device's screen held upright.
    Window();
    explicit Window(CGRect frame);

    /// 3 or 4, the landscape orientations (3 at first).
    int interfaceOrientation() const { return screen_.orientation(); }
    void setInterfaceOrientation(int orientation) { screen_.setOrientation(orientation); }
    /// The transform that stands a landscape view upright in this window: a quarter turn for
    /// orientation 3, a quarter back for 4. Set before the frame (see View::setFrame).
    CGAffineTransform uprightTransform() const;

    /// Shows the window and makes it the key window of the toolkit's application.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    /// Whether a display pass has work: layout, drawing or a region to recompose.
    bool needsDisplayPass() const { return layoutPending_ || displayPending_ || screen_.isDirty(); }
    /// The display pass.
    void displayIfNeeded();
    const ScreenSurface& screen() const { return screen_; }
    ScreenSurface& screen() { return screen_; }
    /// The screen as it stands after a display pass (for checks by pixel).
    Ref<platform::Image> snapshot();

    /// The end of the responder chain.
    Responder* nextResponder() const override { return nullptr; }
    /// Asks the shown subviews, topmost first, to close what they show (Responder::cancelOperation)
    /// until one does; whether one did.
    bool cancelTopmost();

    /// The view that takes typed text, or nullptr.
    View* firstResponder() const { return firstResponder_; }
    /// Whether the first responder takes typed text (the system's text input should be on).
    bool wantsTextInput() const;

protected:
    ~Window() override;

private:
    friend class View;
    void markDirty(CGRect inWindow) { screen_.markDirty(inWindow); }
    /// Tells the keyboard's observers when typing starts or stops.
    void setFirstResponder(View* view);

    ScreenSurface screen_;
    bool layoutPending_ = true;
    bool displayPending_ = false;
    View* firstResponder_ = nullptr;  // in this window, so alive
};

}  // namespace platform::ui
