/*
 * Builds a dimmed view over the dialog area with a skinned panel centred in it and zooms the panel
 * in over two steps. A button press blows the panel up and fades both out, and only then tells the
 * delegate which button it was. The constructor does all the setup: it loads the view, adds it to
 * the parent, turns off the parent's scrolling and starts the zoom. The destructor undoes it. On
 * rotation, only a popover dialog on older systems fits itself to its parent again, after a delay
 * through relayoutTimer_.
 */
#include "Quillet/ui/dialogs/CCModalViewController.h"

#include <algorithm>

#include "Quillet/core/session/CCPrivateSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace quillet {

using platform::CGRect;
using platform::CGRectMake;
using platform::Color;
using platform::Ref;

namespace {

// Black at the given alpha, used for the backdrop behind the panel.
constexpr Color dimming(float alpha) { return {0, 0, 0, alpha}; }
/// In a popover the panel keeps this far below the top of what it covers.
constexpr float kPopoverTopMargin = 20;

}  // namespace

Ref<CCModalViewController> CCModalViewController::dialogWithUIDescription(CCUIDescription* description,
                                                                          platform::ui::View* parent,
                                                                          bool workarounds, bool fullScreen,
                                                                          bool inPopover) {
    // A null description, one with no data, or a null parent gives nullptr.
    if (!description || !description->dataAvailable() || !parent) return nullptr;
    return Ref<CCModalViewController>::adopt(
        new CCModalViewController(description, parent, workarounds, fullScreen, inPopover));
}

// Full screen is the upright screen, swapped in landscape, so a phone in landscape gets (0, 0,
// 480, 320). Otherwise the size is always kPanelSide square, and panelRect replaces the origin by
// centring. The origins below matter only to other callers.
CGRect CCModalViewController::rectForDeviceOrientation(int orientation, bool fullScreen, bool workarounds,
                                                       bool tablet) {
    const bool landscape = screen::isLandscape(orientation);
    if (fullScreen) {
        const CGRect upright = tablet ? CGRectMake(0, 0, 768, 1024) : CGRectMake(0, 0, 320, 480);
        return landscape ? CGRectMake(0, 0, upright.size.height, upright.size.width) : upright;
    }
    if (tablet) {
        if (workarounds) return CGRectMake(244, 372, kPanelSide, kPanelSide);
        return landscape ? CGRectMake(100, 20, kPanelSide, kPanelSide)
                         : CGRectMake(20, 20, kPanelSide, kPanelSide);
    }
    return workarounds ? CGRectMake(20, 100, kPanelSide, kPanelSide)
                       : CGRectMake(0, 0, kPanelSide, kPanelSide);
}

CCModalViewController::CCModalViewController(CCUIDescription* description, platform::ui::View* parent,
                                             bool workarounds, bool fullScreen, bool inPopover)
    : currentUIDescription_(description),
      useWorkarounds_(workarounds),
      isFullScreen_(fullScreen),
      isInPopover_(inPopover),
      isAttachedToMainWindow_(parent == static_cast<platform::ui::View*>(screen::topApplicationWindow())) {
    // The view is loaded before it is added, and scrolling is turned off only afterwards, because
    // setScrollingOfParent finds the scroll view through view_'s superview.
    loadView(*parent);
    parent->addSubview(view_);
    setScrollingOfParent(false);
    zoomIn();
    // Without a session no rotation observer is registered, so the dialog never relays itself out.
    if (CCPrivateSession* session = screen::session())
        platform::NotificationCenter::defaultCenter().addObserver(
            this, kOrientationDidChangeNotification, session,
            lifeline_.guard([this](auto&) { didRotate(); }));
}

CCModalViewController::~CCModalViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Invalidating stops a pending relayout from firing for a dialog that is gone.
    if (relayoutTimer_) relayoutTimer_->invalidate();
    // The dialog's view never outlives it: a view left behind would keep swallowing touches.
    removeView();
}

void CCModalViewController::removeView() {
    delegate_ = nullptr;
    // Scrolling is turned back on while view_ still has its superview, since the scroll view is
    // found through it.
    setScrollingOfParent(true);
    screen::removeFromSuperview(view_.get());
}

CGRect CCModalViewController::dialogArea(int orientation, const platform::ui::View& parent) const {
    // Full screen and main-window dialogs cover the whole screen for the orientation, passed as
    // full screen. Any other dialog covers its parent's bounds.
    if (isFullScreen_ || isAttachedToMainWindow_)
        return rectForDeviceOrientation(orientation, true, useWorkarounds_, screen::isTablet());
    return parent.bounds();
}

CGRect CCModalViewController::panelRect(int orientation, CGRect area) const {
    CGRect panel = rectForDeviceOrientation(orientation, isFullScreen_, useWorkarounds_, screen::isTablet());
    if (isFullScreen_) return panel;
    // The panel is centred in the area. For an area of (0, 0, 320, 480), a panel w wide lands at x
    // = 160 - w/2.
    panel.origin.x = area.origin.x + area.size.width / 2 - panel.size.width / 2;
    panel.origin.y = area.origin.y + area.size.height / 2 - panel.size.height / 2;
    // In a popover the top is held at least 20 below the area's top. For an area at y 0 that is
    // 200 high, a 300-high panel would start at -50 and is moved down to 20.
    if (isInPopover_) panel.origin.y = std::max(panel.origin.y, area.origin.y + kPopoverTopMargin);
    return panel;
}

