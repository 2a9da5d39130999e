#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/Ref.h"
#include "platform/ui/View.h"

namespace platform {
class Timer;
}

namespace platform::ui {

/// Space kept around a scroll view's content, in points.
struct EdgeInsets {
    float top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

/// How the scroll indicators look: dark on light content by default or black, white on dark.
enum class ScrollIndicatorStyle { Default = 0, Black = 1, White = 2 };

/// A view that shows part of a larger content and moves over it: the content offset is the bounds'
/// origin, so subviews placed in content coordinates scroll with it. Subviews are cut at the
/// bounds.
///
/// A finger scrolls once it has moved more than 10 points, and the content's touches wait 0.15 s
/// before they begin: a drag that starts on a button scrolls without pressing it, while a finger
/// held still presses it after the wait. Let go while moving, the content glides on and slows down
/// on the main run loop's clock. The mouse wheel scrolls too. Offsets that the finger, the glide
/// and the wheel reach stay between the content's start and end (the insets included).
class ScrollView : public View {
public:
    static constexpr float kDragThreshold = 10;
    static constexpr double kContentTouchDelay = 0.15;

    explicit ScrollView(CGRect frame = CGRectZero);

    CGPoint contentOffset() const { return bounds().origin; }
    /// Any offset, as given (no limit applies).
    void setContentOffset(CGPoint offset);
    /// Glides there over 0.3 s when animated.
    void setContentOffset(CGPoint offset, bool animated);
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);
    /// The farthest offset the finger reaches: the content's end at the bounds' end, insets included.
    CGPoint maximumContentOffset() const;
    CGPoint minimumContentOffset() const;

    bool isScrollEnabled() const { return scrollEnabled_; }
    /// Off: fingers and the wheel leave the offset alone, and the content's touches do not wait.
    void setScrollEnabled(bool enabled);
    bool isDragging() const { return dragging_; }
    /// Whether the offset glides on by itself (after a fling, or an animated change).
    bool isDecelerating() const { return glideTimer_ != nullptr; }

    ScrollIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollIndicatorStyle style);
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows);
    /// Shows the indicators for a moment, as after a scroll.
    void flashScrollIndicators();
    /// The bars that show where the offset stands (for their owner's layout checks).
    View* verticalScrollIndicator() const { return vertical_.get(); }
    View* horizontalScrollIndicator() const { return horizontal_.get(); }

    bool scrollWheel(CGPoint delta) override;
    void layoutSubviews() override;

protected:
    ~ScrollView() override;
    /// Called after every change of the offset (subclasses place their content).
    virtual void contentOffsetDidChange() {}

private:
    class DragRecognizer;
    /// The offset a glide reaches `elapsed` seconds in, and whether it stops there.
    using GlidePath = std::function<std::pair<CGPoint, bool>(double elapsed)>;

    CGPoint clamped(CGPoint offset) const;
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;
    void dragBegan();
    void dragMoved(CGPoint translation);
    void dragEnded(CGPoint velocity);
    /// Moves the offset frame by frame along `path` on the main run loop's clock.
    void glide(GlidePath path);
    void glideStep();
    void stopGliding();
    void showIndicators();
    /// Fades the indicators out after a moment.
    void hideIndicatorsSoon();
    void placeIndicators();
    /// Over the content: among the last two subviews.
    void keepInFront(View* indicator);

    CGSize contentSize_ = CGSizeZero;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool dragging_ = false;
    CGPoint dragStartOffset_ = CGPointZero;
    std::shared_ptr<Timer> glideTimer_;
    GlidePath glidePath_;
    double glideStart_ = 0;
    Ref<DragRecognizer> drag_;
    ScrollIndicatorStyle indicatorStyle_ = ScrollIndicatorStyle::Default;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    Ref<View> vertical_;
    Ref<View> horizontal_;
};

}  // namespace platform::ui
