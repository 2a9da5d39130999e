/*
 * Handles the phone host's work beside showing pages. On keyboard show and hide it refits the
 * primary page's frame and records in _keyboardIsOut whether the keyboard is out. On rotation it
 * rebuilds the host view's transform and bounds, swaps the bars and puts back the table's scroll
 * position. The picture upload and the push notice both write the same _pendingUrlString, and the
 * push notice also writes _pendingTabId. The picker's finish callback and dialogButtonPressed read
 * those values back, so a push notice arriving while the picker is open replaces the picker's URL.
 */
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/phone/CCGlobalNavController.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"

// What the phone host does beside showing pages: the keyboard and the turns of the screen, the
// picture upload and the push notice.

namespace quillet {

using platform::Ref;
using platform::Value;

// The keyboard and the screen's turns.

void CCGlobalNavController::keyboardWillAppear(const platform::Notification& notification) {
    // Set before the early return, so a rotation that happens after a page appears still sizes
    // that page for the keyboard.
    _keyboardIsOut = true;
    if (!_primaryViewController) return;
    _primaryViewController->view()->setFrame(pageFrame(isLandscape(), true));
    // The notice may name the row being edited; it is scrolled into view only when both row and
    // section are numbers, with no preferred position.
    const Value& row = notification.userInfo["row"];
    const Value& section = notification.userInfo["section"];
    if (row.isNumber() && section.isNumber())
        _primaryViewController->tableView()->scrollToRowAtIndexPath(
            {section.intValue(), row.intValue()}, platform::ui::TableViewScrollPosition::None, true);
}

void CCGlobalNavController::keyboardWillDisappear() {
    _keyboardIsOut = false;
    if (_primaryViewController) _primaryViewController->view()->setFrame(pageFrame(isLandscape(), false));
}

void CCGlobalNavController::didRotateFromInterfaceOrientation(int fromOrientation) {
    // Read before the bounds change, so the same scroll position can be put back on the table once
    // the page is resized.
    const platform::CGPoint offset = getCurrentRowOffset();
    platform::ui::View* host = view();
    host->setTransform(screen::orientationTransform());
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    // Without a session, the host falls back to portrait.
    const bool landscape = session && screen::isLandscape(session->currentInterfaceOrientation());
    // Fixed phone sizes: 480 by 320 in landscape, 320 by 480 in portrait. The frame is then moved
    // back to the origin, keeping that size.
    host->setBounds(landscape ? platform::CGRectMake(0, 0, 480, 320) : platform::CGRectMake(0, 0, 320, 480));
    host->setFrame({platform::CGPointZero, host->frame().size});
    // A bar is shown only when it matches the orientation: the landscape bar is hidden in
    // portrait, and every other bar from barViews() is hidden in landscape.
    for (CCSkinnedView* bar : barViews()) bar->setHidden((bar == _landscapeNavBarView.get()) != landscape);
    (landscape ? _landscapeNavBarView : _portraitNavBarView)->setNeedsDisplay();
    if (_primaryViewController) {
        // The page frame uses the keyboard state recorded by the keyboard handlers above.
        _primaryViewController->view()->setFrame(pageFrame(landscape, _keyboardIsOut));
        _primaryViewController->tableView()->setContentOffset(offset);
        _primaryViewController->view()->setNeedsDisplay();
    }
    host->setNeedsDisplay();
    // The base class hook runs last, after the host view is laid out for the new orientation.
    CCNavControllerBase::didRotateFromInterfaceOrientation(fromOrientation);
}

// The picture upload.

void CCGlobalNavController::initiateImagePickerWithType(unsigned type, const std::string& urlString,
                                                        platform::CGRect, platform::ui::View*) {
    // Kept for imagePickerControllerDidFinishPickingMedia, which posts the picked media to this
    // URL.
    _pendingUrlString = urlString;
    _imagePicker.open(platform::ui::ImagePickerSourceType(type), this);
}

void CCGlobalNavController::imagePickerControllerDidFinishPickingMedia(
    platform::ui::ImagePickerController&, const platform::ui::PickedMedia& media) {
    // A page is pushed only when posting returns a description, and an unset URL is passed as an
    // empty string. The picker closes in either case.
    if (const Ref<CCUIDescription> post = postPickedPicture(media, _pendingUrlString.value_or("")))
        pushView(post.get(), std::nullopt, kNone, true);
    pickerClosed();
}

void CCGlobalNavController::pickerClosed() {
    // Clearing the top table's selection runs as the close completion, wrapped in _lifeline.guard
    // rather than capturing a bare this.
    _imagePicker.close(_lifeline.guard([this] { clearTopTableSelection(); }));
}

// Dialogs.

void CCGlobalNavController::displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                                      const std::string& tabId) {
    // Held until the user answers the dialog; any earlier pending pair, including a picker's URL,
    // is overwritten.
    _pendingTabId = tabId;
    _pendingUrlString = urlString;
    // A dialog already on screen loses its delegate before removal, so its buttons can no longer
    // reach dialogButtonPressed once it is replaced.
    if (_modalViewController) {
        _modalViewController->setDelegate(nullptr);
        _modalViewController->removeView();
    }
    _modalViewController = CCModalViewController::dialogWithUIDescription(
        CCTheming::uiDescriptionForTwoButtonDialogWithTitle("Incoming Notification", alert, "OK", "Cancel")
            .get(),
        view(), false, false, false);
    // If the dialog fails to build, no delegate is set and the pending URL and tab stay stored.
    if (_modalViewController) _modalViewController->setDelegate(this);
}

void CCGlobalNavController::dialogButtonPressed(CCSessionDialog* dialog, const std::string& buttonId) {
    // Presses from any dialog other than the current modal one are ignored.
    if (!dialog || dialog != _modalViewController.get()) return;
    // Both pending values are taken and cleared whichever button was pressed, so any other button
    // discards them.
    const std::optional<std::string> url = std::exchange(_pendingUrlString, std::nullopt);
    const std::optional<std::string> tab = std::exchange(_pendingTabId, std::nullopt);
    _modalViewController->removeView();
    releaseLater(_modalViewController);
    // Only the "button1" id with a stored URL opens a page, on the stored tab, coming up from the
    // bar.
    if (buttonId == "button1" && url) pushView(pageForUrl(*url).get(), tab, kUpFromBar, false);
}

}  // namespace quillet
