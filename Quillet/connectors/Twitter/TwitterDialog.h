#pragma once

#include "Quillet/connectors/OAuth/OAuthTwitterCallbacks.h"
#include "platform/foundation/Ref.h"
#include "platform/net/URL.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

namespace quillet {

/// Who watches the sign-in dialog: its page's navigation, and its close button.
class TwitterDialogDelegate : public platform::ui::WebViewDelegate, public OAuthTwitterCallbacks {
protected:
    ~TwitterDialogDelegate() = default;
};

/// The web page of the Twitter sign-in, with a close button in its top right corner: most of the
/// screen (four fifths of it on the tablet), turned with the device.
class TwitterDialog : public platform::ui::View {
public:
    /// Shows `url` in `webView` (retained); `delegate` (not retained) hears the page's navigation,
    /// from the first, and the close button.
    TwitterDialog(platform::ui::WebView* webView, const platform::net::URL& url,
                  TwitterDialogDelegate* delegate);
    /// Shows, in the page's place, why the sign-in could not start (see showLoadFailure).
    TwitterDialog(platform::ui::WebView* webView, const platform::Error& failure,
                  TwitterDialogDelegate* delegate);

    /// nullptr: nobody hears the dialog any more.
    void setDelegate(TwitterDialogDelegate* delegate);
    platform::ui::WebView* webView() const { return webView_.get(); }
    platform::ui::Button* closeButton() const { return closeButton_.get(); }

    /// The close button: the delegate hears that the user cancelled.
    void cancel();
    /// Shows, in the page's place, that it failed to load and why; the close button stays.
    void showLoadFailure(const platform::Error& error);
    /// The words of the failure shown, or nullptr while none is.
    platform::ui::Label* failureLabel() const { return failureLabel_.get(); }

    /// Sizes and centres the dialog on the screen for the status bar's orientation; with
    /// `transform`, also turns it for the session's orientation.
    void sizeToFitOrientation(bool transform);
    /// Whether a turn to `orientation` calls for laying the dialog out again.
    bool shouldRotateToOrientation(int orientation) const;

protected:
    ~TwitterDialog() override;

private:
    /// The dialog around `webView`, laid out, showing nothing yet.
    TwitterDialog(platform::ui::WebView* webView, TwitterDialogDelegate* delegate);
    void attachCloseButton();
    void deviceOrientationDidChange();

    platform::Ref<platform::ui::WebView> webView_;
    platform::Ref<platform::ui::Button> closeButton_;
    platform::Ref<platform::ui::Label> failureLabel_;
    TwitterDialogDelegate* delegate_ = nullptr;
    int orientation_ = 0;
};

}  // namespace quillet
