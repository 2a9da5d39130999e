/*
 * Puts an invisible 1 x 1 placeholder, turned to the session's orientation, on the parent at once.
 * After kDelay seconds it removes the placeholder and opens the real popup, with this controller
 * as its observer. When that popup finishes, the controller passes itself, not the popup, to its
 * own observer.
 */
#include "Quillet/ui/dialogs/CCWorkaroundController.h"

#include "platform/foundation/RunLoop.h"

namespace quillet {

using platform::Ref;

Ref<CCWorkaroundController> CCWorkaroundController::controllerWithParentView(platform::ui::View* parent,
                                                                             CCUIDescription* description,
                                                                             CCModalPopupObserver* observer) {
    // A popup that could never open would never finish either.
    if (!description || !description->dataAvailable() || !parent) return nullptr;
    return Ref<CCWorkaroundController>::adopt(new CCWorkaroundController(parent, description, observer));
}

CCWorkaroundController::CCWorkaroundController(platform::ui::View* parent, CCUIDescription* description,
                                               CCModalPopupObserver* observer)
    : parentView_(parent), popupUiDescription_(description), observer_(observer) {
    placeholder_ = platform::makeRef<platform::ui::View>(platform::CGRectMake(10, 10, 1, 1));
    placeholder_->setAlpha(0);
    placeholder_->setUserInteractionEnabled(false);
    placeholder_->setTransform(screen::orientationTransform());
    placeholder_->setNeedsDisplay();
    parent->addSubview(placeholder_);
    // The timer fires once, since repeat is false. The lifeline guard keeps it from opening a
    // popup for a controller that is already destroyed, and the destructor invalidates it as well.
    timer_ = platform::RunLoop::main().scheduleTimer(
        kDelay, false, lifeline_.guard([this](platform::Timer&) { openPopup(); }));
}

CCWorkaroundController::~CCWorkaroundController() {
    if (timer_) timer_->invalidate();
    // If openPopup already took the placeholder off, this call does nothing, because
    // removeFromSuperview checks for a superview first.
    screen::removeFromSuperview(placeholder_.get());
}

void CCWorkaroundController::openPopup() {
    screen::removeFromSuperview(placeholder_.get());
    // This controller observes the popup, so the popup's finish comes back through
    // modalPopupFinished below.
    popup_ = CCModalPopupController::popupWithUIDescription(popupUiDescription_, parentView_, true, this);
}

void CCWorkaroundController::modalPopupFinished(CCModalPopup*) {
    // The observer knows this controller, not the popup inside it; it may let go of us here.
    if (observer_) observer_->modalPopupFinished(this);
}

}  // namespace quillet
