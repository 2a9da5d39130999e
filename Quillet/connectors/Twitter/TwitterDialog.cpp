/*
 * Builds the sign-in dialog view: a web view filling the dialog, with a close button over its
 * top-right corner. The dialog is sized to the application frame and fitted again when the device
 * turns. Both public constructors go through the private one, then either load the page or show a
 * load-failure label in the web view's place. The close button reports to the delegate, which the
 * web view shares. The orientation observer added on construction is removed on destruction.
 */
#include "Quillet/connectors/Twitter/TwitterDialog.h"

#include <cmath>

#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

namespace quillet {

namespace ui = platform::ui;
using platform::CGRectMake;

namespace {

constexpr const char* kCloseImage = "images/twitter/close.png";
constexpr const char* kBoldFont = "DejaVuSans-Bold";
constexpr unsigned kFlexibleWidthAndHeight = 2 | 16;
constexpr unsigned kFlexibleLeftAndBottomMargins = 1 | 32;
// Length of the animated refit after a turn.
constexpr double kRotationSeconds = 0.3;

int statusBarOrientation() { return platform::Application::sharedApplication().statusBarOrientation(); }

}  // namespace

TwitterDialog::TwitterDialog(ui::WebView* webView, const platform::net::URL& url,
                             TwitterDialogDelegate* delegate)
    : TwitterDialog(webView, delegate) {
    webView_->loadRequest(platform::net::URLRequest(url));
}

TwitterDialog::TwitterDialog(ui::WebView* webView, const platform::Error& failure,
                             TwitterDialogDelegate* delegate)
    : TwitterDialog(webView, delegate) {
    showLoadFailure(failure);
}

// The dialog is sized before the web view takes its bounds, and the button is added after the web
// view so it lies on top. orientation_ is finally taken from the device, replacing the status-bar
// value set by the calls before.
TwitterDialog::TwitterDialog(ui::WebView* webView, TwitterDialogDelegate* delegate) : webView_(webView) {
    setDelegate(delegate);
    sizeToFitOrientation(true);
    setAutoresizingMask(kFlexibleWidthAndHeight);
    webView_->setFrame(bounds());
    webView_->setAutoresizingMask(kFlexibleWidthAndHeight);
    addSubview(webView_.get());
    attachCloseButton();
    orientation_ = screen::currentDeviceOrientation();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Device::kOrientationDidChangeNotification, nullptr,
        [this](const platform::Notification&) { deviceOrientationDidChange(); });
}

TwitterDialog::~TwitterDialog() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A view handed on to a newer dialog keeps that one's delegate.
    if (webView_->delegate() == delegate_) webView_->setDelegate(nullptr);
}

void TwitterDialog::setDelegate(TwitterDialogDelegate* delegate) {
    delegate_ = delegate;
    webView_->setDelegate(delegate);
}

// With no delegate, the close button does nothing.
void TwitterDialog::cancel() {
    if (delegate_) delegate_->dialogDidCancel();
}

void TwitterDialog::showLoadFailure(const platform::Error& error) {
    webView_->setHidden(true);
    // The label is made once and reused for later failures. It sits below the close button so the
    // button stays tappable, and it takes the hidden web view's frame.
    if (!failureLabel_) {
        failureLabel_ = ui::makeLoadFailureLabel();
        insertSubviewBelowSubview(failureLabel_.get(), closeButton_.get());
    }
    failureLabel_->setFrame(webView_->frame());
    failureLabel_->setText(ui::loadFailureText(error));
}

// A missing image leaves the button with its title styling only. In a dialog 300 wide, the button
// spans x 275 to 295 and y 5 to 25.
void TwitterDialog::attachCloseButton() {
    closeButton_ = platform::makeRef<ui::Button>();
    if (const platform::Ref<platform::Image> picture =
            CCTheming::sharedInstance()->getImageFromPath(kCloseImage))
        closeButton_->setImage(ui::Image::imageWithCGImage(picture.get()), ui::ControlStateNormal);
    closeButton_->setTitleColor(platform::Color{1, 1, 1, 1}, ui::ControlStateNormal);
    closeButton_->setTitleColor(platform::Color{1, 1, 1, 1}, ui::ControlStateHighlighted);
    closeButton_->titleLabel()->setFont(platform::UIFont::fontWithName(kBoldFont, 12));
    closeButton_->setShowsTouchWhenHighlighted(true);
    closeButton_->addTarget([this](ui::Button&, ui::Event*) { cancel(); }, ui::ControlEventTouchUpInside);
    closeButton_->setAutoresizingMask(kFlexibleLeftAndBottomMargins);
    orientation_ = statusBarOrientation();
    // 25 points in from the right edge of the dialog as it stands, turned or not.
    closeButton_->setFrame(CGRectMake(bounds().size.width - 25, 5, 20, 20));
    addSubview(closeButton_.get());
}

// The transform is reset first so the frame is set in untransformed geometry, then the orientation
// transform is put back. For a 320 by 480 phone frame at 0,0, the dialog is 300 by 460 at 10,10
// (460 by 300 in landscape), centred at 160,240. A tablet first takes 80 percent, so 768 wide
// gives floor(614.4) - 20 = 594.
void TwitterDialog::sizeToFitOrientation(bool transform) {
    if (transform) setTransform(platform::CGAffineTransformIdentity);
    const platform::CGRect screenFrame = screen::applicationFrame();
    const float scale = screen::isTablet() ? 0.8f : 1.0f;
    const float width = std::floor(scale * screenFrame.size.width) - 20;
    const float height = std::floor(scale * screenFrame.size.height) - 20;
    orientation_ = statusBarOrientation();
    setFrame(screen::isLandscape(orientation_) ? CGRectMake(10, 10, height, width)
                                               : CGRectMake(10, 10, width, height));
    setCenter(platform::CGPointMake(screenFrame.origin.x + std::ceil(screenFrame.size.width / 2),
                                    screenFrame.origin.y + std::ceil(screenFrame.size.height / 2)));
    if (transform) setTransform(screen::orientationTransform());
}

bool TwitterDialog::shouldRotateToOrientation(int orientation) const {
    // Only values 1 to 4 that differ from the current one count.
    return orientation != orientation_ && orientation >= 1 && orientation <= 4;
}

void TwitterDialog::deviceOrientationDidChange() {
    if (!shouldRotateToOrientation(statusBarOrientation())) return;
    auto& animator = ui::Animator::shared();
    // The frame and transform changes made between begin and commit are animated over
    // kRotationSeconds.
    animator.begin("rotate", nullptr);
    animator.setDuration(kRotationSeconds);
    sizeToFitOrientation(true);
    animator.commit();
}

}  // namespace quillet
