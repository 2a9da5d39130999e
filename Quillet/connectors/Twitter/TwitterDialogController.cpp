/*
 * Runs one Twitter sign-in on screen. The constructor puts a dimmed layer with a spinner over the
 * host window. The OAuth client's request-token callbacks then swap the spinner for a
 * TwitterDialog showing either the authorize page or the failure. Each load the page asks for
 * passes through webViewShouldStartLoad, which keeps only Twitter's sign-in pages and records the
 * address in lastUrlLoadRequest_ for webViewDidFinishLoad to read the PIN from. closeDialog, also
 * run by the destructor, takes everything down, and every outcome reaches the client through
 * delegate_.
 */
#include "Quillet/connectors/Twitter/TwitterDialogController.h"

#include <string_view>
#include <utility>

#include "Quillet/connectors/OAuth/OAuth.h"
#include "Quillet/connectors/Twitter/TwitterConfiguration.h"
#include "Quillet/connectors/Twitter/TwitterPin.h"
#include "Quillet/core/store/URLString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace quillet {

namespace ui = platform::ui;

namespace {

// Width and height of the spinner's frame, which loadView then centres in the layer.
constexpr float kSpinnerSize = 40;

// The authorize page's address prefix, used in three places: the dialog filter, the PIN reading in
// webViewDidFinishLoad, and the page URL built by requestTwitterTokenDidSucceed.
std::string authorizePrefix() { return OAuth::twitterOrigins().api + "/oauth/authorize"; }

/// The pages of Twitter's own that the dialog shows: authorizing, signing in and out, signing up.
bool isShownInDialog(std::string_view url) {
    const std::string api = OAuth::twitterOrigins().api;
    // A plain prefix test on the absolute address string, so anything after a prefix, such as a
    // query, still matches.
    for (const std::string& prefix : {authorizePrefix(), api + "/logout", api + "/intent/session",
                                      api + "/account/new", twitterConfiguration().mobile + "/account/new"})
        if (url.starts_with(prefix)) return true;
    return false;
}

// Only http and https count; an address that does not parse is no web link, so doOpenUrl opens
// nothing for it.
bool isWebLink(const std::string& url) {
    const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url);
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

/// A load that the dialog itself declined, or that a newer load replaced: the sign-in goes on.
bool endsNoSignIn(const platform::Error& error) {
    // Any other domain or code is treated as a real failure and is shown in the dialog.
    return error.domain() == ui::kWebViewErrorDomain &&
           (error.code() == ui::kWebViewErrorRefused || error.code() == ui::kWebViewErrorCancelled);
}

// Falls back to screen::topApplicationWindow when no window is key; a null result leaves the layer
// unshown, which makes showFailure and cancelOperation decline.
ui::Window* hostWindow() {
    ui::Window* key = ui::Application::sharedApplication().keyWindow();
    return key ? key : screen::topApplicationWindow();
}

/// A new view for the dialog's page, from the configuration; nullptr where none can be shown.
platform::Ref<ui::WebView> newTwitterWebView() {
    // An unset factory gives nullptr, which makes putDialog decline and
    // requestTwitterTokenDidSucceed report failure.
    const auto& makeWebView = twitterConfiguration().makeWebView;
    return makeWebView ? makeWebView() : nullptr;
}

}  // namespace

TwitterDialogController::TwitterDialogController(TwitterViewControllerDelegate* delegate)
    : delegate_(delegate) {
    if (ui::Window* window = hostWindow()) window->addSubview(view());
    // Lets the host's recreated popovers be put back beneath the dimmed layer; the destructor
    // removes this observer.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kPopoversRecreatedNotification, nullptr,
        [this](const platform::Notification&) { popoversRecreatedPostOrientation(); });
}

