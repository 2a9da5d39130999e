#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/View.h"

namespace quillet {

/// The tablet host's open popovers, bottom first. Besides keeping them it spreads them out to the
/// right when they would cover each other (the cascade), dims the pages under the top one, and
/// closes them one, several or all at once. Anchors are kept in the coordinates of the host's tap
/// catcher, the full-screen view behind the popovers. Main thread only.
class CCPopoverStack {
public:
    /// Where the cascade leaves room for the last popover, from the catcher's right edge.
    static constexpr float kCascadeMargin = 370;
    /// The cascade starts once the top anchor's right edge comes this close to the right edge.
    static constexpr float kCascadeThreshold = 390;
    static constexpr float kSecondDim = 0.2f;
    static constexpr float kDeeperDim = 0.6f;

    struct Record {
        platform::Ref<platform::ui::PopoverController> popover;
        /// The anchor in the catcher's coordinates; its x follows the last cascade shift.
        platform::CGRect startRect;
        /// The frame view's x when added (recorded only).
        float startX = 0;
        /// Where the cascade wants the frame view, and where it last put it (0: nowhere).
        float wantedX = 0;
        float currentX = 0;
    };

    /// `tapCatcher` is not retained: the host owns it for as long as it owns the stack.
    explicit CCPopoverStack(platform::ui::View* tapCatcher) : tapCatcher_(tapCatcher) {}

    bool empty() const { return records_.empty(); }
    int count() const { return int(records_.size()); }
    const Record& record(int index) const { return records_[std::size_t(index)]; }
    /// The top popover, or nullptr.
    platform::ui::PopoverController* top() const;

    /// Puts a presented popover on top, its anchor given in the catcher's coordinates.
    void add(platform::ui::PopoverController* popover, platform::CGRect normalisedRect);
    /// `rect` of `view` in the catcher's coordinates.
    platform::CGRect normalisedRect(platform::CGRect rect, const platform::ui::View* view) const;
    /// The views that stay touchable while a popover shows: every open popover's content, bottom
    /// first, then the tap catcher.
    std::vector<platform::Ref<platform::ui::View>> passthroughViews() const;

    /// Spreads the popovers out when forced (once a spacing is known), or when the top anchor
    /// reaches the cascade threshold; then dims. `leaveGap` counts a place for a popover about to
    /// come. When `newestAdded`, the top anchor then moves by the last shift.
    void rearrange(bool force, bool leaveGap, bool newestAdded);
    /// The top page undimmed, the one under it at 0.2, every deeper one at 0.6.
    void dim();

    /// Dismisses, animated, every record of the popover and removes the last of them.
    void clearPopover(platform::ui::PopoverController* popover);
    /// Dismisses the top popover and removes its record.
    void removeTop(bool animated);
    /// Dismisses every popover without animation and forgets them; the cascade's state is kept.
    void clearAll();
    /// The last record whose content holds `point` of `view`, or nullopt.
    std::optional<int> indexOfRecordContaining(platform::CGPoint point, platform::ui::View* view) const;
    /// Closes every popover above the record.
    void clearAbove(int index);

    float firstPopoverNormalisedX() const { return firstPopoverNormalisedX_; }
    float firstPopoverGap() const { return firstPopoverGap_; }
    float lastPopoverShift() const { return lastPopoverShift_; }

private:
    std::vector<Record> records_;
    platform::ui::View* tapCatcher_;
    float firstPopoverNormalisedX_ = 0;
    float firstPopoverGap_ = 0;
    float lastPopoverShift_ = 0;
};

/// The view a popover's content shows in: a table controller's table, else its view.
platform::ui::View* popoverContentView(platform::ui::PopoverController* popover);

}  // namespace quillet
