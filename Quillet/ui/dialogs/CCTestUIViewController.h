#pragma once

#include "Quillet/ui/dialogs/CCOverlayViewController.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"

namespace quillet {

/// A transparent 320 x 480 container on the top window that turns itself as the device turns,
/// so what it holds (the text-message screen) stays upright. Main thread only.
class CCTestUIViewController : public CCOverlayViewController {
public:
    static constexpr double kHalfTurnDuration = 0.6;
    static constexpr double kQuarterTurnDuration = 0.3;

    /// Puts its view on the top window at once (when there is one).
    CCTestUIViewController();

    /// The container's turn for a device held at `current` when it was made at `initial`.
    static platform::CGAffineTransform containerTransform(int initial, int current);
    /// How long the container takes to turn from `previous` to `current`.
    static double turnDuration(int previous, int current);

    int currentOrientation() const { return currentOrientation_; }
    int initialOrientation() const { return initialOrientation_; }

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    void didRotateFromInterfaceOrientation(int fromOrientation) override;

protected:
    ~CCTestUIViewController() override;

private:
    void didRotate();

    int currentOrientation_;
    int initialOrientation_;
    CCLifeline lifeline_;
};

}  // namespace quillet
