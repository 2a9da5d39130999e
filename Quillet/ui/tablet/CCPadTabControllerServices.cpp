#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/dialogs/CCImagePickerUnderlay.h"
#include "Quillet/ui/dialogs/CCModalViewController.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/tablet/CCPadTabController.h"
#include "platform/foundation/Log.h"

// What the tablet host starts for the dispatcher and the pages, and what it makes of fetch results.

namespace quillet {

using platform::Ref;
using platform::Value;

void CCPadTabController::displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                                   const std::string&) {
    _pendingUrlString = urlString;
    if (_pushNoticeAlert) _pushNoticeAlert->dismiss();
    _pushNoticeAlert = platform::makeRef<platform::ui::AlertView>(
        "Incoming Notification", alert, static_cast<platform::ui::AlertViewDelegate*>(this), "Cancel",
        std::vector<std::string>{"OK"});
    _pushNoticeAlert->show();
}

void CCPadTabController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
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
    rect.size.width -= _popoverInfoStack.empty() ? 5 : 270;
    platform::ui::View* anchorView = view ? view : this->view();
    popover->presentPopoverFromRect(rect, anchorView, platform::ui::PopoverArrowDirectionLeft, true);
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
    const Ref<CCUIDescription> post = postPickedPicture(media, _pendingUrlString.value_or(""));
    // The picker's popover closes, a picture sent or not.
    imagePickerControllerDidCancel(picker);
    if (post) pushView(post.get(), std::nullopt, navAnimation::kNoStackPush, true);
}

void CCPadTabController::initiateSendSMSMessage(const std::optional<std::string>& text,
                                                const std::vector<std::string>& recipients) {
    _overlays.startComposer(this, text, recipients);
}

void CCPadTabController::SMSCompletedWithResult(int result) {
    const Ref<CCSMSViewController> composer = _overlays.takeComposer();
    if (!composer) return;
    if (const Ref<CCUIDescription> page = messageResultPage(result, composer->smsRecipients()))
        pushView(page.get(), std::nullopt, navAnimation::kNoStackPush, true);
}

void CCPadTabController::initiateAffiliateRedirect(const platform::net::URL& url) {
    _overlays.startRedirect(url, _lifeline.guard([this] {
        if (_overlays.endRedirect()) clearTopTableSelection();
    }));
}

void CCPadTabController::blockUserInput(bool block) { _overlays.blockUserInput(block); }

Ref<CCSessionDialog> CCPadTabController::showPageDialog(CCUIDescription* description,
                                                        platform::ui::View* parentView,
                                                        CCSessionDialogDelegate* delegate) {
    Ref<CCModalViewController> dialog =
        CCModalViewController::dialogWithUIDescription(description, parentView, false, false, true);
    if (dialog) dialog->setDelegate(delegate);
    return dialog;
}

void CCPadTabController::fetchUpdateNotification(const platform::Notification& notification) {
    CCUIDescription* bar = arrivedBarDescription(notification, _currentUIDescription.get());
    if (!bar) return;
    _currentUIDescription = Ref<CCUIDescription>(bar);
    if (_leftBarView) {
        const Value* flat = bar->flatUIElement();
        _leftBarView->updateWithUIElement(flat ? *flat : Value(), nullptr, true);
        _leftBarView->setNeedsDisplay();
    }
}

}  // namespace quillet
