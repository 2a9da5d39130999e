#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/dialogs/CCModalViewController.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/tablet/CCPadTabController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"

// What the tablet host starts for the dispatcher and the pages, and what it makes of fetch results.

namespace quillet {

using platform::Ref;
using platform::Value;

namespace {

void putOnTopWindow(platform::ui::View* view) {
    if (platform::ui::Window* window = screen::topApplicationWindow()) {
        window->addSubview(view);
        window->bringSubviewToFront(view);
    }
}

/// The main data of what the fetch manager holds for the URL, or nullptr.
const Value::Dictionary* answerFor(const std::string& url) {
    const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url);
    CCAbstractServerData* data =
        parsed ? CCNavSession::current().fetchQueue().serverDataForURL(*parsed) : nullptr;
    return data && data->_mainDataDictionary ? &*data->_mainDataDictionary : nullptr;
}

/// A new description of the page at `url`, or nullptr (logged) when it is no URL.
Ref<CCUIDescription> freshPage(const std::string& urlString) {
    const std::optional<platform::net::URL> url = platform::net::URL::parse(urlString);
    if (!url) {
        platform::logMessage("Quillet Error: the page \"%s\" is not a URL", urlString.c_str());
        return nullptr;
    }
    auto page = Ref<CCUIDescription>::adopt(new CCUIDescription);
    page->initWithURL(url, 10, 0);
    return page;
}

}  // namespace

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
    auto picker = platform::makeRef<platform::ui::ImagePickerController>();
    picker->setDelegate(this);
    picker->setSourceType(platform::ui::ImagePickerSourceType(type));
    picker->setAllowsEditing(true);
    auto popover = platform::makeRef<platform::ui::PopoverController>(picker.get());
    popover->setDelegate(this);
    popover->setPassthroughViews(_popoverInfoStack.passthroughViews());
    rect.size.width -= _popoverInfoStack.empty() ? 5 : 270;
    platform::ui::View* anchorView = view ? view : this->view();
    popover->presentPopoverFromRect(rect, anchorView, platform::ui::PopoverArrowDirectionLeft, true);
    _popoverInfoStack.add(popover.get(), _popoverInfoStack.normalisedRect(rect, anchorView));
    rearrangePopovers(false, true);
}

void CCPadTabController::initiateFacebookLogin() {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->facebook().facebookDisplayLoginDialogForMode(1, std::nullopt);
}
void CCPadTabController::initiateFacebookLogout() {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance()) session->facebookLogout(true, false);
}
void CCPadTabController::initiateFacebookPublish(const Value::Dictionary& info) {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->facebook().facebookDisplayLoginDialogForMode(2, info);
}

void CCPadTabController::facebookSessionRequiredPageRefresh() {
    if (CCUIDescription* shown = currentDisplayedUiDescription(); shown && shown->_url)
        facebookSessionRequiredPageRefreshWithUrl(shown->_url->absoluteString());
}

void CCPadTabController::facebookSessionRequiredPageRefreshWithUrl(const std::string& url) {
    const Ref<CCUIDescription> page = freshPage(url);
    if (!page) return;
    CCNavSession::current().clearUrlFromCache(*page->_url);
    pushView(page.get(), std::nullopt, 0, true);
}

void CCPadTabController::facebookUserLogin(const std::string& url) {
    const Ref<CCUIDescription> page = freshPage(url);
    if (!page) return;
    CCNavSession::current().fetchQueue().queueServerData(page.get(), 10, 0);
    pushView(page.get(), std::nullopt, 0, true);
}

void CCPadTabController::initiateTwitterLogin() {
    platform::logMessage("Quillet: no Twitter connection here");
}
void CCPadTabController::initiateTwitterLogout(const std::string&) {
    platform::logMessage("Quillet: no Twitter connection here");
}
void CCPadTabController::initiateTwitterProcessPin(const std::optional<std::string>&) {
    platform::logMessage("Quillet: no Twitter connection here");
}

void CCPadTabController::initiateSendSMSMessage(const std::optional<std::string>& text,
                                                const std::vector<std::string>& recipients) {
    if (_smsViewController) return;
    _smsViewController = platform::makeRef<CCSMSViewController>(static_cast<CCSMSDelegate*>(this),
                                                                text.value_or(""), recipients);
    putOnTopWindow(_smsViewController->view());
}

void CCPadTabController::SMSCompletedWithResult(int result) {
    const Ref<CCSMSViewController> composer = std::exchange(_smsViewController, nullptr);
    CCUIDescription* top = currentDisplayedUiDescription();
    if (!top || !top->_url || !composer) return;
    std::string url = top->_url->absoluteString();
    std::string formId;
    if (const Value::Dictionary* answer = answerFor(url)) {
        if (const Value* sms = answer->find("createsms"); sms && sms->isDictionary()) {
            if (const Value* redirect = sms->asDictionary().find("sms-redirect-url");
                redirect && redirect->isString())
                url = redirect->asString();
            if (const Value* id = sms->asDictionary().find("formId"); id && id->isString())
                formId = id->asString();
        }
    }
    const std::optional<platform::net::URL> target = platform::net::URL::parse(url);
    if (!target) return;
    Value::Dictionary form;
    const Value contacts = CCNavSession::current().contactsForSubmission(
        formId.find("submitcontactsnumbers") != std::string::npos ? "submitcontactsnumbers"
                                                                  : "submitcontactsextv2");
    if (contacts.isArray() && !contacts.asArray().empty()) form.set("contacts", contacts);
    Value::Array sent;
    for (const std::string& recipient : composer->smsRecipients()) sent.emplace_back(recipient);
    form.set("smsSent", Value::Dictionary{{"result", result}, {"recipients", std::move(sent)}});
    CCNavSession::current().addCommonFieldsToFormModel(form);
    auto page = Ref<CCUIDescription>::adopt(new CCUIDescription);
    page->initWithURL(target, 10, 0);
    page->_postData = JSONRepresentation(Value(std::move(form)));
    CCNavSession::current().clearUrlFromCache(*target);
    pushView(page.get(), std::nullopt, navAnimation::kNoStackPush, true);
}

