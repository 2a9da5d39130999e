#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/phone/CCGlobalNavController.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"

// What the phone host does beside showing pages: the keyboard and the turns of the screen, the
// picture upload, the text message, the redirect, the push notice and the social networks.

namespace quillet {

using platform::Ref;
using platform::Value;

// The keyboard and the screen's turns.

void CCGlobalNavController::keyboardWillAppear(const platform::Notification& notification) {
    _keyboardIsOut = true;
    if (!_primaryViewController) return;
    _primaryViewController->view()->setFrame(pageFrame(isLandscape(), true));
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
    const platform::CGPoint offset = getCurrentRowOffset();
    platform::ui::View* host = view();
    host->setTransform(screen::orientationTransform());
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    const bool landscape = session && screen::isLandscape(session->currentInterfaceOrientation());
    host->setBounds(landscape ? platform::CGRectMake(0, 0, 480, 320) : platform::CGRectMake(0, 0, 320, 480));
    host->setFrame({platform::CGPointZero, host->frame().size});
    forEachBar([&](CCSkinnedView& bar) { bar.setHidden((&bar == _landscapeNavBarView.get()) != landscape); });
    (landscape ? _landscapeNavBarView : _portraitNavBarView)->setNeedsDisplay();
    if (_primaryViewController) {
        _primaryViewController->view()->setFrame(pageFrame(landscape, _keyboardIsOut));
        _primaryViewController->tableView()->setContentOffset(offset);
        _primaryViewController->view()->setNeedsDisplay();
    }
    host->setNeedsDisplay();
    CCNavControllerBase::didRotateFromInterfaceOrientation(fromOrientation);
}

// The picture upload.

void CCGlobalNavController::initiateImagePickerWithType(unsigned type, const std::string& urlString,
                                                        platform::CGRect, platform::ui::View*) {
    _pendingUrlString = urlString;
    _imagePicker.open(platform::ui::ImagePickerSourceType(type), this);
}

void CCGlobalNavController::imagePickerControllerDidFinishPickingMedia(
    platform::ui::ImagePickerController&, const platform::ui::PickedMedia& media) {
    if (const Ref<CCUIDescription> post = postPickedPicture(media, _pendingUrlString.value_or("")))
        pushView(post.get(), std::nullopt, kNone, true);
    pickerClosed();
}

void CCGlobalNavController::pickerClosed() {
    _imagePicker.close(_lifeline.guard([this] { clearTopTableSelection(); }));
}

// The text message and the redirect.

void CCGlobalNavController::initiateSendSMSMessage(const std::optional<std::string>& text,
                                                   const std::vector<std::string>& recipients) {
    _overlays.startComposer(this, text, recipients);
}

void CCGlobalNavController::SMSCompletedWithResult(int result) {
    const Ref<CCSMSViewController> composer = _overlays.takeComposer();
    if (!composer || !_primaryViewController) return;
    if (const Ref<CCUIDescription> page = messageResultPage(result, composer->smsRecipients()))
        pushView(page.get(), std::nullopt, kNone, true);
}

void CCGlobalNavController::initiateAffiliateRedirect(const platform::net::URL& url) {
    _overlays.startRedirect(url, _lifeline.guard([this] {
        if (_overlays.endRedirect()) clearTopTableSelection();
    }));
}

void CCGlobalNavController::blockUserInput(bool block) { _overlays.blockUserInput(block); }

// Dialogs.

void CCGlobalNavController::displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                                      const std::string& tabId) {
    _pendingTabId = tabId;
    _pendingUrlString = urlString;
    if (_modalViewController) {
        _modalViewController->setDelegate(nullptr);
        _modalViewController->removeView();
    }
    _modalViewController = CCModalViewController::dialogWithUIDescription(
        CCTheming::uiDescriptionForTwoButtonDialogWithTitle("Incoming Notification", alert, "OK", "Cancel")
            .get(),
        view(), false, false, false);
    if (_modalViewController) _modalViewController->setDelegate(this);
}

void CCGlobalNavController::dialogButtonPressed(CCSessionDialog* dialog, const std::string& buttonId) {
    if (!dialog || dialog != _modalViewController.get()) return;
    const std::optional<std::string> url = std::exchange(_pendingUrlString, std::nullopt);
    const std::optional<std::string> tab = std::exchange(_pendingTabId, std::nullopt);
    _modalViewController->removeView();
    releaseLater(_modalViewController);
    if (buttonId == "button1" && url) pushView(pageForUrl(*url).get(), tab, kUpFromBar, false);
}

Ref<CCSessionDialog> CCGlobalNavController::showPageDialog(CCUIDescription* description,
                                                           platform::ui::View* parentView,
                                                           CCSessionDialogDelegate* delegate) {
    Ref<CCModalViewController> dialog =
        CCModalViewController::dialogWithUIDescription(description, parentView, false, false, false);
    if (dialog) dialog->setDelegate(delegate);
    return dialog;
}

}  // namespace quillet
