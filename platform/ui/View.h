#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Responder.h"

namespace platform::ui {

class GestureRecognizer;
class GraphicsContext;
class Layer;
class SubviewMap;
class ViewController;
class Window;

/// Which edges and sizes of a view follow its superview's size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1,
    AutoresizingFlexibleWidth = 2,
    AutoresizingFlexibleRightMargin = 4,
    AutoresizingFlexibleTopMargin = 8,
    AutoresizingFlexibleHeight = 16,
    AutoresizingFlexibleBottomMargin = 32,
};

/// What a view's kept drawing does when its bounds change size: stretched to the new size, or
/// drawn again.
enum class ContentMode { ScaleToFill = 0, Redraw = 3 };

/// The geometry and look of a view that animations move: the model's values, or the ones shown
/// while an animation runs.
struct ViewState {
    CGRect bounds = CGRectZero;
    CGPoint center = CGPointZero;
    CGAffineTransform transform = CGAffineTransformIdentity;
    float alpha = 1;
    Color backgroundColor = Color::clear();

    /// Maps the view's bounds coordinates into its superview's: about the bounds' centre, by the
    /// transform, to the center.
    CGAffineTransform toSuperview() const;
    /// Maps the bounds coordinates the subviews stand in to where they show: at the bounds origin
    /// rounded to whole points, so that scrolled content lands on whole pixels and a scroll moves
    /// it by an exact copy.
    CGAffineTransform contentToBounds() const;
};

/// A rectangle of the toolkit's window that draws and takes touches, with subviews in front of it
/// (later subviews in front of earlier ones). Points are y down.
///
/// The frame is where the view stands in its superview: the box of its bounds, turned by its
/// transform about its center. A view draws by overriding drawRect, which runs only when the view
/// was marked (setNeedsDisplay, its first showing, a resize with ContentMode::Redraw), at the
/// window's next display pass, into a layer kept between passes. Overrides of drawRect do not call
/// this class's version.
class View : public Responder {
public:
    explicit View(CGRect frame = CGRectZero);

    // Geometry.
    CGRect frame() const;
    /// Puts the center at the rectangle's centre and sizes the bounds so that, transformed, they
    /// fill it: a view turned a quarter gets its width and height swapped. A transform that turns
    /// by other angles keeps the bounds' size.
    void setFrame(CGRect frame);
    CGRect bounds() const { return model_.bounds; }
    /// The origin is the point of the view's own space at its top-left corner: subviews move by
    /// the opposite (the content offset of a scrolling view).
    void setBounds(CGRect bounds);
    CGPoint center() const { return model_.center; }
    void setCenter(CGPoint center);
    const CGAffineTransform& transform() const { return model_.transform; }
    void setTransform(const CGAffineTransform& transform);

    // Look.
    float alpha() const { return model_.alpha; }
    void setAlpha(float alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    Color backgroundColor() const { return model_.backgroundColor; }
    void setBackgroundColor(Color color);
    /// Whether subviews are cut off at the bounds (drawing and hit tests).
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }

