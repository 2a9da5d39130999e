#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"
#include "platform/net/URL.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

namespace platform::ui {
class Window;
}

namespace quillet {

class CFBDialog;

/// Whether the program runs as a tablet (the dialogs' sizes and fonts depend on it).
bool FBIsDeviceTablet();

/// What a dialog tells its owner about how it ended. Every call is optional; a dialog ends once,
/// so it makes one of these sequences once: complete-with-URL then did-complete, did-not-complete
/// (with the cancel URL, then without), or did-fail.
class CFBDialogDelegate {
public:
    virtual void dialogCompleteWithUrl(const platform::net::URL& /*url*/) {}
    /// `url` is the service's cancel URL, or nullopt when the close button ended the dialog.
    virtual void dialogDidNotCompleteWithUrl(const std::optional<platform::net::URL>& /*url*/) {}
    virtual void dialogDidComplete(CFBDialog& /*dialog*/) {}
    virtual void dialogDidNotComplete(CFBDialog& /*dialog*/) {}
    virtual void dialogDidFailWithError(CFBDialog& /*dialog*/, const platform::Error& /*error*/) {}
    /// Whether a link the user tapped may open in the desktop's browser (only http and https ever
    /// do).
    virtual bool dialogShouldOpenURLInExternalBrowser(CFBDialog& /*dialog*/,
                                                      const platform::net::URL& /*url*/) {
        return true;
    }

protected:
    ~CFBDialogDelegate() = default;
};

/// A panel floating over the key window that shows one of the social network's dialog pages: a
/// grey rounded frame, a blue title bar with the network's icon, the page's title and a close
/// button, and the page below. It loads the page with its parameters in the query and watches the
/// page's navigation for the "cfbkit://" result URLs, then tells its delegate how the dialog ended
/// and fades out. It ends once: later results, failures and taps on the close button are ignored.
/// A page that fails to load is not left blank: the panel says so in the page's place, and the
/// dialog ends with that failure when the player closes it.
class CFBDialog : public platform::ui::View, private platform::ui::WebViewDelegate {
public:
    static constexpr const char* kErrorDomain = "facebookErrDomain";
    static constexpr const char* kResultScheme = "cfbkit";
    /// Posted by the tablet host after it has made its popovers again for a new orientation.
    static constexpr const char* kPopoversRecreatedNotification = "CCPopoverRecreatedPostOrientationChange";
    static constexpr const char* kDefaultTitle = "Connect to Facebook";

    /// A panel showing its pages in `webView` (retained; the panel becomes its delegate).
    explicit CFBDialog(platform::ui::WebView* webView);
    /// The dialog page at `serverURL` (without query) with `params` (a dictionary of strings).
    CFBDialog(platform::ui::WebView* webView, std::string serverURL, platform::Value params,
              CFBDialogDelegate* delegate);

    CFBDialogDelegate* delegate() const { return delegate_; }
    /// Not retained.
    void setDelegate(CFBDialogDelegate* delegate) { delegate_ = delegate; }
    const platform::Value& params() const { return params_; }
    void setParams(platform::Value params) { params_ = std::move(params); }
    std::string title() const { return titleLabel_->text(); }
    void setTitle(std::string title) { titleLabel_->setText(std::move(title)); }

    /// Starts loading the page, lays the panel out for the status bar's orientation, adds it to
    /// the key window (else the first window) and bounces it in.
    void show();
    /// Loads the dialog page with the parameters.
    void load();
    /// Loads `url` with `params` in its query. A URL that cannot be made fails the dialog.
    void loadURL(const std::string& url, const platform::Value& params);

    /// `base` with the string values of `params` appended to its query ("?" or, when it has a
    /// query already, "&"), each value escaped but for letters, digits and "-._~"; `base`
    /// unchanged without parameters. nullopt when `base` has more than one "?".
    static std::optional<std::string> generateURL(const std::string& base, const platform::Value& params);
    /// The text after the first `needle` in `url` up to the next "&" (or the end), unescaped;
    /// nullopt when the needle does not occur.
    static std::optional<std::string> getStringFromUrl(std::string_view url, std::string_view needle);

