#pragma once

#include <optional>
#include <string>

#include "Quillet/connectors/Twitter/TwitterDialog.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ViewController.h"

namespace quillet {

class TwitterDialogController;

/// What the sign-in dialog tells the client.
class TwitterViewControllerDelegate {
public:
    /// The PIN the page showed, or the user typed.
    virtual void twitterAuthoriseTokenWithVerifier(const std::string& pin) = 0;
    /// The page shows a PIN that could not be read: the user is to type it.
    virtual void twitterRequestPin() = 0;
    virtual void twitterRequestTokenDidSucceed(TwitterDialogController& controller) = 0;
    virtual void twitterRequestTokenDidFail(TwitterDialogController& controller) = 0;
    virtual void twitterAuthorizeTokenDidSucceed(TwitterDialogController& controller) = 0;
    virtual void twitterAuthorizeTokenDidFail(TwitterDialogController& controller) = 0;

protected:
    ~TwitterViewControllerDelegate() = default;
};

/// One Twitter sign-in on screen: a dimmed layer with a spinner over the window while the request
/// token comes, then Twitter's authorize page in a dialog. It keeps the page on Twitter's own sign-in
/// pages (other links open in the desktop's browser, or, once the page showed a PIN it could not
/// read, ask for the PIN page), reads the PIN from the page and reports to the client. It is the
/// OAuth client's delegate during the sign-in.
class TwitterDialogController : public platform::ui::ViewController, public TwitterDialogDelegate {
public:
    /// Posted by the tablet host after it has made its popovers again for a new orientation.
    static constexpr const char* kPopoversRecreatedNotification = "CCPopoverRecreatedPostOrientationChange";

    /// Puts the dimmed layer over the key window (else the first window) at once.
    explicit TwitterDialogController(TwitterViewControllerDelegate* delegate);

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }

    /// Replaces the spinner with the dialog showing `url`; false, with nothing changed, when no web
    /// view can be made here.
    bool createWebViewWithUrl(const platform::net::URL& url);
    /// Replaces the spinner with the dialog saying why the sign-in could not start; false, with
    /// nothing changed, when no web view can be made here or the layer is not shown.
    bool showFailure(const platform::Error& failure);
    /// Takes the spinner, the dialog and the dimmed layer off the screen.
    void closeDialog();
    /// A PIN the user typed: sent as it is; an empty one ends the sign-in as failed.
    void processManualPinEntry(const std::optional<std::string>& pin);
    /// The PIN in the page's visible text, or nullopt.
    static std::optional<std::string> locateAuthPinInWebView(platform::ui::WebView& webView);
    /// Brings the dimmed layer in front of the views the host made again.
    void popoversRecreatedPostOrientation();

    // The OAuth client's exchanges, and the dialog's close button.
    void requestTwitterTokenDidSucceed(OAuth* client) override;
    void requestTwitterTokenDidFail(OAuth* client) override;
    void authorizeTwitterTokenDidSucceed(OAuth* client) override;
    void authorizeTwitterTokenDidFail(OAuth* client) override;
    /// Ends the sign-in as cancelled, once.
    void dialogDidCancel() override;
    /// The Escape key: cancels the sign-in while its layer is up.
    bool cancelOperation() override;

    platform::ui::ActivityIndicatorView* _activityIndicator() const { return activityIndicator_.get(); }
    TwitterDialog* _twitterWebView() const { return twitterWebView_.get(); }
    const std::optional<std::string>& _lastUrlLoadRequest() const { return lastUrlLoadRequest_; }
    /// The authorize page showed no form and no PIN that could be read.
    bool _pinDisplayed() const { return pinDisplayed_; }

protected:
    ~TwitterDialogController() override;

private:
    bool webViewShouldStartLoad(platform::ui::WebView& webView, const platform::net::URLRequest& request,
                                platform::ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(platform::ui::WebView&) override {}
    void webViewDidFinishLoad(platform::ui::WebView& webView) override;
    void webViewDidFailLoad(platform::ui::WebView& webView, const platform::Error& error) override;

    /// Opens a link outside the application (web pages only) and forgets the last URL.
    void doOpenUrl(const std::string& url);
    void removeActivityIndicator();
    /// Replaces the spinner with the dialog, in a new web view, of `content`: the page's address,
    /// or why the sign-in could not start. False, with nothing changed, when no web view can be
    /// made here.
    template <class Content>
    bool putDialog(const Content& content);

    platform::Ref<platform::ui::ActivityIndicatorView> activityIndicator_;
    platform::Ref<TwitterDialog> twitterWebView_;
    std::optional<std::string> lastUrlLoadRequest_;
    TwitterViewControllerDelegate* delegate_;
    bool pinDisplayed_ = false;
    bool cancelled_ = false;
    CCLifeline lifeline_;
};

}  // namespace quillet
