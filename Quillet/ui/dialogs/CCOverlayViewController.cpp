/*
 * Builds the pieces the overlay controllers share: a dimmed, touch-catching view the size of the
 * application frame and a centred spinner that is already running. It also takes the controller's
 * view off the screen when the controller is destroyed.
 */
#include "Quillet/ui/dialogs/CCOverlayViewController.h"

#include "Quillet/ui/dialogs/CCScreenContext.h"

namespace quillet {

CCOverlayViewController::~CCOverlayViewController() {
    // isViewLoaded is checked first, because asking for view() could load the view while the
    // controller is being destroyed.
    if (isViewLoaded()) screen::removeFromSuperview(view());
}

platform::Ref<platform::ui::View> CCOverlayViewController::dimmedScreenView(float alpha) {
    auto view = platform::makeRef<platform::ui::View>(screen::applicationFrame());
    view->setBackgroundColor(platform::Color::black());
    view->setOpaque(false);
    view->setAlpha(alpha);
    view->setUserInteractionEnabled(true);
    return view;
}

platform::Ref<platform::ui::ActivityIndicatorView> CCOverlayViewController::addSpinner(
    platform::ui::View& view, platform::ui::ActivityIndicatorStyle style) {
    auto spinner = platform::makeRef<platform::ui::ActivityIndicatorView>(style);
    spinner->setBounds(platform::CGRectMake(0, 0, 40, 40));
    spinner->setCenter(view.center());
    view.addSubview(spinner);
    spinner->startAnimating();
    return spinner;
}

}  // namespace quillet
