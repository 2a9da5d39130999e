/*
 * Builds the blocker's view: a screen dimmed at kAlpha that stretches with its superview, with a
 * large white spinner on it that activityIndicator() returns.
 */
#include "Quillet/ui/dialogs/CCBlockUIViewController.h"

namespace quillet {

void CCBlockUIViewController::loadView() {
    platform::Ref<platform::ui::View> view = dimmedScreenView(kAlpha);
    view->setAutoresizingMask(platform::ui::AutoresizingFlexibleWidth |
                              platform::ui::AutoresizingFlexibleHeight);
    activityIndicator_ = addSpinner(*view, platform::ui::ActivityIndicatorStyle::WhiteLarge);
    setView(view);
}

}  // namespace quillet