    /// Ends the dialog: tells the delegate it did (or did not) complete, then fades it out.
    void dismissWithSuccess(bool success, bool animated);
    /// Ends the dialog with `error` for the delegate, then fades it out.
    void dismissWithError(const platform::Error& error, bool animated);
    /// The close button: the dialog ends as not completed, or, once its page failed to load, with
    /// that failure.
    void cancel();
    /// Ends the dialog as not completed, whatever its page did: what opened it has gone.
    void close();
    /// The Escape key: as the close button, unless the dialog has ended.
    bool cancelOperation() override;
    /// What shows in the page's place once the page failed to load; nullptr before.
    platform::ui::Label* failureLabel() const { return failureLabel_.get(); }
    /// Whether the dialog has ended (it may still be fading out).
    bool hasEnded() const { return ended_; }

    /// Brings the panel in front of the other views of its window.
    void popoversRecreatedPostOrientation();

    /// The panel's own frame for the status bar's orientation, centred on the application's frame;
    /// with `transform`, the panel is also turned for that orientation.
    void sizeToFitOrientation(bool transform);
    /// The turn that stands the panel upright for the status bar's orientation.
    static platform::CGAffineTransform transformForOrientation();

    platform::ui::WebView* webView() const { return webView_.get(); }
    platform::ui::Label* titleLabel() const { return titleLabel_.get(); }
    platform::ui::ImageView* iconView() const { return iconView_.get(); }
    platform::ui::Button* closeButton() const { return closeButton_.get(); }
    platform::ui::ActivityIndicatorView* spinner() const { return spinner_.get(); }

    void drawRect(platform::CGRect rect) override;

protected:
    ~CFBDialog() override;

    /// The page reached a result URL other than the cancel URL.
    virtual void dialogDidSucceed(const platform::net::URL& url);
    /// The page reached the cancel URL (nullopt: the close button).
    virtual void dialogDidCancel(const std::optional<platform::net::URL>& url);
    /// The page failed to load, or the service reported an error on its cancel URL.
    virtual void dialogDidFail(const platform::Error& error);
    /// Load failures that do not end the dialog: loads the dialog itself declined.
    virtual bool ignoresLoadError(const platform::Error& error) const;
    /// Hooks for a kind of dialog: just after the panel is put in its window, and as it starts
    /// to go (still there).
    virtual void dialogWillAppear() {}
    virtual void dialogWillDisappear() {}

private:
    bool webViewShouldStartLoad(platform::ui::WebView& webView, const platform::net::URLRequest& request,
                                platform::ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(platform::ui::WebView&) override {}
    void webViewDidFinishLoad(platform::ui::WebView& webView) override;
    void webViewDidFailLoad(platform::ui::WebView& webView, const platform::Error& error) override;

    /// A "cfbkit" URL: the cancel URL with or without an error, else success.
    void handleResult(const platform::net::URL& url);
    /// Puts the failure's words where the page was; the close button stays.
    void showLoadFailure(const platform::Error& error);
    void openOutside(const platform::net::URL& url);
    /// Marks the dialog ended; false when it had ended already.
    bool beginEnding();
    void dismiss(bool animated);
    void postDismissCleanup();
    void bounceIn();
    void layoutParts();
    void updateWebOrientation();
    bool shouldRotateToOrientation(int orientation) const;
    void deviceOrientationDidChange();
    void keyboardWillShow();
    void keyboardWillHide();
    /// The web view's frame grown (or shrunk) by the keyboard's room on a phone held sideways.
    void insetWebViewForKeyboard(float sign);
    void addObservers();
    void removeObservers();
    /// Where the panel goes: the key window, else the first window.
    static platform::ui::Window* hostWindow();

    CFBDialogDelegate* delegate_ = nullptr;
    platform::Value params_;
    std::string serverURL_;
    std::optional<std::string> loadingURL_;
    platform::Ref<platform::ui::WebView> webView_;
    platform::Ref<platform::ui::ActivityIndicatorView> spinner_;
    platform::Ref<platform::ui::ImageView> iconView_;
    platform::Ref<platform::ui::Label> titleLabel_;
    platform::Ref<platform::ui::Button> closeButton_;
    int orientation_ = 0;
    bool showingKeyboard_ = false;
    bool ended_ = false;
    std::optional<platform::Error> loadFailure_;
    platform::Ref<platform::ui::Label> failureLabel_;
};

}  // namespace quillet
