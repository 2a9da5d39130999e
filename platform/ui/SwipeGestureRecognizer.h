#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

class Touch;

/// Directions a swipe may take; a recognizer may accept several.
enum SwipeDirection : unsigned { SwipeDirectionRight = 1, SwipeDirectionLeft = 2 };

/// Recognises one finger swept sideways: at least 50 points in an accepted direction within half a
/// second of landing (on the main run loop's clock), drifting across by less than half the sweep.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr float kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

    using GestureRecognizer::GestureRecognizer;

    /// SwipeDirectionRight (the default), SwipeDirectionLeft, or both.
    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;
    void reset() override;

protected:
    ~SwipeGestureRecognizer() override = default;

private:
    unsigned direction_ = SwipeDirectionRight;
    Ref<Touch> touch_;
    CGPoint start_ = CGPointZero;
    double startTime_ = 0;
};

}  // namespace platform::ui
