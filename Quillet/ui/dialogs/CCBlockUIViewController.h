#pragma once

#include "Quillet/ui/dialogs/CCOverlayViewController.h"

namespace quillet {

/// Dims the screen with a spinner and takes every touch while the library waits; the host puts
/// its view on the top window and lets go of it to give the screen back.
class CCBlockUIViewController : public CCOverlayViewController {
public:
    static constexpr float kAlpha = 0.7f;

    void loadView() override;
    platform::ui::ActivityIndicatorView* activityIndicator() const { return activityIndicator_.get(); }

protected:
    ~CCBlockUIViewController() override = default;

private:
    platform::Ref<platform::ui::ActivityIndicatorView> activityIndicator_;
};

}  // namespace quillet