void CCModalViewController::loadView(platform::ui::View& parent) {
    const int orientation = screen::currentDeviceOrientation();
    const CGRect area = dialogArea(orientation, parent);
    view_ = platform::makeRef<platform::ui::View>(area);
    view_->setAutoresizingMask(platform::ui::AutoresizingFlexibleWidth |
                               platform::ui::AutoresizingFlexibleHeight);

    CCSkinnedContent content = skinnedContent(*currentUIDescription_);
    panel_ = platform::makeRef<CCSkinnedView>(std::move(content.element), std::move(content.skin),
                                              panelRect(orientation, area), nullptr, false);
    panel_->setDelegate(this);
    view_->addSubview(panel_);

    // Only a main-window dialog with workarounds is turned with the orientation.
    if (useWorkarounds_ && isAttachedToMainWindow_) view_->setTransform(screen::orientationTransform());
    panel_->setTransform(platform::CGAffineTransformMakeScale(0.2f, 0.2f));
    const bool wide = area.size.width > area.size.height;
    // A wide area on the main window is centred with its sides swapped. So 480 x 320 gives (160,
    // 240), the middle of the upright 320 x 480 window.
    view_->setCenter(isAttachedToMainWindow_ && wide
                         ? platform::CGPointMake(area.size.height / 2, area.size.width / 2)
                         : platform::CGPointMake(area.size.width / 2, area.size.height / 2));
    // The bounds take the area as it is, so the panel rect, which panelRect worked out in the
    // area's coordinates, lands centred in the view.
    view_->setBounds(area);
    // A dialog on any other parent is placed by frame, which overrides the centre set above.
    if (!isAttachedToMainWindow_) view_->setFrame(area);
    view_->setBackgroundColor(dimming(0.2f));
    panel_->setAlpha(0.2f);
}

void CCModalViewController::zoomIn() {
    // step_1 grows the panel to 110% at half alpha and deepens the dimming, and its completion
    // starts step_2.
    runAnimation(
        {"step_1"},
        [this] {
            panel_->setTransform(platform::CGAffineTransformMakeScale(1.1f, 1.1f));
            panel_->setAlpha(0.5f);
            view_->setBackgroundColor(dimming(0.5f));
        },
        lifeline_.guard([this](const std::string& name) { animationDidStop(name); }));
}

void CCModalViewController::animationDidStop(const std::string& name) {
    // step_2 settles the panel at its natural size and full alpha with a slightly lighter
    // backdrop. Its completion leads nowhere.
    if (name == "step_1") {
        runAnimation(
            {"step_2"},
            [this] {
                panel_->setTransform(platform::CGAffineTransformIdentity);
                panel_->setAlpha(1);
                view_->setBackgroundColor(dimming(0.4f));
            },
            lifeline_.guard([this](const std::string& stopped) { animationDidStop(stopped); }));
    } else if (name == "buttonpress" && delegate_ && pendingButtonId_) {
        // The delegate may let go of the dialog: nothing of it is used after the call.
        delegate_->dialogButtonPressed(this, *pendingButtonId_);
    }
}

void CCModalViewController::setScrollingOfParent(bool enabled) {
    // Scrolling is changed only when the superview is a ScrollView, and any other parent is left
    // alone.
    if (auto* scroll = dynamic_cast<platform::ui::ScrollView*>(view_->superview()))
        scroll->setScrollEnabled(enabled);
}

void CCModalViewController::skinnedViewButtonPressed(CCSkinnedView&, const std::string& itemId,
                                                     const std::string&, const std::optional<std::string>&) {
    // The id is kept until the buttonpress animation ends, and a second press overwrites it.
    pendingButtonId_ = itemId;
    // The parent can scroll again as soon as a button is pressed, before the fade has finished.
    setScrollingOfParent(true);
    runAnimation(
        {"buttonpress"},
        [this] {
            // The panel doubles from its current scale while both it and the backdrop fade to
            // nothing.
            panel_->setTransform(platform::CGAffineTransformScale(panel_->transform(), 2, 2));
            panel_->setAlpha(0);
            view_->setAlpha(0);
        },
        lifeline_.guard([this](const std::string& name) { animationDidStop(name); }));
}

void CCModalViewController::didRotate() {
    // Only a dialog inside a popover follows its parent's new size, on the older systems.
    CCPrivateSession* session = screen::session();
    if (!isInPopover_ || isFullScreen_ || isAttachedToMainWindow_ || !session || !session->isOnPreiOS5())
        return;
    // A second rotation within kPopoverRelayoutDelay restarts the wait, so only the last one
    // relays out.
    if (relayoutTimer_) relayoutTimer_->invalidate();
    relayoutTimer_ = platform::RunLoop::main().scheduleTimer(
        kPopoverRelayoutDelay, false, lifeline_.guard([this](platform::Timer&) {
            // A dialog taken off its parent in the meantime is left as it is.
            if (!view_->superview()) return;
            view_->setFrame(view_->superview()->bounds());
            view_->setNeedsDisplay();
        }));
}

}  // namespace quillet
