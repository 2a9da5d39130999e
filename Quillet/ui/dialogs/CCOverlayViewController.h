#pragma once

#include "platform/foundation/Ref.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ViewController.h"

namespace quillet {

/// A controller whose view a host puts over everything else for a while. The view leaves its
/// superview when the controller goes, so an overlay can never stay behind swallowing touches.
class CCOverlayViewController : public platform::ui::ViewController {
protected:
    ~CCOverlayViewController() override;

    /// A black, see-through view of the screen's size that takes the touches on it.
    static platform::Ref<platform::ui::View> dimmedScreenView(float alpha);
    /// Adds a running 40 x 40 spinner to the middle of `view`.
    static platform::Ref<platform::ui::ActivityIndicatorView> addSpinner(
        platform::ui::View& view, platform::ui::ActivityIndicatorStyle style);
};

}  // namespace quillet
