/*
 * Each record keeps a popover with its anchor in the tap catcher's coordinates. The first add
 * fixes the cascade's left start at that anchor's right edge; rearrange spreads the frames right
 * from it in equal gaps, never wider than the first gap, and then dims. The clear methods dismiss
 * popovers and drop their records. The start and the first gap survive clearAll, so later cascades
 * reuse the first spacing.
 */
#include "Quillet/ui/tablet/CCPopoverStack.h"

#include "Quillet/ui/pages/CCGenericTableViewController.h"

namespace quillet {

using platform::CGPoint;
using platform::CGRect;
using platform::Ref;
using platform::ui::PopoverController;
using platform::ui::View;

// The content controller's view, or nullptr when the popover or its content is absent.
View* popoverContentView(PopoverController* popover) {
    platform::ui::ViewController* content = popover ? popover->contentViewController() : nullptr;
    return content ? content->view() : nullptr;
}

PopoverController* CCPopoverStack::top() const {
    return records_.empty() ? nullptr : records_.back().popover.get();
}

void CCPopoverStack::add(PopoverController* popover, CGRect normalisedRect) {
    Record record{.popover = Ref<PopoverController>(popover), .startRect = normalisedRect};
    if (View* frame = popover->frameView()) record.startX = frame->frame().origin.x;
    records_.push_back(record);
    // Set only while still 0; e.g. a first anchor at x 10, 60 wide, starts the cascade at 70.
    if (firstPopoverNormalisedX_ == 0) firstPopoverNormalisedX_ = CGRectGetMaxX(normalisedRect);
}

CGRect CCPopoverStack::normalisedRect(CGRect rect, const View* view) const {
    return tapCatcher_->convertRectFromView(rect, view);
}

// Touches in any open page or on the catcher still reach them while a newer popover shows.
std::vector<Ref<View>> CCPopoverStack::passthroughViews() const {
    std::vector<Ref<View>> views;
    for (const Record& record : records_)
        if (View* content = popoverContentView(record.popover.get())) views.emplace_back(content);
    views.emplace_back(tapCatcher_);
    return views;
}

// E.g. catcher width 1024, start 70, three records, leaveGap: places is 3 and spreading starts
// once the top anchor's right edge passes 634; the gap is (1024 - 370 - 70) / 3 ≈ 194.7, giving x
// 70, 264.7 and 459.3. Without force or leaveGap the top record gets no new place.
void CCPopoverStack::rearrange(bool force, bool leaveGap, bool newestAdded) {
    // Nothing is placed before the first add, or with an empty stack.
    if (firstPopoverNormalisedX_ == 0 || records_.empty()) return;
    const CGRect topAnchor = records_.back().startRect;
    const float width = tapCatcher_->bounds().size.width;
    const bool spread =
        (force && firstPopoverGap_ != 0) || CGRectGetMaxX(topAnchor) > width - kCascadeThreshold;
    // The places to share out: one per popover under the top, and one more for a popover that is
    // to come or to stay. With none there is nothing to spread.
    const int places = count() - 1 + (force || leaveGap ? 1 : 0);
    if (spread && places >= 1) {
        float gap = (width - kCascadeMargin - firstPopoverNormalisedX_) / float(places);
        if (firstPopoverGap_ == 0)
            firstPopoverGap_ = gap;
        else if (firstPopoverGap_ < gap)
            gap = firstPopoverGap_;
        for (int i = 0; i < places; ++i)
            records_[std::size_t(i)].wantedX = firstPopoverNormalisedX_ + gap * float(i);
        for (Record& record : records_) {
            // A wantedX of 0 means the cascade never placed this record.
            if (record.wantedX == 0) continue;
            // Ends as the shift of the last record moved, which the newest anchor then follows.
            lastPopoverShift_ = record.wantedX - record.currentX;
            record.currentX = record.wantedX;
            if (View* frame = record.popover->frameView()) {
                CGRect moved = frame->frame();
                moved.origin.x = record.wantedX;
                frame->setFrame(moved);
            }
        }
    }
    dim();
    if (newestAdded && lastPopoverShift_ != 0) records_.back().startRect.origin.x += lastPopoverShift_;
}

void CCPopoverStack::dim() {
    const int total = count();
    for (int i = 0; i < total; ++i) {
        auto* page = dynamic_cast<CCGenericTableViewController*>(
            records_[std::size_t(i)].popover->contentViewController());
        if (!page) continue;
        // Depth counts from the top: with three pages, the top is 0, the next 0.2, the bottom 0.6.
        // Content other than a table page keeps its depth but isn't dimmed.
        const int depth = total - i;
        page->setDimAmount(depth == 1 ? 0 : depth == 2 ? kSecondDim : kDeeperDim);
    }
}

void CCPopoverStack::clearPopover(PopoverController* popover) {
    // Held so the popover outlives the erase; every matching record is dismissed but only the last
    // one is erased.
    const Ref<PopoverController> keep(popover);
    for (const Record& record : records_)
        if (record.popover == popover) record.popover->dismissPopoverAnimated(true);
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (it->popover != popover) continue;
        records_.erase(std::next(it).base());
        return;
    }
}

void CCPopoverStack::removeTop(bool animated) {
    if (records_.empty()) return;
    const Ref<PopoverController> popover = records_.back().popover;
    // Popped before dismissal, so anything called during it sees the stack without this record.
    records_.pop_back();
    popover->dismissPopoverAnimated(animated);
}

void CCPopoverStack::clearAll() {
    std::vector<Record> closing;
    // Swapped out first, so records_ is already empty while the popovers dismiss.
    closing.swap(records_);
    for (const Record& record : closing) record.popover->dismissPopoverAnimated(false);
}

std::optional<int> CCPopoverStack::indexOfRecordContaining(CGPoint point, View* view) const {
    // Searched from the top, so where popovers overlap the higher one wins.
    for (int i = count() - 1; i >= 0; --i) {
        View* content = popoverContentView(records_[std::size_t(i)].popover.get());
        if (content && content->pointInside(content->convertPointFromView(point, view), nullptr)) return i;
    }
    return std::nullopt;
}

void CCPopoverStack::clearAbove(int index) {
    // Collected first because each clearPopover erases a record and shifts the indices; an index
    // at or past the top closes nothing.
    std::vector<Ref<PopoverController>> above;
    for (int i = index + 1; i < count(); ++i) above.push_back(records_[std::size_t(i)].popover);
    for (const Ref<PopoverController>& popover : above) clearPopover(popover.get());
}

}  // namespace quillet