    // The tree.
    View* superview() const { return superview_; }
    const std::vector<Ref<View>>& subviews() const { return subviews_; }
    /// The window the view is in, or nullptr.
    Window* window() const { return window_; }
    /// Adds `view` in front of every subview, taking it from its old superview first.
    void addSubview(View* view);
    void insertSubviewAtIndex(View* view, std::size_t index);
    void insertSubviewBelowSubview(View* view, View* sibling);
    void insertSubviewAboveSubview(View* view, View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    bool isDescendantOfView(const View* view) const;
    /// This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    /// Called after the view joined or left a window (its window() tells which).
    virtual void didMoveToWindow() {}

    // A weak name for the view.
    /// A number naming this view while it lives, for records that hold only property-list values
    /// (a notification's user info read later): the holder keeps no reference, and the number is
    /// never given to another view, so once this one is gone it names nothing.
    std::int64_t handle();
    /// The living view `handle` names, or nullptr.
    static View* viewForHandle(std::int64_t handle);

    // Layout.
    void setNeedsLayout();
    /// Lays the view and its subviews out now when marked.
    void layoutIfNeeded();
    /// Places the subviews; runs at the display pass after setNeedsLayout or a bounds size change.
    virtual void layoutSubviews() {}
    /// The size the view would like within `size`: its current size unless a subclass knows better.
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();

    // Drawing.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    /// Draws the view's content in its bounds coordinates into GraphicsContext::current().
    virtual void drawRect(CGRect rect);
    /// What the view last drew, or nullptr when it draws nothing.
    const Layer* layer() const { return layer_.get(); }

    // Hit tests and coordinates.
    /// Whether `point` (bounds coordinates) is on the view; a miss hides the subviews from hit tests.
    virtual bool pointInside(CGPoint point, Event* event);
    /// The front-most view under `point` (bounds coordinates) that takes touches: not hidden, alpha
    /// of at least 0.01, interaction on, inside every ancestor up to this one.
    virtual View* hitTest(CGPoint point, Event* event);
    /// Conversions between the spaces of two views of one tree (nullptr: the window's, or the root's
    /// outside a window), through every transform and bounds origin between them.
    CGPoint convertPointToView(CGPoint point, const View* view) const;
    CGPoint convertPointFromView(CGPoint point, const View* view) const;
    CGRect convertRectToView(CGRect rect, const View* view) const;
    CGRect convertRectFromView(CGRect rect, const View* view) const;

    /// The controller whose view this is, then the superview.
    Responder* nextResponder() const override;
    /// The mouse wheel turned over the view by `delta` (points, positive towards the end of the
    /// content). True when the view scrolled; otherwise the wheel goes on to the superview.
    virtual bool scrollWheel(CGPoint /*delta*/) { return false; }

    // The first responder: the one view of a window that takes typed text.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    /// Asks the window's current first responder to resign, then takes its place. False outside a
    /// window, when this view cannot, or when the current one refuses. Overrides call this one.
    virtual bool becomeFirstResponder();
    /// False when the view cannot resign; leaving the window resigns regardless.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // Gesture recognizers see the touches of this view and its subtree first. Retained.
    void addGestureRecognizer(GestureRecognizer* recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    const std::vector<Ref<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    ViewController* viewController() const { return viewController_; }

    /// What is on the screen now: the model, or the values an animation shows.
    const ViewState& shownState() const { return shown_ ? *shown_ : model_; }
    /// The map from this view's bounds coordinates to its window's (or its root's): by the model's
    /// values (what touches and conversions use), and as shown.
    CGAffineTransform transformToWindow() const;
    CGAffineTransform shownTransformToWindow() const;
    /// The box (window coordinates) of the view and its subtree as shown, subviews cut at clipping
    /// views.
    CGRect shownBoxInWindow() const;
    /// Where the subviews' subtrees show, for the compositor: made when first asked after a change,
    /// or nullptr for a view of few subviews.
    const SubviewMap* subviewMap() const;

protected:
    ~View() override;

private:
    friend class Animator;
    friend class ViewController;
    friend class Window;

    /// Marks the area the subtree shows now for recomposition.
    void markShownAreaDirty();
    /// The map from bounds coordinates to the window's, through the values shown or the model's.
    CGAffineTransform placedTransformToWindow(bool shown) const;
    /// Shows a move of the bounds origin to `origin` by moving the pixels on the screen, when
    /// nothing but this view's subtree shows where it stands; false, having done nothing, when it
    /// cannot.
    bool scrollShownPixels(CGPoint origin);
    /// Marks where views in front of this one cover `area` (window points), and where their
    /// pixels there went when the area moved by `moved`.
    void markViewsInFront(CGRect area, CGPoint moved) const;
    void boundsSizeChanged(CGSize oldSize);
    void resizeWithOldSuperviewSize(CGSize oldSize);
    void insertSubview(View* view, std::size_t index);
    void detachFromSuperview();
    void moveToWindow(Window* window);
    CGRect subtreeBox(const CGAffineTransform& toWindow) const;
    /// The display pass's work on this view: its layout, then its drawing when marked.
    void layoutSubtreeIfNeeded();
    void displaySubtreeIfNeeded();
    void redraw();
    /// Marks this view and those above it as leading to a view that waits to draw.
    void markSubtreeNeedsDisplay();
    GraphicsContext& prepareLayer();

    ViewState model_;
    std::optional<ViewState> shown_;
    bool hidden_ = false;
    bool opaque_ = true;
    bool clipsToBounds_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;

    View* superview_ = nullptr;
    std::vector<Ref<View>> subviews_;
    Window* window_ = nullptr;
    ViewController* viewController_ = nullptr;

    bool needsLayout_ = true;
    bool needsDisplay_ = false;
    bool subtreeNeedsDisplay_ = false;  // this view or one below it needs display
    bool drawsNothing_ = false;         // reached this class's drawRect: never asked again
    std::unique_ptr<Layer> layer_;
    mutable std::unique_ptr<SubviewMap> subviewMap_;  // nullptr until asked, and after a change
    std::vector<Ref<GestureRecognizer>> gestureRecognizers_;
    std::int64_t handle_ = 0;  // 0 until asked for
};

}  // namespace platform::ui
