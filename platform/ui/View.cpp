/*
 * Keeps a tree of views, each with a model state (bounds, center, transform, alpha, background
 * color) that setters change only after telling the Animator, and a shown state the compositor and
 * dirty marking read. Each setter that moves or restyles a view marks its shown box dirty in the
 * window, once before the change and once after, so that both the area it leaves and the area it
 * takes are repainted. Tree edits keep superview and window links in step and carry pending layout
 * and display flags up to the window. Drawing walks only the branches marked as leading to a view
 * that must draw, and each such view draws into its own Layer. Hit tests and coordinate
 * conversions chain each view's toSuperview map up to the root.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/foundation/Assert.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/SubviewMap.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

// Turning by a quarter in floats leaves entries like 4e-8 where 0 is meant.
float magnitude(float value) {
    // Absolute value, with anything below 1e-6 taken as 0, so that a rotated matrix is not read as
    // a slight skew.
    value = std::fabs(value);
    return value < 1e-6f ? 0 : value;
}

/// The size whose box, turned by `t`, is `box`: the box of a w x h rectangle is
/// (|a|w + |c|h) x (|b|w + |d|h). Nothing when no size fits (a turn by 45 degrees).
std::optional<CGSize> sizeFilling(CGSize box, const CGAffineTransform& t) {
    // Worked example: a quarter turn has magnitudes a=0, b=1, c=1, d=0 and determinant -1. A
    // 200x100 box then gives width (0*200 - 1*100)/-1 = 100 and height (0*100 - 1*200)/-1 = 200,
    // so 100x200 bounds turned fill it.
    const float a = magnitude(t.a), b = magnitude(t.b), c = magnitude(t.c), d = magnitude(t.d);
    const float determinant = a * d - b * c;
    // At 45 degrees all four magnitudes are about 0.707, so the determinant is 0. A scale of 0 on
    // either axis also lands here.
    if (std::fabs(determinant) < 1e-6f) return std::nullopt;
    const float width = (d * box.width - c * box.height) / determinant;
    const float height = (a * box.height - b * box.width) / determinant;
    // A box too small for what the skew adds on each side solves to a negative side.
    if (width < 0 || height < 0) return std::nullopt;
    return CGSizeMake(width, height);
}

/// Spreads a superview's change of extent over the flexible parts of one axis (leading margin,
/// length, trailing margin), in proportion to their sizes.
void resizeAxis(float& origin, float& length, float oldExtent, float newExtent, unsigned mask,
                unsigned flexibleStart, unsigned flexibleLength, unsigned flexibleEnd) {
    // Only the origin and the length are written back. The trailing margin is whatever remains of
    // the new extent.
    const float delta = newExtent - oldExtent;
    const bool flexible[3] = {(mask & flexibleStart) != 0, (mask & flexibleLength) != 0,
                              (mask & flexibleEnd) != 0};
    const int count = flexible[0] + flexible[1] + flexible[2];
    // Nothing is changed when the extent stays the same or when no part on this axis is flexible.
    if (delta == 0 || count == 0) return;
    // Margins are clamped at 0, so a view hanging past an edge does not take a negative share.
    const float parts[3] = {flexible[0] ? std::max(origin, 0.0f) : 0, flexible[1] ? length : 0,
                            flexible[2] ? std::max(oldExtent - origin - length, 0.0f) : 0};
    const float sum = parts[0] + parts[1] + parts[2];
    // Worked example: origin 10, length 100, extent 200 to 260, with width and trailing margin
    // flexible. The parts are 0, 100 and 90, so the length grows by 60*100/190 ≈ 31.6 and the
    // origin stays. When every flexible part is 0, the change is split evenly among them.
    auto share = [&](int i) { return !flexible[i] ? 0 : sum > 0 ? delta * parts[i] / sum : delta / count; };
    origin += share(0);
    length += share(1);
}

/// The views that were asked for a handle, by handle; views are used on the main thread only.
/// Never destroyed: a view that outlives the program's statics still takes itself out at its end.
std::unordered_map<std::int64_t, View*>& viewsByHandle() {
    static auto* views = new std::unordered_map<std::int64_t, View*>;
    return *views;
}

/// Where a bounds origin puts the subviews: on whole points, or as it is when it is not a number.
CGPoint contentOrigin(CGPoint origin) {
    // Worked example: (10.4, -3.6) becomes (10, -4).
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return origin;
    return CGPointMake(std::round(origin.x), std::round(origin.y));
}

}  // namespace

// Moves the bounds midpoint to 0, applies the transform about it, then moves to the center. With
// bounds (0,0,100,50), center (200,100) and no transform, the bounds point (0,0) lands at
// (150,75).
CGAffineTransform ViewState::toSuperview() const {
    const CGAffineTransform fromMiddle =
        CGAffineTransformMakeTranslation(-CGRectGetMidX(bounds), -CGRectGetMidY(bounds));
    return CGAffineTransformConcat(CGAffineTransformConcat(fromMiddle, transform),
                                   CGAffineTransformMakeTranslation(center.x, center.y));
}

CGAffineTransform ViewState::contentToBounds() const {
    // Only the fraction dropped by rounding is left. A bounds origin of (10.4, -3.6) gives a
    // translation of (0.4, 0.4).
    const CGPoint rounded = contentOrigin(bounds.origin);
    return CGAffineTransformMakeTranslation(bounds.origin.x - rounded.x, bounds.origin.y - rounded.y);
}

// Fields are written here without the setters, so no dirty marking and no Animator call. A frame
// (10,20,-40,30) standardizes to (-30,20,40,30), which gives bounds (0,0,40,30) and center
// (-10,35).
View::View(CGRect frame) {
    // Set directly: a view made inside an animation block does not animate into place.
    frame = CGRectStandardize(frame);
    model_.bounds = CGRect{CGPointZero, frame.size};
    model_.center = CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
}

View::~View() {
    if (handle_) viewsByHandle().erase(handle_);
    for (const Ref<View>& subview : subviews_) subview->superview_ = nullptr;
    for (const Ref<GestureRecognizer>& recognizer : gestureRecognizers_) recognizer->view_ = nullptr;
}

// The box of the transformed bounds size around the center. The bounds origin plays no part. A
// 100x50 view under a quarter turn at center (0,0) has frame (-25,-50,50,100).
CGRect View::frame() const {
    const CGSize size = model_.bounds.size;
    const CGRect centred = CGRectMake(-size.width / 2, -size.height / 2, size.width, size.height);
    return CGRectOffset(CGRectApplyAffineTransform(centred, model_.transform), model_.center.x,
                        model_.center.y);
}

// The center is set first. The bounds origin is kept, and when no size fills the frame under the
// transform (a 45 degree turn), only the center moves.
void View::setFrame(CGRect frame) {
    frame = CGRectStandardize(frame);
    setCenter(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
    const CGSize size = sizeFilling(frame.size, model_.transform).value_or(model_.bounds.size);
    setBounds(CGRect{model_.bounds.origin, size});
}

void View::setBounds(CGRect bounds) {
    if (bounds == model_.bounds) return;
    Animator::shared().willChange(*this, AnimatedProperty::Bounds);
    const CGSize oldSize = model_.bounds.size;
    // When only the origin moves, the pixels already on screen may be shifted instead of
    // repainted. On success nothing is marked dirty here, and the size did not change, so no
    // layout follows.
    if (bounds.size == oldSize && scrollShownPixels(bounds.origin)) {
        model_.bounds = bounds;
        return;
    }
    // Marked before and after, so the old area and the new one are both repainted.
    markShownAreaDirty();
    model_.bounds = bounds;
    markShownAreaDirty();
    // Only a change of size autoresizes subviews and asks for layout.
    if (!(oldSize == bounds.size)) boundsSizeChanged(oldSize);
}

void View::setCenter(CGPoint center) {
    if (center == model_.center) return;
    Animator::shared().willChange(*this, AnimatedProperty::Center);
    markShownAreaDirty();
    model_.center = center;
    markShownAreaDirty();
}

void View::setTransform(const CGAffineTransform& transform) {
    if (transform == model_.transform) return;
    Animator::shared().willChange(*this, AnimatedProperty::Transform);
    markShownAreaDirty();
    model_.transform = transform;
    markShownAreaDirty();
}

// Alpha changes how the area shows but not where it is, so one mark after the change is enough.
void View::setAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == model_.alpha) return;
    Animator::shared().willChange(*this, AnimatedProperty::Alpha);
    model_.alpha = alpha;
    markShownAreaDirty();
}

// Hiding does not go through the Animator.
void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    markShownAreaDirty();
}

void View::setBackgroundColor(Color color) {
    if (color == model_.backgroundColor) return;
    Animator::shared().willChange(*this, AnimatedProperty::BackgroundColor);
    model_.backgroundColor = color;
    markShownAreaDirty();
}

void View::setClipsToBounds(bool clips) {
    if (clips == clipsToBounds_) return;
    markShownAreaDirty();
    clipsToBounds_ = clips;
}

// Walks over a copy, so changes to the subview list during the calls do not disturb the loop.
void View::boundsSizeChanged(CGSize oldSize) {
    if (autoresizesSubviews_)
        for (const Ref<View>& subview : std::vector(subviews_)) subview->resizeWithOldSuperviewSize(oldSize);
    setNeedsLayout();
    if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
}

// The frame is in the superview's coordinates, and `oldSize` is the superview's bounds size before
// its change.
void View::resizeWithOldSuperviewSize(CGSize oldSize) {
    if (autoresizingMask_ == AutoresizingNone || !superview_) return;
    const CGSize newSize = superview_->bounds().size;
    CGRect frame = this->frame();
    resizeAxis(frame.origin.x, frame.size.width, oldSize.width, newSize.width, autoresizingMask_,
               AutoresizingFlexibleLeftMargin, AutoresizingFlexibleWidth, AutoresizingFlexibleRightMargin);
    resizeAxis(frame.origin.y, frame.size.height, oldSize.height, newSize.height, autoresizingMask_,
               AutoresizingFlexibleTopMargin, AutoresizingFlexibleHeight, AutoresizingFlexibleBottomMargin);
    setFrame(frame);
}

// The tree.

void View::addSubview(View* view) { insertSubviewAtIndex(view, subviews_.size()); }

void View::insertSubviewAtIndex(View* view, std::size_t index) {
    // isDescendantOfView counts the view itself, so this refuses this view and every one of its
    // ancestors, which would form a cycle.
    PF_ASSERT(view && view != this && !isDescendantOfView(view), "a view cannot contain itself or nothing");
    insertSubview(view, index);
}

void View::insertSubviewBelowSubview(View* view, View* sibling) {
    PF_ASSERT(sibling && sibling->superview_ == this, "the sibling is not a subview");
    if (view == sibling) return;
    // The Ref keeps the view alive once detaching drops the superview's hold on it. The sibling's
    // index is looked up only after detaching, because removing the view can shift it.
    Ref<View> keep(view);
    view->detachFromSuperview();
    const auto at = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubviewAtIndex(view, std::size_t(at - subviews_.begin()));
}

void View::insertSubviewAboveSubview(View* view, View* sibling) {
    PF_ASSERT(sibling && sibling->superview_ == this, "the sibling is not a subview");
    if (view == sibling) return;
    Ref<View> keep(view);
    view->detachFromSuperview();
    const auto at = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubviewAtIndex(view, std::size_t(at - subviews_.begin()) + 1);
}

void View::insertSubview(View* view, std::size_t index) {
    // The old window is read before detaching, although detaching keeps the window, so that a move
    // within one window does not go through moveToWindow.
    Ref<View> keep(view);
    Window* oldWindow = view->window_;
    view->detachFromSuperview();
    // The index is clamped after detaching. Moving the last of 3 subviews to index 3 puts it at
    // index 2, the end of the 2 that remain.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), keep);
    view->superview_ = this;
    // A view marked while out of this branch draws in the next pass here.
    if (view->subtreeNeedsDisplay_) {
        markSubtreeNeedsDisplay();
        if (window_) window_->displayPending_ = true;
    }
    if (oldWindow != window_) view->moveToWindow(window_);
    // Detaching marked the old place, and this marks the new one.
    view->markShownAreaDirty();
}

void View::removeFromSuperview() {
    if (!superview_) return;
    // The Ref keeps this view alive while it is erased from its superview and leaves its window.
    Ref<View> keep(this);
    detachFromSuperview();
    moveToWindow(nullptr);
}

/// Leaves the superview but keeps the window, for a move within the tree.
void View::detachFromSuperview() {
    if (!superview_) return;
    // Marked before superview_ is cleared, because the box in the window is found through the
    // superview chain.
    markShownAreaDirty();
    std::erase_if(superview_->subviews_, [this](const Ref<View>& v) { return v == this; });
    superview_ = nullptr;
}

void View::bringSubviewToFront(View* view) {
    if (view && view->superview_ == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(View* view) {
    if (view && view->superview_ == this) insertSubview(view, 0);
}

// True for the view itself as well as for any ancestor.
bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

// Depth first, this view before its subviews, in subview order. The first match wins.
View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    for (const Ref<View>& subview : subviews_)
        if (View* found = subview->viewWithTag(tag)) return found;
    return nullptr;
}

std::int64_t View::handle() {
    // Handles start at 1 and only grow, so 0 means none was given and no handle is reused. The
    // destructor removes the entry.
    static std::int64_t lastHandle = 0;
    if (!handle_) {
        handle_ = ++lastHandle;
        viewsByHandle()[handle_] = this;
    }
    return handle_;
}

View* View::viewForHandle(std::int64_t handle) {
    const auto found = viewsByHandle().find(handle);
    return found == viewsByHandle().end() ? nullptr : found->second;
}

void View::moveToWindow(Window* window) {
    if (window_ == window) return;
    // If the view refuses to resign, the old window drops it as first responder anyway.
    if (isFirstResponder() && !resignFirstResponder()) window_->setFirstResponder(nullptr);
    if (!window) Animator::shared().viewLeftWindow(*this);
    window_ = window;
    if (window) {
        // Shown for the first time: it draws before it is composed. One asked to draw again while
        // out of any window (a reused table cell given a new row) draws before it shows too.
        if (!layer_ && !drawsNothing_) setNeedsDisplay();
        if (needsDisplay_) window->displayPending_ = true;
        if (needsLayout_) window->layoutPending_ = true;
    }
    // Subviews move over a copy, and each one's didMoveToWindow runs before this view's own.
    for (const Ref<View>& subview : std::vector(subviews_)) subview->moveToWindow(window);
    didMoveToWindow();
}

// Layout.

void View::setNeedsLayout() {
    needsLayout_ = true;
    if (window_) window_->layoutPending_ = true;
}

void View::layoutIfNeeded() { layoutSubtreeIfNeeded(); }

void View::layoutSubtreeIfNeeded() {
    // The flag is cleared before layoutSubviews, so a setNeedsLayout from inside it lasts until
    // the next pass. Parents lay out before their subviews.
    if (std::exchange(needsLayout_, false)) layoutSubviews();
    for (const Ref<View>& subview : std::vector(subviews_)) subview->layoutSubtreeIfNeeded();
}

// By default a view fits its current size, so sizeToFit leaves it as it is.
CGSize View::sizeThatFits(CGSize) const { return model_.bounds.size; }

void View::sizeToFit() {
    const CGSize size = sizeThatFits(model_.bounds.size);
    setBounds(CGRect{model_.bounds.origin, size});
}

// Drawing.

void View::setNeedsDisplay() {
    // Once the base drawRect has run, the view is never marked again.
    if (drawsNothing_) return;
    needsDisplay_ = true;
    markSubtreeNeedsDisplay();
    if (window_) window_->displayPending_ = true;
}

void View::markSubtreeNeedsDisplay() {
    // Views above a marked one are marked already.
    for (View* view = this; view && !view->subtreeNeedsDisplay_; view = view->superview_)
        view->subtreeNeedsDisplay_ = true;
}

void View::drawRect(CGRect) { drawsNothing_ = true; }

void View::displaySubtreeIfNeeded() {
    // Only the branches that lead to a view waiting to draw are walked.
    if (!std::exchange(subtreeNeedsDisplay_, false)) return;
    if (needsDisplay_) redraw();
    // Held, since drawing may change the tree; one marked while others draw draws in the next pass.
    std::vector<Ref<View>> marked;
    for (const Ref<View>& subview : subviews_)
        if (subview->subtreeNeedsDisplay_) marked.push_back(subview);
    for (const Ref<View>& subview : marked) subview->displaySubtreeIfNeeded();
}

void View::redraw() {
    needsDisplay_ = false;
    if (drawsNothing_) return;
    bool opened = false;
    {
        // The lambda prepares the layer, and `opened` records whether the scope called it.
        GraphicsContext::Scope scope([this, &opened] {
            opened = true;
            return &prepareLayer();
        });
        drawRect(model_.bounds);
    }
    // A view whose drawRect drew without opening the context keeps no layer, and only its
    // background is composed.
    if (!opened) layer_.reset();
    if (window_)
        window_->markDirty(CGRectApplyAffineTransform(shownState().bounds, shownTransformToWindow()));
}

// The layer is rebuilt only when its pixel size changes. Otherwise it is reused.
GraphicsContext& View::prepareLayer() {
    // Sizes beyond any screen, or not numbers at all, draw nothing rather than allocate.
    auto pixels = [](float extent) {
        // Rounds up after clamping to 0..4096. A phase of 0.25 and a width of 100.5 give 101
        // pixels. Infinity and NaN give 0.
        return std::isfinite(extent) ? int(std::ceil(std::clamp(extent, 0.0f, 4096.0f))) : 0;
    };
    // A view standing off whole pixels draws a fraction of a pixel into its layer, so that the
    // layer stands on the screen's pixels and the compositor copies it as it is, as drawing straight
    // onto the screen would have placed each stroke. Where it stands by the model: where an
    // animation brings it to rest, so that a view drawing on its way is copied once it is there.
    const CGPoint phase = window_ ? pixelPhase(model_.bounds.origin,
                                               CGAffineTransformConcat(placedTransformToWindow(false),
                                                                       window_->screen().windowToScreen()))
                                  : CGPointMake(0, 0);
    const int width = pixels(phase.x + model_.bounds.size.width);
    const int height = pixels(phase.y + model_.bounds.size.height);
    if (!layer_ || layer_->width() != width || layer_->height() != height)
        layer_ = std::make_unique<Layer>(width, height);
    return layer_->beginDrawing(model_.bounds, phase);
}

// Hit tests and coordinates.

bool View::pointInside(CGPoint point, Event*) { return CGRectContainsPoint(model_.bounds, point); }

View* View::hitTest(CGPoint point, Event* event) {
    // Hit tests read the model state, not the shown one. A point outside these bounds never
    // reaches a subview, even one that extends past them.
    if (hidden_ || model_.alpha < 0.01f || !userInteractionEnabled_ || !pointInside(point, event))
        return nullptr;
    // Front to back: the last subview draws on top, so it is tried first.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* subview = it->get();
        const CGPoint inSubview =
            CGPointApplyAffineTransform(point, CGAffineTransformInvert(subview->model_.toSuperview()));
        if (View* hit = subview->hitTest(inSubview, event)) return hit;
    }
    return this;
}

// Model states only, and without the contentToBounds offsets that placedTransformToWindow adds.
// The root's own placement is not applied.
CGAffineTransform View::transformToWindow() const {
    CGAffineTransform transform = CGAffineTransformIdentity;
    for (const View* view = this; view->superview_; view = view->superview_)
        transform = CGAffineTransformConcat(transform, view->model_.toSuperview());
    return transform;
}

namespace {
CGAffineTransform between(const View* from, const View* to) {
    // A null view stands for the root's coordinates. The result maps `from` to the root and then
    // back down into `to`.
    const CGAffineTransform fromToRoot = from ? from->transformToWindow() : CGAffineTransformIdentity;
    const CGAffineTransform toToRoot = to ? to->transformToWindow() : CGAffineTransformIdentity;
    return CGAffineTransformConcat(fromToRoot, CGAffineTransformInvert(toToRoot));
}
}  // namespace

CGPoint View::convertPointToView(CGPoint point, const View* view) const {
    return CGPointApplyAffineTransform(point, between(this, view));
}

CGPoint View::convertPointFromView(CGPoint point, const View* view) const {
    return CGPointApplyAffineTransform(point, between(view, this));
}

CGRect View::convertRectToView(CGRect rect, const View* view) const {
    return CGRectApplyAffineTransform(rect, between(this, view));
}

CGRect View::convertRectFromView(CGRect rect, const View* view) const {
    return CGRectApplyAffineTransform(rect, between(view, this));
}

Responder* View::nextResponder() const {
    // A view's controller comes before its superview in the responder chain.
    if (viewController_) return viewController_;
    return superview_;
}

bool View::becomeFirstResponder() {
    if (!window_ || !canBecomeFirstResponder()) return false;
    if (isFirstResponder()) return true;
    // Becoming first responder fails if the current first responder will not resign.
    if (View* current = window_->firstResponder(); current && !current->resignFirstResponder()) return false;
    window_->setFirstResponder(this);
    return true;
}

bool View::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    window_->setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const { return window_ && window_->firstResponder() == this; }

void View::addGestureRecognizer(GestureRecognizer* recognizer) {
    if (!recognizer || recognizer->view_ == this) return;
    Ref<GestureRecognizer> keep(recognizer);
    // The Ref keeps the recognizer alive while the old view lets go of it.
    if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer);
    recognizer->view_ = this;
    gestureRecognizers_.push_back(keep);
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    if (!recognizer || recognizer->view_ != this) return;
    recognizer->view_ = nullptr;
    std::erase_if(gestureRecognizers_,
                  [recognizer](const Ref<GestureRecognizer>& r) { return r == recognizer; });
}

CGAffineTransform View::shownTransformToWindow() const { return placedTransformToWindow(true); }

// With `shown` it reads the shown states, and without it the model states. At each level the
// superview's contentToBounds offset is added after the view's own map.
CGAffineTransform View::placedTransformToWindow(bool shown) const {
    const auto state = [shown](const View& view) -> const ViewState& {
        return shown ? view.shownState() : view.model_;
    };
    CGAffineTransform transform = CGAffineTransformIdentity;
    for (const View* view = this; view->superview_; view = view->superview_)
        transform = CGAffineTransformConcat(CGAffineTransformConcat(transform, state(*view).toSuperview()),
                                            state(*view->superview_).contentToBounds());
    return transform;
}

CGRect View::shownBoxInWindow() const { return subtreeBox(shownTransformToWindow()); }

// The union of the bounds and of every subtree not cut off, in the window. A clipping view stops
// at its own bounds.
CGRect View::subtreeBox(const CGAffineTransform& toWindow) const {
    CGRect box = CGRectApplyAffineTransform(shownState().bounds, toWindow);
    if (clipsToBounds_) return box;
    const CGAffineTransform contentToWindow =
        CGAffineTransformConcat(shownState().contentToBounds(), toWindow);
    for (const Ref<View>& subview : subviews_)
        box = CGRectUnion(box, subview->subtreeBox(CGAffineTransformConcat(
                                   subview->shownState().toSuperview(), contentToWindow)));
    return box;
}

void View::markShownAreaDirty() {
    // Every change of where a subtree shows comes here: the maps holding its box are stale.
    for (const View* view = superview_; view; view = view->superview_) view->subviewMap_.reset();
    if (window_) window_->markDirty(shownBoxInWindow());
}

const SubviewMap* View::subviewMap() const {
    // Views with fewer than kMinimumSubviews subviews have no map, and the compositor draws all of
    // their subviews.
    if (subviews_.size() < SubviewMap::kMinimumSubviews) return nullptr;
    if (!subviewMap_) {
        std::vector<CGRect> boxes;
        boxes.reserve(subviews_.size());
        // Boxes are in this view's content coordinates, one per subview and in subview order, so
        // the indexes the map returns index subviews_. The map is cached until markShownAreaDirty
        // clears it.
        for (const Ref<View>& subview : subviews_)
            boxes.push_back(subview->subtreeBox(subview->shownState().toSuperview()));
        subviewMap_ = std::make_unique<SubviewMap>(boxes);
    }
    return subviewMap_.get();
}

bool View::scrollShownPixels(CGPoint origin) {
    // The pixels in the view's area must be its subtree's alone, drawn solid over whatever lies
    // behind, as the screen shows it now.
    if (!window_ || !superview_ || shown_ || !clipsToBounds_ || layer_ ||
        !(model_.backgroundColor.alpha >= 1))
        return false;
    for (const View* view = this; view; view = view->superview_)
        if (view->hidden_ || !(view->shownState().alpha >= 1)) return false;
    const CGPoint from = contentOrigin(model_.bounds.origin), to = contentOrigin(origin);
    // A single sum catches a NaN or an infinity in any of the four values.
    if (!std::isfinite(from.x + from.y + to.x + to.y)) return false;
    const CGAffineTransform toWindow = shownTransformToWindow();
    QuarterTurn turn;
    // Only whole quarter turns keep screen pixels on a grid that can be copied.
    if (!QuarterTurn::of(toWindow, &turn)) return false;
    CGRect area = CGRectApplyAffineTransform(model_.bounds, toWindow);
    // The area is cut to each clipping ancestor below the root, so only pixels that are really on
    // screen move.
    for (const View* view = superview_; view->superview_; view = view->superview_)
        if (view->clipsToBounds_)
            area = CGRectIntersection(
                area, CGRectApplyAffineTransform(view->shownState().bounds, view->shownTransformToWindow()));
    if (CGRectIsNull(area) || CGRectIsEmpty(area)) return false;
    // The content moves against the origin.
    const float x = from.x - to.x, y = from.y - to.y;
    const CGPoint moved =
        CGPointMake(float(turn.a) * x + float(turn.c) * y, float(turn.b) * x + float(turn.d) * y);
    // The screen may refuse the copy, and then setBounds repaints as usual.
    if (!window_->screen_.scroll(area, moved)) return false;
    // Views in front were copied along with the content, so their areas must be repainted.
    markViewsInFront(area, moved);
    return true;
}

void View::markViewsInFront(CGRect area, CGPoint moved) const {
    // At each level up, the siblings after the view are drawn over it.
    for (const View* view = this; view->superview_; view = view->superview_) {
        const std::vector<Ref<View>>& siblings = view->superview_->subviews_;
        auto front = std::find_if(siblings.begin(), siblings.end(),
                                  [view](const Ref<View>& sibling) { return sibling.get() == view; });
        for (++front; front != siblings.end(); ++front) {
            const View& sibling = **front;
            if (sibling.hidden_ || !(sibling.shownState().alpha > 0)) continue;
            const CGRect covered = CGRectIntersection(sibling.shownBoxInWindow(), area);
            if (CGRectIsNull(covered) || CGRectIsEmpty(covered)) continue;
            // Both where the sibling is and where the scroll carried its pixels are marked, the
            // latter cut to the scrolled area.
            window_->markDirty(covered);
            const CGRect movedTo = CGRectIntersection(CGRectOffset(covered, moved.x, moved.y), area);
            if (!CGRectIsNull(movedTo)) window_->markDirty(movedTo);
        }
    }
}

}  // namespace platform::ui
