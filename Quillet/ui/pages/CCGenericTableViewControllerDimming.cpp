/*
 * Dims a page by laying a black button over its view, with the dim amount as its alpha. The button
 * is made on first use and removed when the amount goes back to zero. A touch-down on it clears
 * the page's selection and, for a single touch, passes the touch point to the navigation host.
 */
#include "Quillet/ui/pages/CCGenericTableViewController.h"

namespace quillet {

using platform::Color;
using platform::ui::Button;
using platform::ui::Event;

namespace {
/// Larger than any page, wherever the table has scrolled to.
constexpr float kDimmingButtonSize = 3000;
}  // namespace

void CCGenericTableViewController::setDimAmount(float amount) {
    if (amount == 0 && _dimmingButton) {
        _dimmingButton->removeFromSuperview();
        _dimmingButton = nullptr;
        return;
    }
    if (!_dimmingButton) {
        _dimmingButton = platform::makeRef<CCEventButton>(
            platform::CGRectMake(0, 0, kDimmingButtonSize, kDimmingButtonSize));
        _dimmingButton->setShowsTouchWhenHighlighted(true);
        _dimmingButton->setBackgroundColor(Color::black());
        _dimmingButton->addTarget([this](Button&, Event*) { dimmingButtonTouched(); },
                                  platform::ui::ControlEventTouchDown);
        view()->addSubview(_dimmingButton);
    }
    _dimmingButton->setAlpha(amount);
    // Raised on every call, so that subviews added since the last call stay beneath the dimming.
    view()->bringSubviewToFront(_dimmingButton);
}

void CCGenericTableViewController::dimmingButtonTouched() {
    clearSelection();
    if (!_navController || !_dimmingButton) return;
    Event* event = _dimmingButton->lastBeganEvent();
    if (!event) return;
    const platform::ui::TouchSet touches = event->touchesForView(_dimmingButton.get());
    // Two or more touches on the button are not reported to the host.
    if (touches.count() != 1) return;
    // The local reference keeps the button alive through the host's call, even if `_dimmingButton`
    // is reset meanwhile.
    const platform::Ref<CCEventButton> button = _dimmingButton;
    _navController->genericTableViewControllerGotTouchPoint(touches.anyObject()->locationInView(button.get()),
                                                            this, button.get());
}

}  // namespace quillet
