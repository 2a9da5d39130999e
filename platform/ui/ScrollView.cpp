/*
 * Scrolls content by moving the view's bounds origin, which is the content offset. DragRecognizer
 * turns one finger into dragBegan, dragMoved and dragEnded. A fast release starts a decaying
 * glide, and animated setContentOffset uses the same glide machinery with an eased path. A glide
 * is a path function of elapsed time that a repeating timer samples each refresh until it reports
 * done or stopGliding cancels it. The two indicators are subviews placed again on every change of
 * offset, size or inset, and faded through the shared Animator.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/app/DisplayLink.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Event.h"
#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

namespace {

double scrollNow() { return RunLoop::main().clock()->now(); }

// A gliding offset loses this share of its speed every millisecond, and stops below kStopSpeed.
constexpr double kDecelerationPerMillisecond = 0.998;
constexpr double kStopSpeed = 10;
// A finger that rested this long before it let go flings nothing.
constexpr double kRestBeforeRelease = 0.1;
constexpr double kAnimatedScrollDuration = 0.3;

constexpr float kIndicatorThickness = 3;
constexpr float kIndicatorMargin = 2;
constexpr float kIndicatorMinimumLength = 8;
constexpr double kIndicatorLinger = 0.5;

Color indicatorColor(ScrollIndicatorStyle style) {
    switch (style) {
        case ScrollIndicatorStyle::White:
            return {1, 1, 1, 0.6f};
        case ScrollIndicatorStyle::Black:
            return {0, 0, 0, 0.6f};
        case ScrollIndicatorStyle::Default:
            break;
    }
    return {0.2f, 0.2f, 0.2f, 0.5f};
}

/// Where an indicator of a track of `track` points stands along it: the share of the content
/// shown gives its length, the offset between its limits its place.
std::pair<float, float> indicatorSpan(float track, float visible, float content, float offset, float minimum,
                                      float maximum) {
    // With track 96, visible 100 and content 400, the length is 24; halfway between the limits it
    // stands at (96 - 24) × 0.5 = 36. Equal limits put it at the start.
    const float length = std::clamp(track * visible / content, kIndicatorMinimumLength, track);
    const float progress =
        maximum > minimum ? std::clamp((offset - minimum) / (maximum - minimum), 0.0f, 1.0f) : 0;
    return {(track - length) * progress, length};
}

}  // namespace

/// Follows one finger over the scroll view: it takes the finger once it has moved past the
/// threshold along an axis that scrolls, and holds the content's touches back meanwhile.
class ScrollView::DragRecognizer : public GestureRecognizer {
public:
    DragRecognizer() : GestureRecognizer(nullptr) { setTouchesBeganDelay(kContentTouchDelay); }

    void touchesBegan(const TouchSet& touches, Event*) override {
        // Only one finger is followed; others are ignored until reset.
        if (touch_ || !scrollView()) return;
        touch_ = touches.anyObject();
        start_ = last_ = location();
        lastTime_ = scrollNow();
        velocity_ = CGPointZero;
        // A finger landing on gliding content stops it, and presses nothing.
        if (scrollView()->isDecelerating()) {
            scrollView()->stopGliding();
            scrollView()->dragBegan();
            setState(State::Began);
        }
    }

    void touchesMoved(const TouchSet& touches, Event*) override {
        if (!touches.contains(touch_.get()) || !scrollView()) return;
        ScrollView& scrolling = *scrollView();
        const CGPoint at = location();
        const CGPoint moved = CGPointMake(at.x - start_.x, at.y - start_.y);
        if (state() == State::Possible) {
            // The threshold counts only on axes that can scroll. `moved` is in frame terms, so the
            // content moving under the finger does not feed back into it.
            const bool vertical = scrolling.canScrollVertically() && std::fabs(moved.y) > kDragThreshold;
            const bool horizontal = scrolling.canScrollHorizontally() && std::fabs(moved.x) > kDragThreshold;
            if (!vertical && !horizontal) return;
            scrolling.dragBegan();
            setState(State::Began);
        } else {
            setState(State::Changed);
        }
        const double time = scrollNow();
        // Velocity comes from the last two samples, in points per second, and is skipped when the
        // clock has not advanced, which avoids dividing by zero.
        if (time > lastTime_)
            velocity_ = CGPointMake(float((at.x - last_.x) / (time - lastTime_)),
                                    float((at.y - last_.y) / (time - lastTime_)));
        last_ = at;
        lastTime_ = time;
        scrolling.dragMoved(moved);
    }

    void touchesEnded(const TouchSet& touches, Event*) override {
        if (!touches.contains(touch_.get())) return;
        // A finger that never passed the threshold was not a drag, so the recognizer fails and the
        // touch stays with the content.
        if (state() == State::Possible || !scrollView()) {
            setState(State::Failed);
            return;
        }
        const bool resting = scrollNow() - lastTime_ > kRestBeforeRelease;
        scrollView()->dragEnded(resting ? CGPointZero : velocity_);
        setState(State::Recognized);
    }

    void touchesCancelled(const TouchSet& touches, Event*) override {
        if (!touches.contains(touch_.get())) return;
        // A cancelled drag ends without any glide.
        if (state() != State::Possible && scrollView()) scrollView()->dragEnded(CGPointZero);
        setState(State::Cancelled);
    }

    void reset() override {
        // Cleared so the next touchesBegan can follow a new finger.
        touch_ = nullptr;
        GestureRecognizer::reset();
    }

private:
    /// Its view, while it lives.
    ScrollView* scrollView() const { return static_cast<ScrollView*>(view()); }

    /// Where the finger is over the scroll view's frame, whatever the offset.
    CGPoint location() const {
        // The touch's location in the scroll view includes the content offset; subtracting the
        // offset gives a point fixed to the frame.
        const CGPoint inContent = touch_->locationInView(scrollView());
        const CGPoint offset = scrollView()->contentOffset();
        return CGPointMake(inContent.x - offset.x, inContent.y - offset.y);
    }

    Ref<Touch> touch_;
    CGPoint start_ = CGPointZero, last_ = CGPointZero, velocity_ = CGPointZero;
    double lastTime_ = 0;
};

ScrollView::ScrollView(CGRect frame)
    : View(frame),
      drag_(makeRef<DragRecognizer>()),
      vertical_(makeRef<View>()),
      horizontal_(makeRef<View>()) {
    // Content outside the bounds is hidden. The indicators start invisible and take no touches.
    setClipsToBounds(true);
    addGestureRecognizer(drag_);
    for (View* indicator : {vertical_.get(), horizontal_.get()}) {
        indicator->setUserInteractionEnabled(false);
        indicator->setAlpha(0);
        indicator->setBackgroundColor(indicatorColor(indicatorStyle_));
        addSubview(indicator);
    }
}

// The glide timer's callback holds `this`, so it must not outlive the view.
ScrollView::~ScrollView() { stopGliding(); }

void ScrollView::setContentOffset(CGPoint offset) {
    // Equal offsets return early, so the indicators and contentOffsetDidChange are not touched.
    if (offset == contentOffset()) return;
    setBounds(CGRect{offset, bounds().size});
    placeIndicators();
    contentOffsetDidChange();
}

void ScrollView::setContentOffset(CGPoint offset, bool animated) {
    // Any running glide stops, whether or not the new offset is animated.
    stopGliding();
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    const CGPoint from = contentOffset();
    glide([from, offset](double elapsed) {
        const float t = float(std::min(elapsed / kAnimatedScrollDuration, 1.0));
        // This eases in and out: t = 0.25 gives about 0.156, and t = 0.5 gives 0.5. At t = 1 it
        // lands exactly on `offset`, which is not clamped.
        const float eased = t * t * (3 - 2 * t);
        return std::pair{
            CGPointMake(from.x + (offset.x - from.x) * eased, from.y + (offset.y - from.y) * eased), t >= 1};
    });
}

void ScrollView::setContentSize(CGSize size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    placeIndicators();
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    contentInset_ = insets;
    placeIndicators();
}

CGPoint ScrollView::minimumContentOffset() const {
    // Insets let the offset go negative by the top and left inset.
    return CGPointMake(-contentInset_.left, -contentInset_.top);
}

CGPoint ScrollView::maximumContentOffset() const {
    const CGPoint minimum = minimumContentOffset();
    const CGSize size = bounds().size;
    // Content 400 high in a bounds 100 high, with no bottom inset, gives a maximum of 300. Content
    // smaller than the bounds leaves the maximum at the minimum.
    return CGPointMake(std::max(minimum.x, contentSize_.width + contentInset_.right - size.width),
                       std::max(minimum.y, contentSize_.height + contentInset_.bottom - size.height));
}

CGPoint ScrollView::clamped(CGPoint offset) const {
    const CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    return CGPointMake(std::clamp(offset.x, minimum.x, maximum.x),
                       std::clamp(offset.y, minimum.y, maximum.y));
}

// Strictly greater, so content that exactly fits does not scroll.
bool ScrollView::canScrollVertically() const { return maximumContentOffset().y > minimumContentOffset().y; }

bool ScrollView::canScrollHorizontally() const { return maximumContentOffset().x > minimumContentOffset().x; }

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    // Disabling also stops an ongoing glide and the drag recognizer.
    drag_->setEnabled(enabled);
    if (!enabled) stopGliding();
}

// Dragging and gliding.

void ScrollView::dragBegan() {
    dragging_ = true;
    // dragMoved applies the total translation since this offset, not step by step.
    dragStartOffset_ = contentOffset();
    showIndicators();
}

void ScrollView::dragMoved(CGPoint translation) {
    // The offset is clamped to its limits; a drag never moves past the ends.
    setContentOffset(
        clamped(CGPointMake(dragStartOffset_.x - translation.x, dragStartOffset_.y - translation.y)));
}

void ScrollView::dragEnded(CGPoint velocity) {
    dragging_ = false;
    // The content moves against the finger, along the axes it scrolls: a finger over a turned
    // view wanders by rounding across the other, and a glide held there would end at once.
    const CGPoint speed =
        CGPointMake(canScrollHorizontally() ? -velocity.x : 0, canScrollVertically() ? -velocity.y : 0);
    // Below the stop speed there is no glide, and the indicators just fade.
    if (std::hypot(speed.x, speed.y) < kStopSpeed) {
        hideIndicatorsSoon();
        return;
    }
    // Speed falls by a constant share each millisecond: v(t) = v0 r^(1000 t), so the distance
    // gone is v0 (r^(1000 t) - 1) / (1000 ln r).
    const double perSecond = 1000 * std::log(kDecelerationPerMillisecond);
    const CGPoint from = contentOffset();
    glide([this, from, speed, perSecond](double elapsed) {
        const double decay = std::exp(perSecond * elapsed);
        const double travelled = (decay - 1) / perSecond;
        const CGPoint free =
            CGPointMake(from.x + float(speed.x * travelled), from.y + float(speed.y * travelled));
        const CGPoint offset = clamped(free);
        const bool slow = std::hypot(speed.x, speed.y) * decay < kStopSpeed;
        // The glide also ends once clamping bites, so it stops at a limit instead of pressing
        // against it.
        return std::pair{offset, slow || !(offset == free)};
    });
}

void ScrollView::glide(GlidePath path) {
    // Only one glide runs at a time; a new one replaces the old.
    stopGliding();
    glidePath_ = std::move(path);
    glideStart_ = scrollNow();
    showIndicators();
    // The timer repeats once per display refresh until stopGliding invalidates it.
    glideTimer_ =
        RunLoop::main().scheduleTimer(DisplayLink::kRefreshInterval, true, [this](Timer&) { glideStep(); });
}

void ScrollView::glideStep() {
    const auto [offset, done] = glidePath_(scrollNow() - glideStart_);
    setContentOffset(offset);
    if (!done) return;
    stopGliding();
    hideIndicatorsSoon();
}

void ScrollView::stopGliding() {
    // The member is cleared before invalidate, so nothing sees a dead timer through it.
    if (glideTimer_) std::exchange(glideTimer_, nullptr)->invalidate();
    glidePath_ = nullptr;
}

bool ScrollView::scrollWheel(CGPoint delta) {
    // The return value tells whether the wheel was used here.
    if (!scrollEnabled_) return false;
    const CGPoint offset = contentOffset();
    const CGPoint target = clamped(CGPointMake(offset.x + delta.x, offset.y + delta.y));
    // At the end already: the wheel goes on to an enclosing scroll view.
    if (target == offset) return false;
    stopGliding();
    setContentOffset(target);
    flashScrollIndicators();
    return true;
}

// Indicators.

void ScrollView::setIndicatorStyle(ScrollIndicatorStyle style) {
    indicatorStyle_ = style;
    vertical_->setBackgroundColor(indicatorColor(style));
    horizontal_->setBackgroundColor(indicatorColor(style));
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
    showsVertical_ = shows;
    placeIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
    showsHorizontal_ = shows;
    placeIndicators();
}

void ScrollView::flashScrollIndicators() {
    showIndicators();
    hideIndicatorsSoon();
}

void ScrollView::showIndicators() {
    placeIndicators();
    vertical_->setAlpha(1);
    horizontal_->setAlpha(1);
}

void ScrollView::hideIndicatorsSoon() {
    Animator& animator = Animator::shared();
    // The fade starts after kIndicatorLinger, and a later showIndicators sets alpha 1 again.
    animator.begin("scrollIndicators", nullptr);
    animator.setDelay(kIndicatorLinger);
    vertical_->setAlpha(0);
    horizontal_->setAlpha(0);
    animator.commit();
}

void ScrollView::layoutSubviews() { placeIndicators(); }

void ScrollView::keepInFront(View* indicator) {
    const auto& views = subviews();
    // Either of the top two places is accepted, since the two indicators share them. Otherwise the
    // indicator is brought back above content added later.
    if (views.back() != indicator && !(views.size() > 1 && views[views.size() - 2] == indicator))
        bringSubviewToFront(indicator);
}

void ScrollView::placeIndicators() {
    // The bounds origin is the offset, so frames built from it keep the indicators fixed over the
    // visible area as the content scrolls.
    const CGRect visible = bounds();
    const CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    // An indicator is hidden unless it is asked for and its axis can scroll.
    vertical_->setHidden(!showsVertical_ || !canScrollVertically());
    horizontal_->setHidden(!showsHorizontal_ || !canScrollHorizontally());
    if (!vertical_->isHidden()) {
        const auto [at, length] =
            indicatorSpan(visible.size.height - 2 * kIndicatorMargin, visible.size.height,
                          contentSize_.height, visible.origin.y, minimum.y, maximum.y);
        vertical_->setFrame(CGRectMake(CGRectGetMaxX(visible) - kIndicatorMargin - kIndicatorThickness,
                                       visible.origin.y + kIndicatorMargin + at, kIndicatorThickness,
                                       length));
        keepInFront(vertical_.get());
    }
    if (!horizontal_->isHidden()) {
        const auto [at, length] = indicatorSpan(visible.size.width - 2 * kIndicatorMargin, visible.size.width,
                                                contentSize_.width, visible.origin.x, minimum.x, maximum.x);
        horizontal_->setFrame(CGRectMake(visible.origin.x + kIndicatorMargin + at,
                                         CGRectGetMaxY(visible) - kIndicatorMargin - kIndicatorThickness,
                                         length, kIndicatorThickness));
        keepInFront(horizontal_.get());
    }
}

}  // namespace platform::ui