// closeDialog clears the dialog's delegate before the observer goes, so no web-view callback
// reaches this object as it is destroyed.
TwitterDialogController::~TwitterDialogController() {
    closeDialog();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void TwitterDialogController::loadView() {
    // A full-frame black layer at 0.7 alpha dims the application behind it, and the layer itself
    // takes user interaction.
    auto layer = platform::makeRef<ui::View>(screen::applicationFrame());
    layer->setBackgroundColor(platform::Color{0, 0, 0, 1});
    layer->setOpaque(false);
    layer->setAlpha(0.7f);
    layer->setUserInteractionEnabled(true);
    activityIndicator_ = platform::makeRef<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    activityIndicator_->setFrame(platform::CGRectMake(0, 0, kSpinnerSize, kSpinnerSize));
    // Centred on the layer's bounds: a 1024 by 768 layer puts the 40-unit spinner's centre at
    // (512, 384).
    activityIndicator_->setCenter(
        platform::CGPointMake(layer->bounds().size.width / 2, layer->bounds().size.height / 2));
    layer->addSubview(activityIndicator_.get());
    activityIndicator_->startAnimating();
    setView(layer.get());
}

void TwitterDialogController::popoversRecreatedPostOrientation() {
    ui::Window* window = hostWindow();
    // Only while the layer is still a direct child of the host window; once closeDialog has
    // removed it, nothing is moved.
    if (window && isViewLoaded() && view()->superview() == window) window->bringSubviewToFront(view());
}

void TwitterDialogController::removeActivityIndicator() {
    // A second call finds activityIndicator_ null and returns, so putDialog and closeDialog can
    // both call this.
    if (!activityIndicator_) return;
    activityIndicator_->stopAnimating();
    screen::removeFromSuperview(activityIndicator_.get());
    activityIndicator_ = nullptr;
}

template <class Content>
bool TwitterDialogController::putDialog(const Content& content) {
    // The web view is made first, so that when none can be made the spinner keeps running and no
    // dialog appears.
    const platform::Ref<ui::WebView> page = newTwitterWebView();
    if (!page) return false;
    removeActivityIndicator();
    // This controller is the dialog's delegate, hearing both its page and its close button.
    twitterWebView_ = platform::makeRef<TwitterDialog>(page.get(), content, this);
    view()->addSubview(twitterWebView_.get());
    return true;
}

bool TwitterDialogController::createWebViewWithUrl(const platform::net::URL& url) { return putDialog(url); }

bool TwitterDialogController::showFailure(const platform::Error& failure) {
    // Declines when a dialog is already up, or when the layer was never shown or has been closed;
    // requestTwitterTokenDidFail then tells the client directly.
    if (twitterWebView_ || !isViewLoaded() || !view()->superview()) return false;
    return putDialog(failure);
}

void TwitterDialogController::closeDialog() {
    removeActivityIndicator();
    if (twitterWebView_) {
        // The delegate is cleared before the dialog leaves the screen, so late web-view callbacks
        // cannot reach this controller.
        twitterWebView_->setDelegate(nullptr);
        screen::removeFromSuperview(twitterWebView_.get());
        twitterWebView_ = nullptr;
    }
    if (isViewLoaded()) {
        screen::removeFromSuperview(view());
        setView(nullptr);
    }
}

void TwitterDialogController::processManualPinEntry(const std::optional<std::string>& pin) {
    if (!delegate_) return;
    // A missing PIN and an empty one both fail the request token; any other text is sent without
    // validation.
    if (pin && !pin->empty())
        delegate_->twitterAuthoriseTokenWithVerifier(*pin);
    else
        delegate_->twitterRequestTokenDidFail(*this);
}

std::optional<std::string> TwitterDialogController::locateAuthPinInWebView(ui::WebView& webView) {
    const std::string text = webView.stringByEvaluatingJavaScript("document.body.innerText");
    // An empty page text gives nullopt before any scan.
    if (text.empty()) return std::nullopt;
    return twitterPinInPageText(text);
}

bool TwitterDialogController::webViewShouldStartLoad(ui::WebView&, const platform::net::URLRequest& request,
                                                     ui::WebViewNavigationType) {
    const std::string url = request.url().absoluteString();
    // The page being loaded asked for again: dropped, nothing else happens.
    if (lastUrlLoadRequest_ == url) return false;
    // Recorded before the filter, so webViewDidFinishLoad knows which page finished loading.
    lastUrlLoadRequest_ = url;
    if (isShownInDialog(url)) return true;
    // Once the authorize page has shown no form and no readable PIN, any other link asks the
    // client for a typed PIN instead of leaving the application.
    if (pinDisplayed_) {
        if (delegate_) delegate_->twitterRequestPin();
    } else {
        // Opening is deferred to a later main-loop turn, outside this navigation callback, through
        // lifeline_'s guard.
        platform::RunLoop::main().perform(lifeline_.guard([this, url] { doOpenUrl(url); }));
    }
    return false;
}

void TwitterDialogController::doOpenUrl(const std::string& url) {
    // Only web pages leave for the browser: another scheme would hand the page's link to whatever
    // program the desktop keeps for it.
    if (isWebLink(url)) ui::Application::sharedApplication().openURL(url);
    // Forgetting the address lets the same link be followed again on a later click; otherwise
    // webViewShouldStartLoad would drop it as a repeat.
    lastUrlLoadRequest_.reset();
}

void TwitterDialogController::webViewDidFinishLoad(ui::WebView& webView) {
    // Holds a reference to this controller for the whole call, so the delegate's reply cannot
    // destroy it before lastUrlLoadRequest_ is reset.
    const platform::Ref<TwitterDialogController> self(this);
    // Only a finished authorize page is scanned. For example, the text "Your PIN is 1234567."
    // yields 1234567, which validates and goes to the client. A page with no valid PIN and no
    // forms sets pinDisplayed_ instead.
    if (lastUrlLoadRequest_ && lastUrlLoadRequest_->starts_with(authorizePrefix())) {
        const std::optional<std::string> pin = locateAuthPinInWebView(webView);
        if (validateAuthPin(pin)) {
            if (delegate_) delegate_->twitterAuthoriseTokenWithVerifier(*pin);
        } else if (webView.stringByEvaluatingJavaScript("document.forms.length") == "0") {
            pinDisplayed_ = true;
        }
    }
    // Cleared after every finished load, so a later request for the same page is not dropped as a
    // repeat.
    lastUrlLoadRequest_.reset();
}

void TwitterDialogController::webViewDidFailLoad(ui::WebView& webView, const platform::Error& error) {
    if (endsNoSignIn(error)) return;
    // The dialog says so (the first load may fail while the dialog is still being made); its close
    // button ends the sign-in as failed.
    if (auto* dialog = dynamic_cast<TwitterDialog*>(webView.superview())) dialog->showLoadFailure(error);
}

void TwitterDialogController::requestTwitterTokenDidSucceed(OAuth* client) {
    // The token is percent-escaped into the query; a null client gives an empty token.
    const std::optional<platform::net::URL> url = platform::net::URL::parse(
        authorizePrefix() + "?oauth_token=" + percentEscapedComponent(client ? client->oauth_token() : ""));
    // Without a page to show, the sign-in cannot go on.
    if (!url || !createWebViewWithUrl(*url)) {
        // Takes the same path as a failed request: the failure is shown in a dialog when one can
        // be made, and otherwise the client is told.
        requestTwitterTokenDidFail(client);
        return;
    }
    // The client hears of success only once the dialog is on screen.
    if (delegate_) delegate_->twitterRequestTokenDidSucceed(*this);
}

void TwitterDialogController::requestTwitterTokenDidFail(OAuth* client) {
    // Uses the client's last failure when it has one, else a generic unknown URL error, so both
    // the log and the dialog have a reason to show.
    const platform::Error failure =
        client && client->lastFailure()
            ? *client->lastFailure()
            : platform::Error(platform::net::kURLErrorDomain, platform::net::kURLErrorUnknown,
                              "The sign-in could not start");
    platform::logMessage("Twitter: the sign-in could not start: %s", failure.text().c_str());
    // The dialog says why, as it does for a page that failed; its close button ends the sign-in.
    if (showFailure(failure)) return;
    if (delegate_) delegate_->twitterRequestTokenDidFail(*this);
}

void TwitterDialogController::authorizeTwitterTokenDidSucceed(OAuth*) {
    if (delegate_) delegate_->twitterAuthorizeTokenDidSucceed(*this);
}

void TwitterDialogController::authorizeTwitterTokenDidFail(OAuth*) {
    if (delegate_) delegate_->twitterAuthorizeTokenDidFail(*this);
}

bool TwitterDialogController::cancelOperation() {
    // Returns false once cancelled or while no layer is shown, leaving the key to other handlers.
    if (cancelled_ || !isViewLoaded() || !view()->superview()) return false;
    dialogDidCancel();
    return true;
}

void TwitterDialogController::dialogDidCancel() {
    // std::exchange sets cancelled_ and returns its old value, so the close button and Escape
    // together report only once.
    if (std::exchange(cancelled_, true)) return;
    const platform::Ref<TwitterDialogController> self(this);
    if (delegate_) delegate_->twitterAuthorizeTokenDidFail(*this);
}

}  // namespace quillet