void CCPadTabController::initiateAffiliateRedirect(const platform::net::URL& url) {
    if (_redirectViewController) return;
    _redirectViewController = platform::makeRef<CCRedirectViewController>(url);
    _redirectViewController->setRedirectDidComplete(_lifeline.guard([this] { affiliateRedirectComplete(); }));
    putOnTopWindow(_redirectViewController->view());
}

void CCPadTabController::affiliateRedirectComplete() {
    if (!_redirectViewController) return;
    releaseLater(_redirectViewController);
    clearTopTableSelection();
}

void CCPadTabController::blockUserInput(bool block) {
    if (!block) {
        _blockUiViewController = nullptr;
        return;
    }
    _blockUiViewController = platform::makeRef<CCBlockUIViewController>();
    putOnTopWindow(_blockUiViewController->view());
}

Ref<CCSessionDialog> CCPadTabController::showPageDialog(CCUIDescription* description,
                                                        platform::ui::View* parentView,
                                                        CCSessionDialogDelegate* delegate) {
    Ref<CCModalViewController> dialog =
        CCModalViewController::dialogWithUIDescription(description, parentView, false, false, true);
    if (dialog) dialog->setDelegate(delegate);
    return dialog;
}

void CCPadTabController::displayOneButtonDialog(const std::string& title, const std::string& body,
                                                const std::string& button) {
    auto alert =
        platform::makeRef<platform::ui::AlertView>(title, body, nullptr, button, std::vector<std::string>{});
    alert->show();
}

void CCPadTabController::pushViewInPlaceOfLastPage(CCUIDescription* page,
                                                   std::function<void(bool)> answered) {
    if (!page || !page->_url) return;
    const std::string url = page->_url->absoluteString();
    // The page's own fetch result tells whether the service answered its post.
    auto waiting = std::make_shared<std::function<void(bool)>>(std::move(answered));
    platform::NotificationCenter::defaultCenter().addObserver(
        waiting.get(), url, nullptr, [waiting, url](const platform::Notification& notification) {
            const int status = notification.userInfo["status"].intValue();
            if (status != 0 && status != 1) return;
            platform::NotificationCenter::defaultCenter().removeObserver(waiting.get());
            if (auto call = std::exchange(*waiting, nullptr)) call(status == 1);
        });
    pushView(page, std::nullopt, navAnimation::kNoStackPush, true);
}

bool CCPadTabController::handleCommandAnswer(const std::string& url) {
    const auto matches = [&url](const std::optional<platform::net::URL>& recorded) {
        return recorded && recorded->absoluteString() == url;
    };
    if (matches(startChallengeUrl())) {
        setStartChallengeUrl(std::nullopt);
        if (!answerFor(url)) {
            if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
                session->notifyStartChallengeConfirmed();
            return true;
        }
    }
    if (matches(earnVCRedirectUrl())) {
        setEarnVCRedirectUrl(std::nullopt);
        if (const Value::Dictionary* answer = answerFor(url))
            if (const Value* link = answer->find("quillet-affiliate"); link && link->isString())
                if (auto target = platform::net::URL::parse(link->asString()))
                    initiateAffiliateRedirect(*target);
        return true;
    }
    if (matches(createSmsUrl())) {
        setCreateSmsUrl(std::nullopt);
        if (const Value::Dictionary* answer = answerFor(url)) {
            const Value* sms = answer->find("createsms");
            const Value* recipients =
                sms && sms->isDictionary() ? sms->asDictionary().find("recipients") : nullptr;
            if (recipients && recipients->isArray()) {
                std::vector<std::string> to;
                for (const Value& recipient : recipients->asArray()) to.push_back(recipient.stringValue());
                const Value* text = sms->asDictionary().find("sms-text");
                initiateSendSMSMessage(
                    text && text->isString() ? std::optional(text->asString()) : std::nullopt, to);
                return true;
            }
        }
    }
    return false;
}

void CCPadTabController::fetchUpdateNotification(const platform::Notification& notification) {
    const Value& info = notification.userInfo;
    std::string url;
    if (info["url"].isString())
        url = info["url"].asString();
    else if (_currentUIDescription && _currentUIDescription->_url)
        url = _currentUIDescription->_url->absoluteString();
    if (handleCommandAnswer(url)) return;
    if (!_currentUIDescription || !_currentUIDescription->_url ||
        url != _currentUIDescription->_url->absoluteString() || info["status"].intValue() != 1)
        return;
    const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url);
    auto* bar =
        dynamic_cast<CCUIDescription*>(CCNavSession::current().fetchQueue().serverDataForURL(*parsed));
    if (!bar) return;
    _currentUIDescription = Ref<CCUIDescription>(bar);
    if (_leftBarView) {
        const Value* flat = bar->flatUIElement();
        _leftBarView->updateWithUIElement(flat ? *flat : Value(), nullptr, true);
        _leftBarView->setNeedsDisplay();
    }
}

}  // namespace quillet
