/*
 * Keeps a tree of views in which each superview holds references to its subviews and each subview
 * keeps a plain back pointer. Positions in the window are summed up the superview chain, and hit
 * testing walks subviews front to back.
 */
#include "platform/app/View.h"

#include <algorithm>
#include <utility>

#include "platform/app/Screen.h"

namespace platform {

View* View::viewWithFrame(CGRect frame) {
    auto* view = new View;
    return autoreleaseIfInitialised(view, view->initWithFrame(frame));
}

bool View::initWithFrame(CGRect frame) {
    frame_ = frame;
    contentScaleFactor_ = Screen::scale();
    return true;
}

View::~View() {
    // Clears the back pointers so that surviving subviews do not point at this destroyed view.
    for (const Ref<View>& subview : subviews_) subview->superview_ = nullptr;
}

CGRect View::frameInWindow() const {
    CGRect frame = frame_;
    // For example, a frame origin of (5, 5) in a superview at (20, 30) inside a root at (0, 0)
    // gives (25, 35).
    for (const View* above = superview_; above; above = above->superview_) {
        frame.origin.x += above->frame_.origin.x;
        frame.origin.y += above->frame_.origin.y;
    }
    return frame;
}

void View::addSubview(View* view) {
    if (!view) return;
    for (const View* above = this; above; above = above->superview_)
        if (above == view) return;  // a view cannot hold itself or its ancestors
    // The reference is taken before removeFromSuperview, which may drop the last other reference.
    Ref<View> held(view);
    view->removeFromSuperview();
    view->superview_ = this;
    subviews_.push_back(held);
}

void View::removeFromSuperview() {
    View* superview = std::exchange(superview_, nullptr);
    if (!superview) return;
    Ref<View> keep(this);  // the superview may hold the last reference
    std::erase_if(superview->subviews_, [&](const Ref<View>& subview) { return subview.get() == this; });
}

View* View::hitTest(CGPoint point) {
    if (!CGRectContainsPoint(frameInWindow(), point)) return nullptr;
    for (auto subview = subviews_.rbegin(); subview != subviews_.rend(); ++subview)
        if ((*subview)->isUserInteractionEnabled())
            if (View* hit = (*subview)->hitTest(point)) return hit;
    return this;
}

void View::setFrame(CGRect frame) {
    // A move without a resize does not lay the view out.
    bool resized = !(frame.size == frame_.size);
    frame_ = frame;
    if (resized) layoutSubviews();
}

}  // namespace platform
