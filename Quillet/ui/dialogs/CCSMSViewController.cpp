/*
 * Shows a half-dimmed overlay inside a rotating container placed on the top window. On the next
 * turn of the run loop it reports failure to the delegate when the platform cannot send text.
 */
#include "Quillet/ui/dialogs/CCSMSViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MessageComposer.h"

namespace quillet {

CCSMSViewController::CCSMSViewController(CCSMSDelegate* delegate, std::string bodyText,
                                         std::vector<std::string> recipients)
    : testViewController_(platform::makeRef<CCTestUIViewController>()),
      smsBody_(std::move(bodyText)),
      smsRecipients_(std::move(recipients)),
      smsDelegate_(delegate) {
    // Asking for view() loads this controller's dimmed view, whose viewDidLoad posts
    // displaySMSView. Adding that view to the container puts it on the top window, above the
    // container's other subviews.
    platform::ui::View* container = testViewController_->view();
    container->addSubview(view());
    container->bringSubviewToFront(view());
}

void CCSMSViewController::loadView() {
    platform::Ref<platform::ui::View> view = dimmedScreenView(0.5f);
    view->setAutoresizingMask(platform::ui::AutoresizingFlexibleWidth |
                              platform::ui::AutoresizingFlexibleHeight);
    setView(view);
}

void CCSMSViewController::viewDidLoad() {
    platform::RunLoop::main().perform(lifeline_.guard([this] { displaySMSView(); }));
}

void CCSMSViewController::displaySMSView() {
    if (!platform::ui::MessageComposer::canSendText()) {
        platform::logMessage("Quillet Error: Failed to create SMS view controller");
        if (smsDelegate_) smsDelegate_->SMSCompletedWithResult(kResultFailed);
    }
}

}  // namespace quillet
