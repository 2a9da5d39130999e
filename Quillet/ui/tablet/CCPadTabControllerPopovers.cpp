/*
 * The tablet host's popovers: closing the top one, all of them, or those above a touched page,
 * handling a tap on the full-screen catcher, and closing the page before a turn of the screen and
 * opening it again after. Every clear goes through _popoverInfoStack, which dismisses and forgets
 * the popovers, and most clears then lay the stack out again. _lastPopoverAdded is cleared
 * whenever its popover may have left the stack, because rearranging uses it to decide whether the
 * top anchor should follow the cascade. A turn saves the page's URL in _urlPostOrientation, and a
 * timer later pushes that page again.
 */
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/tablet/CCPadTabController.h"
#include "platform/foundation/RunLoop.h"

// The popover half of the tablet host: the tap catcher, taps on a lower popover, the clears and
// the page closed and opened again around a turn of the screen.

namespace quillet {

using platform::CGPoint;
using platform::Ref;
using platform::ui::PopoverController;
using platform::ui::View;

// newestAdded is true while the latest page opening's popover is still tracked, so only then does
// the top anchor move with the cascade shift.
void CCPadTabController::rearrangePopovers(bool force, bool leaveGap) {
    _popoverInfoStack.rearrange(force, leaveGap, _lastPopoverAdded != nullptr);
}

void CCPadTabController::clearLastPopover() {
    // The tracked popover is forgotten before it is removed, so later rearranges don't shift the
    // new top's anchor on its behalf.
    if (_popoverInfoStack.top() == _lastPopoverAdded) _lastPopoverAdded = nullptr;
    _popoverInfoStack.removeTop(true);
    rearrangePopovers(true, false);
    // While popovers remain, the bar and the host view stay as they are; only the last removal
    // releases the bar's button, shrinks the host back to the bar and tells the client.
    if (!_popoverInfoStack.empty()) return;
    _selectedTabId.reset();
    if (_leftBarView) {
        _leftBarView->setDepressedButton(std::nullopt);
        _leftBarView->setNeedsDisplay();
    }
    updateMainViewShouldIntercept(false, false);
    tellClientiPadPopoversDeactivated();
}

// `tell` false lets a caller that may open a page straight away hold back the deactivated notice,
// as tapCatcherTouched does for a tap on the bar.
void CCPadTabController::clearAllPopoversAndTellClient(bool tell) {
    _popoverInfoStack.clearAll();
    _lastPopoverAdded = nullptr;
    emptyUrlHistory();
    if (tell) tellClientiPadPopoversDeactivated();
}

void CCPadTabController::popoverControllerDidDismissPopover(PopoverController& popover) {
    // Only the tracking is dropped here; the stack's record of this popover is left untouched.
    if (_lastPopoverAdded == &popover) _lastPopoverAdded = nullptr;
}

void CCPadTabController::tapCatcherTouched() {
    const Ref<CCPadTabController> self(this);
    // Reset here and read after touchAtPoint: it then says whether the bar's press kept the host
    // full screen and darkened.
    _tabViewGotButton = false;
    _selectedTabId.reset();
    if (_leftBarView) {
        _leftBarView->setDepressedButton(std::nullopt);
        _leftBarView->setNeedsDisplay();
    }
    platform::ui::Event* event = _bigButton->lastEndedEvent();
    const platform::ui::TouchSet touches =
        event ? event->touchesForView(_bigButton.get()) : platform::ui::TouchSet();
    // Only a single touch on the visible bar is passed on; several touches, or a hidden bar, close
    // everything and shrink the host.
    if (touches.count() == 1 && _leftBarView && !_leftBarView->isHidden()) {
        const CGPoint onBar = _leftBarView->convertPointFromView(
            touches.anyObject()->locationInView(_bigButton.get()), _bigButton.get());
        if (_leftBarView->hitTest(onBar, event)) {
            // The finger was on the bar: the popovers close and its button is pressed, in one tap.
            clearAllPopoversAndTellClient(false);
            _leftBarView->touchAtPoint(onBar);
            // No button stayed pressed, so no page is opening and the client hears of the
            // deactivation now.
            if (!_leftBarView->depressedButton()) tellClientiPadPopoversDeactivated();
            updateMainViewShouldIntercept(_tabViewGotButton, _tabViewGotButton);
            return;
        }
    }
    clearAllPopoversAndTellClient(true);
    updateMainViewShouldIntercept(false, false);
}

void CCPadTabController::genericTableViewControllerGotTouchPoint(CGPoint point, CCGenericTableViewController*,
                                                                 View* view) {
    // The topmost popover holding the point stays and each one above it closes; e.g. with three
    // open and a touch in the bottom one, the two above go and the bottom is undimmed. A touch in
    // none of them changes nothing.
    const std::optional<int> touched = _popoverInfoStack.indexOfRecordContaining(point, view);
    if (!touched) return;
    _popoverInfoStack.clearAbove(*touched);
    rearrangePopovers(true, false);
}

void CCPadTabController::willRotateToInterfaceOrientation(int orientation, double duration) {
    if (!_popoverInfoStack.empty()) {
        if (_leftBarView) _leftBarView->setHidden(true);
        CCPrivateSession* session = CCPrivateSession::sharedInstance();
        // Every popover but the bottom goes; then the bottom page's URL is kept and it goes too,
        // its history entry dropped because reopening pushes it again.
        if (session && !session->isOnPreiOS5()) {
            while (_popoverInfoStack.count() >= 2) _popoverInfoStack.removeTop(false);
            if (CCGenericTableViewController* page = currentDisplayedGenericTableViewController())
                if (CCUIDescription* shown = page->currentUIDescription()) _urlPostOrientation = shown->_url;
            // The page goes for the turn; it comes back as the history's newest entry.
            _popoverInfoStack.removeTop(false);
            removeLastUrlHistoryItem();
            _lastPopoverAdded = nullptr;
        }
        // Set even when the session check fails, so the host stays full screen after the turn.
        _recreatePopoverPostOrientation = true;
    }
    CCNavControllerBase::willRotateToInterfaceOrientation(orientation, duration);
}

void CCPadTabController::didRotateFromInterfaceOrientation(int fromOrientation) {
    view()->setTransform(screen::orientationTransform());
    if (_recreatePopoverPostOrientation) {
        if (_leftBarView) _leftBarView->setHidden(false);
        updateMainViewShouldIntercept(true, true);
        CCPrivateSession* session = CCPrivateSession::sharedInstance();
        // The flag keeps a second turn from scheduling another reopening before the timer fires;
        // the URL is captured by value when scheduling.
        if (session && !session->isOnPreiOS5() && !_backgroundThreadRunning) {
            _backgroundThreadRunning = true;
            platform::RunLoop::main().scheduleTimer(
                kReopenDelay, false, _lifeline.guard([this, url = _urlPostOrientation](platform::Timer&) {
                    reopenPageAfterTurn(url);
                }));
        }
        _recreatePopoverPostOrientation = false;
    } else {
        updateMainViewShouldIntercept(false, false);
    }
    CCNavControllerBase::didRotateFromInterfaceOrientation(fromOrientation);
}

// Without a tab the page takes the fallback anchor. The state is reset and the notification posted
// even when no URL was kept.
void CCPadTabController::reopenPageAfterTurn(std::optional<platform::net::URL> url) {
    const Ref<CCPadTabController> self(this);
    if (url)
        pushView(pageForUrl(url->absoluteString()).get(), std::nullopt, navAnimation::kNoStackPush, false);
    _urlPostOrientation.reset();
    _backgroundThreadRunning = false;
    platform::NotificationCenter::defaultCenter().postNotification(kPopoverRecreatedNotification, this);
}

}  // namespace quillet
