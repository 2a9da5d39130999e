#pragma once

#include <string>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/Responder.h"

namespace platform::ui {

class View;

/// How a modal controller covers what presents it: all of the screen, or a sheet of 540 x 620
/// points in its middle over the rest dimmed.
enum class ModalPresentationStyle { FullScreen = 0, FormSheet = 2 };

/// Manages one view, made when first asked for. Touches its view does not handle come here before
/// they go on to the view's superview.
class ViewController : public Responder {
public:
    static constexpr CGSize kFormSheetSize{540, 620};
    static constexpr double kModalTransitionDuration = 0.3;

    ViewController() = default;

    /// The view, loaded (loadView, then viewDidLoad) on first use.
    View* view();
    bool isViewLoaded() const { return view_; }
    void setView(View* view);

    /// Makes the view; the default is an empty view of the window's size.
    virtual void loadView();
    virtual void viewDidLoad() {}

    // Told around the view's showing and hiding by a modal presentation.
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Rotation: asked and told by whoever turns the screens.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }
    virtual void willRotateToInterfaceOrientation(int /*orientation*/, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(int /*fromOrientation*/) {}
    /// The orientation the view shows in: its window's, else the device's.
    int interfaceOrientation();

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    CGSize contentSizeForViewInPopover() const { return contentSizeForViewInPopover_; }
    void setContentSizeForViewInPopover(CGSize size) { contentSizeForViewInPopover_ = size; }

    // Modal presentation, over everything in this controller's window, turned upright.
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
    /// Shows `controller` (its style decides how), rising from the bottom when animated; its
    /// appearance calls come before and after. What presents it disappears behind a full-screen one.
    void presentModalViewController(ViewController* controller, bool animated);
    /// Dismisses the controller this one presents, or, when it presents none, this one.
    void dismissModalViewControllerAnimated(bool animated);
    ViewController* modalViewController() const { return modal_.get(); }
    ViewController* parentViewController() const { return parent_; }

    Responder* nextResponder() const override;

protected:
    ~ViewController() override;

private:
    Ref<View> view_;
    std::string title_;
    CGSize contentSizeForViewInPopover_{320, 1100};
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    Ref<ViewController> modal_;
    Ref<View> modalContainer_;  // the turned view that holds the modal's view
    ViewController* parent_ = nullptr;
};

}  // namespace platform::ui
