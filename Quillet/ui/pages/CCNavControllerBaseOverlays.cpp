// The overlays every host lays on the top window: the text-message composer, an affiliate
// redirect, the input blocker, and a page's dialogs.
#include "Quillet/ui/dialogs/CCModalViewController.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"

namespace quillet {

using platform::Ref;

void CCNavControllerBase::initiateSendSMSMessage(const std::optional<std::string>& text,
                                                 const std::vector<std::string>& recipients) {
    _overlays.startComposer(this, text, recipients);
}

void CCNavControllerBase::SMSCompletedWithResult(int result) {
    // The composer's view leaves the window as the composer goes, at the end of this call.
    const Ref<CCSMSViewController> composer = _overlays.takeComposer();
    if (!composer) return;
    if (const Ref<CCUIDescription> page = messageResultPage(result, composer->smsRecipients()))
        pushView(page.get(), std::nullopt, navAnimation::kNoStackPush, true);
}

void CCNavControllerBase::initiateAffiliateRedirect(const platform::net::URL& url) {
    _overlays.startRedirect(url, _overlaysLifeline.guard([this] {
        if (_overlays.endRedirect()) clearTopTableSelection();
    }));
}

void CCNavControllerBase::blockUserInput(bool block) { _overlays.blockUserInput(block); }

Ref<CCSessionDialog> CCNavControllerBase::showPageDialog(CCUIDescription* description,
                                                         platform::ui::View* parentView,
                                                         CCSessionDialogDelegate* delegate) {
    Ref<CCModalViewController> dialog = CCModalViewController::dialogWithUIDescription(
        description, parentView, false, false, pageDialogsInPopover());
    if (dialog) dialog->setDelegate(delegate);
    return dialog;
}

}  // namespace quillet
