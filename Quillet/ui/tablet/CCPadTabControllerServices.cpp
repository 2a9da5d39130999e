/*
 * Starts what the dispatcher and the pages ask of the tablet host: a push notice alert that can
 * open a page, and a picture picker in a popover whose chosen picture is posted to a URL. Both
 * keep their URL in _pendingUrlString until answered, so a later notice or picker replaces the
 * earlier one's URL.
 */
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/dialogs/CCImagePickerUnderlay.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/tablet/CCPadTabController.h"
#include "platform/foundation/Log.h"

// What the tablet host starts for the dispatcher and the pages: the push notice and the picture upload.

namespace quillet {

using platform::Ref;

void CCPadTabController::displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                                   const std::string&) {
    _pendingUrlString = urlString;
    // One notice at a time: an earlier alert is dismissed and its URL already overwritten.
    if (_pushNoticeAlert) _pushNoticeAlert->dismiss();
    _pushNoticeAlert = platform::makeRef<platform::ui::AlertView>(
        "Incoming Notification", alert, static_cast<platform::ui::AlertViewDelegate*>(this), "Cancel",
        std::vector<std::string>{"OK"});
    _pushNoticeAlert->show();
}

void CCPadTabController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
    // Both are taken out before anything else, whichever button was hit; only the button titled
    // "OK" with a URL opens the page, anchored at the challenges tab.
    const std::optional<std::string> url = std::exchange(_pendingUrlString, std::nullopt);
    const Ref<platform::ui::AlertView> answered = std::exchange(_pushNoticeAlert, nullptr);
    if (alert.buttonTitleAtIndex(index) == "OK" && url)
        pushView(pageForUrl(*url).get(), std::string(kChallengesTab), 2, false);
}

void CCPadTabController::initiateImagePickerWithType(unsigned type, const std::string& urlString,
                                                     platform::CGRect rect, platform::ui::View* view) {
    _pendingUrlString = urlString;
    const auto picker = makeEditingImagePicker(platform::ui::ImagePickerSourceType(type), this);
    auto popover = platform::makeRef<platform::ui::PopoverController>(picker.get());
    popover->setDelegate(this);
    popover->setPassthroughViews(_popoverInfoStack.passthroughViews());
    // The anchor narrows by 5 on an empty stack, else by 270; e.g. a 300-wide rect becomes 295 or
    // 30.
    rect.size.width -= _popoverInfoStack.empty() ? 5 : 270;
    platform::ui::View* anchorView = view ? view : this->view();
    popover->presentPopoverFromRect(rect, anchorView, platform::ui::PopoverArrowDirectionLeft, true);
    // The picker joins the stack like a page, its anchor kept in the catcher's coordinates, and
    // rearranging leaves a place for a popover to come.
    _popoverInfoStack.add(popover.get(), _popoverInfoStack.normalisedRect(rect, anchorView));
    rearrangePopovers(false, true);
}

void CCPadTabController::imagePickerControllerDidCancel(platform::ui::ImagePickerController& picker) {
    // A tap elsewhere may have closed the picker's popover already: the one on top is then another's.
    platform::ui::PopoverController* top = _popoverInfoStack.top();
    if (top && top->contentViewController() == &picker) clearLastPopover();
}

void CCPadTabController::imagePickerControllerDidFinishPickingMedia(
    platform::ui::ImagePickerController& picker, const platform::ui::PickedMedia& media) {
    // Without a pending URL the picture is posted with an empty one.
    const Ref<CCUIDescription> post = postPickedPicture(media, _pendingUrlString.value_or(""));
    // The picker's popover closes, a picture sent or not.
    imagePickerControllerDidCancel(picker);
    // The result page opens with noStackPush set.
    if (post) pushView(post.get(), std::nullopt, navAnimation::kNoStackPush, true);
}

}  // namespace quillet
