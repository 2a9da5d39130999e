#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform {
class Timer;
}

namespace platform::ui {

/// The look of a spinner: white and 37 points across, white and 20, or grey and 20 (for a light
/// ground).
enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2 };

/// A spinner: twelve spokes whose brightest one steps round twelve times a second on the main run
/// loop's clock while it animates. Hidden while stopped, unless told otherwise.
class ActivityIndicatorView : public View {
public:
    static constexpr int kSpokes = 12;
    static constexpr double kStepInterval = 1.0 / kSpokes;

    /// A spinner of the style's size at the origin.
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    /// Which spoke is brightest (0 at the top, then clockwise).
    int brightestSpoke() const { return step_; }

    void drawRect(CGRect rect) override;
    /// The style's size.
    CGSize sizeThatFits(CGSize size) const override;

protected:
    ~ActivityIndicatorView() override;

private:
    ActivityIndicatorStyle style_;
    bool hidesWhenStopped_ = true;
    int step_ = 0;
    std::shared_ptr<Timer> timer_;
};

}  // namespace platform::ui
