/*
 * Builds a controller's view on first use and runs modal presentation. Presenting wraps the
 * presented controller's view in a container that is turned upright and sized to the window, and
 * adds it in front of the window's subviews. When animated, the content slides up from below;
 * dismissing slides it back down and removes the view and container once it lands. The "will"
 * appearance calls come before each slide and the "did" calls in its completion. The presenter
 * holds the modal controller and its container; the presented one keeps only a plain parent_
 * pointer, so a dismiss sent to it reaches its presenter.
 */
#include "platform/ui/ViewController.h"

#include "platform/app/Device.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
// Black at 40% alpha, laid over the presenter behind a form sheet.
constexpr Color kDimming{0, 0, 0, 0.4f};

/// Moves `view` to `center`, in an animation when asked; `then` runs once it is there.
void slide(View* view, CGPoint center, bool animated, const char* name, std::function<void()> then) {
    // Without animation `then` runs before slide returns, so the "did" calls come synchronously.
    if (!animated) {
        view->setCenter(center);
        then();
        return;
    }
    Animator& animator = Animator::shared();
    animator.begin(name, nullptr);
    animator.setDuration(ViewController::kModalTransitionDuration);
    // The completion ignores the finished flag, so `then` runs however the animation stops.
    animator.setDidStop([then = std::move(then)](const std::string&, bool, void*) { then(); });
    view->setCenter(center);
    animator.commit();
}

// One container height lower: a center of (512, 384) in a container 768 high becomes (512, 1152),
// below the container's bottom edge for content no taller than the container.
CGPoint below(const View& container, CGPoint center) {
    return CGPointMake(center.x, center.y + container.bounds().size.height);
}
}  // namespace

// Clearing the view drops its viewController_ pointer, so the view never refers to a destroyed
// controller.
ViewController::~ViewController() { setView(nullptr); }

View* ViewController::view() {
    if (!view_) {
        loadView();
        viewDidLoad();
    }
    return view_.get();
}

// Keeps the views' viewController_ back pointers in step: the old view loses it, the new one gets
// it.
void ViewController::setView(View* view) {
    if (view_ == view) return;
    if (view_) view_->viewController_ = nullptr;
    view_ = view;
    if (view_) view_->viewController_ = this;
}

// Swaps the landscape screen size into a portrait rectangle, the same size as a Window made by its
// default constructor.
void ViewController::loadView() {
    const CGSize landscape = Device::current().screenSize;
    setView(makeRef<View>(CGRectMake(0, 0, landscape.height, landscape.width)));
}

int ViewController::interfaceOrientation() {
    Window* window = view_ ? view_->window() : nullptr;
    return window ? window->interfaceOrientation() : Device::orientation();
}

void ViewController::presentModalViewController(ViewController* controller, bool animated) {
    PF_ASSERT(controller && !modal_, "a controller presents one modal controller at a time");
    Window* window = view()->window();
    if (!window) {
        logMessage("ViewController: a modal controller needs a presenting view in a window");
        return;
    }
    modal_ = controller;
    controller->parent_ = this;
    modalContainer_ = makeRef<View>();
    // The transform is set before the frame so setFrame swaps width and height through the quarter
    // turn: a 768 x 1024 window gives the container bounds of 1024 x 768.
    modalContainer_->setTransform(window->uprightTransform());
    modalContainer_->setFrame(window->bounds());
    const CGRect area = modalContainer_->bounds();
    const bool fullScreen = controller->modalPresentationStyle_ == ModalPresentationStyle::FullScreen;
    View* content = controller->view();
    if (fullScreen) {
        content->setFrame(area);
    } else {
        modalContainer_->setBackgroundColor(kDimming);
        // Centres the sheet in the container: in 1024 x 768 bounds a 540 x 620 sheet gets the
        // origin (242, 74).
        content->setFrame(CGRectMake((area.size.width - kFormSheetSize.width) / 2,
                                     (area.size.height - kFormSheetSize.height) / 2, kFormSheetSize.width,
                                     kFormSheetSize.height));
    }
    // The resting center is taken before the content is moved below, so the slide knows where to
    // return.
    const CGPoint center = content->center();
    if (animated) content->setCenter(below(*modalContainer_, center));
    modalContainer_->addSubview(content);
    window->addSubview(modalContainer_);

    // Only a full-screen modal hides the presenter; a form sheet leaves the presenter's appearance
    // calls alone.
    if (fullScreen) viewWillDisappear(animated);
    controller->viewWillAppear(animated);
    // The refs keep both controllers alive until the slide's completion has run.
    Ref<ViewController> self(this), shown(controller);
    slide(content, center, animated, "presentModalViewController", [self, shown, fullScreen, animated] {
        shown->viewDidAppear(animated);
        if (fullScreen) self->viewDidDisappear(animated);
    });
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    if (!modal_) {
        if (parent_) parent_->dismissModalViewControllerAnimated(animated);
        return;
    }
    // The fields are cleared before the slide, so modalViewController() is null at once and
    // another dismiss goes on to parent_; the local refs keep the controller and container alive
    // until they are removed.
    const Ref<ViewController> self(this), shown(modal_);
    const Ref<View> container = modalContainer_;
    modal_ = nullptr;
    modalContainer_ = nullptr;
    shown->parent_ = nullptr;
    const bool fullScreen = shown->modalPresentationStyle_ == ModalPresentationStyle::FullScreen;
    shown->viewWillDisappear(animated);
    if (fullScreen) viewWillAppear(animated);
    View* content = shown->view();
    slide(content, below(*container, content->center()), animated, "dismissModalViewController",
          [self, shown, container, fullScreen, animated] {
              shown->view()->removeFromSuperview();
              container->removeFromSuperview();
              shown->viewDidDisappear(animated);
              if (fullScreen) self->viewDidAppear(animated);
          });
}

Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

}  // namespace platform::ui
