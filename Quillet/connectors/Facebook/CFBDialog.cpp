/*
 * Shows one of the social network's dialog pages in a web view inside a floating, self-drawn
 * panel, and reports to a delegate how the dialog ended. show() loads the page, sizes and lays out
 * the panel, puts it in the host window, bounces it in and starts watching rotation and the
 * keyboard. The web view's navigation callbacks turn "cfbkit" result URLs into success,
 * cancellation or failure. Load failures are kept until the close button ends the dialog. Every
 * ending path passes through beginEnding, so only the first reaches the delegate, before dismiss
 * fades the panel and postDismissCleanup takes it down. The flags ended_ and showingKeyboard_, the
 * stored orientation_ and loadingURL_ tie these paths together.
 */
#include "Quillet/connectors/Facebook/CFBDialog.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Quillet/core/store/URLString.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/app/Screen.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace quillet {

namespace ui = platform::ui;
using platform::CGRect;
using platform::CGRectMake;

namespace {

// Colours drawRect uses: the grey fills the rounded outer panel, the light blue fills the title
// bar, the darker blue outlines it, and the black-grey outlines the page area.
const platform::Color kBorderGray{0.3f, 0.3f, 0.3f, 0.8f};
const platform::Color kFacebookBlue{0.42578125f, 0.515625f, 0.703125f, 1.0f};
const platform::Color kBorderBlue{0.23f, 0.35f, 0.6f, 1.0f};
const platform::Color kBorderBlack{0.3f, 0.3f, 0.3f, 1.0f};

// Bold face for the title label and the close button's title.
constexpr const char* kBoldFont = "DejaVuSans-Bold";
constexpr double kFadeOutSeconds = 0.3;
constexpr double kRotationSeconds = 0.3;

/// Whether a page of the dialog may go to `url` by itself (a script, a form, a redirect): only to
/// web pages of the sign-in server's domain (its host, or a host beside it, as "m." beside "www.").
bool staysWithSignInServer(const platform::net::URL& url, const std::string& serverURL) {
    // Non-web schemes never stay in the panel, whatever their host.
    if (url.scheme() != "http" && url.scheme() != "https") return false;
    // An unparsable or hostless server URL lets no navigation through.
    const std::optional<platform::net::URL> server = platform::net::URL::parse(serverURL);
    if (!server || server->host().empty()) return false;
    const std::string& host = url.host();
    if (host == server->host()) return true;
    const std::size_t dot = server->host().find('.');
    const std::string domain = dot == std::string::npos ? "" : server->host().substr(dot + 1);
    // A domain of one label ("com") is no server's own.
    if (domain.find('.') == std::string::npos) return false;
    return host == domain || host.ends_with("." + domain);
}

int statusBarOrientation() { return platform::Application::sharedApplication().statusBarOrientation(); }
// Values 3 and 4 count as landscape; transformForOrientation gives them the quarter and
// three-quarter turns.
bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }

ui::Image* bundleImage(const char* name) {
    const std::string path = platform::FileLocations::pathForResource(name);
    // An empty path (resource not found) gives nullptr instead of loading a file.
    return path.empty() ? nullptr : ui::Image::imageWithContentsOfFile(path);
}

/// The part of the window the application may cover: the key (else first) window's bounds, or the
/// screen held upright when there is no window yet.
CGRect applicationFrame(ui::Window* window) {
    if (window) return window->bounds();
    const CGRect screen = platform::Screen::bounds();
    // Example: a 1024×768 screen gives a 768×1024 frame at the origin.
    return CGRectMake(0, 0, std::min(screen.size.width, screen.size.height),
                      std::max(screen.size.width, screen.size.height));
}

/// Fills `rect` with `fill`; rounded by `radius`, on half-point positions so its edges fall on whole pixels.
void fillRect(ui::GraphicsContext& context, CGRect rect, platform::Color fill, float radius) {
    context.setFillColor(fill);
    if (radius > 0) {
        // Insetting by 0.5 then shifting by 0.5 moves the origin by a whole point and shrinks the
        // size by one. With drawRect's −0.5 offset, a 300-wide panel fills from x 0.5 to 299.5.
        context.fillRoundedRect(platform::CGRectOffset(platform::CGRectInset(rect, 0.5f, 0.5f), 0.5f, 0.5f),
                                radius);
    } else {
        context.fillRect(rect);
    }
}

/// One-point lines along the four edges, on half-point positions.
void strokeLines(ui::GraphicsContext& context, CGRect rect, platform::Color stroke) {
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // Four segments as point pairs, in order: top (half a point above the rect), bottom, right,
    // left.
    const platform::CGPoint lines[] = {{x + 0.5f, y - 0.5f},
                                       {x + w, y - 0.5f},
                                       {x + 0.5f, y + h - 0.5f},
                                       {x + w - 0.5f, y + h - 0.5f},
                                       {x + w - 0.5f, y},
                                       {x + w - 0.5f, y + h},
                                       {x + 0.5f, y},
                                       {x + 0.5f, y + h}};
    // Line width of one point.
    context.strokeLineSegments(lines, stroke, 1);
}

// Lets openOutside limit the browser to http and https.
bool isWebLink(const platform::net::URL& url) { return url.scheme() == "http" || url.scheme() == "https"; }

}  // namespace

bool FBIsDeviceTablet() { return platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad; }

// Subviews are added icon, close button, title, web view, then spinner, so the spinner sits above
// the page.
CFBDialog::CFBDialog(ui::WebView* webView)
    : webView_(webView),
      spinner_(platform::makeRef<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray)),
      iconView_(platform::makeRef<ui::ImageView>(bundleImage("CFBKit.bundle/images/fbicon.png"))),
      titleLabel_(platform::makeRef<ui::Label>()),
      closeButton_(platform::makeRef<ui::Button>()) {
    setBackgroundColor(platform::Color::clear());
    setOpaque(false);
    setAutoresizesSubviews(true);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setContentMode(ui::ContentMode::Redraw);

    addSubview(iconView_.get());

    closeButton_->setImage(bundleImage("CFBKit.bundle/images/close.png"), ui::ControlStateNormal);
    closeButton_->setTitleColor(platform::Color{167 / 255.0f, 184 / 255.0f, 216 / 255.0f, 1},
                                ui::ControlStateNormal);
    closeButton_->setTitleColor(platform::Color::white(), ui::ControlStateHighlighted);
    closeButton_->titleLabel()->setFont(platform::UIFont::fontWithName(kBoldFont, 12));
    closeButton_->setShowsTouchWhenHighlighted(true);
    // A tap ends the dialog through cancel(), which does nothing once the dialog has ended.
    closeButton_->addTarget([this](ui::Button&, ui::Event*) { cancel(); }, ui::ControlEventTouchUpInside);
    closeButton_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                      ui::AutoresizingFlexibleBottomMargin);
    addSubview(closeButton_.get());

    titleLabel_->setText(kDefaultTitle);
    titleLabel_->setBackgroundColor(platform::Color::clear());
    titleLabel_->setOpaque(false);
    titleLabel_->setTextColor(platform::Color::white());
    // 18-point title on tablets, 14 elsewhere.
    titleLabel_->setFont(platform::UIFont::fontWithName(kBoldFont, FBIsDeviceTablet() ? 18 : 14));
    titleLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    addSubview(titleLabel_.get());

    // layoutParts replaces this frame from the panel's bounds when show() runs.
    webView_->setFrame(CGRectMake(10, 10, 480, 480));
    // White under the spinner until the page draws: the panel never shows what lies behind it.
    webView_->setBackgroundColor(platform::Color::white());
    webView_->setOpaque(true);
    // The destructor clears this, so the web view keeps no pointer to a destroyed panel.
    webView_->setDelegate(this);
    webView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(webView_.get());

    spinner_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                  ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    addSubview(spinner_.get());

    // This observer lives as long as the panel and is removed only by the destructor. The
    // orientation and keyboard observers come and go with show() and postDismissCleanup.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kPopoversRecreatedNotification, nullptr,
        [this](const platform::Notification&) { popoversRecreatedPostOrientation(); });
}

// The delegating constructor builds the views first; the delegate is stored without being
// retained.
CFBDialog::CFBDialog(ui::WebView* webView, std::string serverURL, platform::Value params,
                     CFBDialogDelegate* delegate)
    : CFBDialog(webView) {
    serverURL_ = std::move(serverURL);
    params_ = std::move(params);
    delegate_ = delegate;
}

CFBDialog::~CFBDialog() {
    webView_->setDelegate(nullptr);
    // Removing `this` without a name drops every observation it holds, the popover one included.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Loading and the page's navigation.

void CFBDialog::load() { loadURL(serverURL_, params_); }

// generateURL gives nullopt when the base has more than one "?", and parse may still reject the
// result; both cases end the dialog with an unsupported-URL error.
void CFBDialog::loadURL(const std::string& url, const platform::Value& params) {
    loadingURL_ = generateURL(url, params);
    const auto parsed = loadingURL_ ? platform::net::URL::parse(*loadingURL_) : std::nullopt;
    if (!parsed) {
        // The delegate told of the failure may drop the last reference to the panel, so one is
        // held until return.
        const platform::Ref<CFBDialog> self(this);
        // After the dialog has ended, a bad URL reports nothing.
        if (!ended_)
            dialogDidFail(platform::Error(platform::net::kURLErrorDomain,
                                          platform::net::kURLErrorUnsupportedURL,
                                          "The dialog's address is no URL: " + url));
        return;
    }
    // The parsed absolute form is stored so webViewShouldStartLoad can match the request's own
    // absoluteString exactly.
    loadingURL_ = parsed->absoluteString();
    webView_->loadRequest(platform::net::URLRequest(*parsed));
}

std::optional<std::string> CFBDialog::generateURL(const std::string& base, const platform::Value& params) {
    return urlStringUsingBaseUrl(base, params);
}

std::optional<std::string> CFBDialog::getStringFromUrl(std::string_view url, std::string_view needle) {
    const auto found = url.find(needle);
    if (found == std::string_view::npos) return std::nullopt;
    const auto start = found + needle.size();
    const auto end = url.find('&', start);
    // With no "&", a length of npos makes substr take the rest of the URL.
    return percentDecodedComponent(url.substr(start, end == std::string_view::npos ? end : end - start));
}

// The checks run in order: nothing loads after the end; result URLs are consumed; the dialog's own
// URL loads; scripts, forms and redirects stay on the sign-in server's domain; clicked links leave
// the panel.
bool CFBDialog::webViewShouldStartLoad(ui::WebView&, const platform::net::URLRequest& request,
                                       ui::WebViewNavigationType type) {
    if (ended_) return false;
    const platform::Ref<CFBDialog> self(this);  // its owner may let go of it when told of its end
    const platform::net::URL& url = request.url();
    if (url.scheme() == kResultScheme) {
        handleResult(url);
        return false;
    }
    if (url.absoluteString() == loadingURL_) return true;
    if (type != ui::WebViewNavigationType::LinkClicked) return staysWithSignInServer(url, serverURL_);
    openOutside(url);
    return false;
}

void CFBDialog::handleResult(const platform::net::URL& url) {
    const std::string& text = url.absoluteString();
    // What follows "cfbkit:"; a short one is simply no cancellation.
    const std::string_view rest = std::string_view(text).substr(text.find(':') + 1);
    if (!rest.starts_with("//cancel")) {
        dialogDidSucceed(url);
        return;
    }
    if (const auto code = getStringFromUrl(text, "error_code=")) {
        const std::string message = getStringFromUrl(text, "error_msg=").value_or("");
        // A non-numeric code becomes 0 through atoi; a missing message becomes empty.
        dialogDidFail(platform::Error(kErrorDomain, std::atoi(code->c_str()), message));
    } else {
        dialogDidCancel(url);
    }
}

void CFBDialog::openOutside(const platform::net::URL& url) {
    // The delegate may veto opening the link; the link then goes nowhere, since
    // webViewShouldStartLoad has already refused it.
    if (delegate_ && !delegate_->dialogShouldOpenURLInExternalBrowser(*this, url)) return;
    // Only web pages go to the browser: other schemes would hand the page's links to whatever
    // program the desktop has for them.
    if (isWebLink(url)) ui::Application::sharedApplication().openURL(url.absoluteString());
}

void CFBDialog::webViewDidFinishLoad(ui::WebView& webView) {
    // Both hidden and stopped, so layoutParts can restart the spinner only while a load is
    // running.
    spinner_->stopAnimating();
    spinner_->setHidden(true);
    setTitle(webView.title());
    // A page that loaded while the panel was turned still gets the current orientation.
    updateWebOrientation();
}

void CFBDialog::webViewDidFailLoad(ui::WebView&, const platform::Error& error) {
    // Refused loads are the ones webViewShouldStartLoad declined, such as result URLs, and must
    // not show as failures.
    if (ended_ || ignoresLoadError(error)) return;
    showLoadFailure(error);
}

void CFBDialog::showLoadFailure(const platform::Error& error) {
    // Kept so a later cancel() ends the dialog with this error instead of a plain cancellation.
    loadFailure_ = error;
    spinner_->stopAnimating();
    spinner_->setHidden(true);
    webView_->setHidden(true);
    // The label is made once and reused; each failure copies the page's frame and replaces the
    // text.
    if (!failureLabel_) {
        failureLabel_ = ui::makeLoadFailureLabel();
        addSubview(failureLabel_.get());
    }
    failureLabel_->setFrame(webView_->frame());
    failureLabel_->setText(ui::loadFailureText(error));
}

bool CFBDialog::ignoresLoadError(const platform::Error& error) const {
    return error.domain() == ui::kWebViewErrorDomain && error.code() == ui::kWebViewErrorRefused;
}

// How the dialog ends.

void CFBDialog::dialogDidSucceed(const platform::net::URL& url) {
    // The URL callback comes first; dismissWithSuccess then sends dialogDidComplete.
    if (delegate_) delegate_->dialogCompleteWithUrl(url);
    dismissWithSuccess(true, true);
}

void CFBDialog::dialogDidCancel(const std::optional<platform::net::URL>& url) {
    // With nullopt, the delegate learns the close button ended the dialog, not a page.
    if (delegate_) delegate_->dialogDidNotCompleteWithUrl(url);
    dismissWithSuccess(false, true);
}

void CFBDialog::dialogDidFail(const platform::Error& error) { dismissWithError(error, true); }

void CFBDialog::cancel() {
    if (ended_) return;
    // Delegate callbacks may release the panel, so a reference is held through them.
    const platform::Ref<CFBDialog> self(this);
    if (loadFailure_)
        dialogDidFail(*loadFailure_);
    else
        dialogDidCancel(std::nullopt);
}

void CFBDialog::close() {
    if (ended_) return;
    const platform::Ref<CFBDialog> self(this);
    dialogDidCancel(std::nullopt);
}

bool CFBDialog::cancelOperation() {
    // Escape counts as handled only while the dialog is live.
    if (ended_) return false;
    cancel();
    return true;
}

// The single gate for success, cancellation and error: the first caller sets ended_ and the rest
// return at once.
bool CFBDialog::beginEnding() {
    if (ended_) return false;
    ended_ = true;
    return true;
}

void CFBDialog::dismissWithSuccess(bool success, bool animated) {
    if (!beginEnding()) return;
    if (delegate_) success ? delegate_->dialogDidComplete(*this) : delegate_->dialogDidNotComplete(*this);
    dismiss(animated);
}

void CFBDialog::dismissWithError(const platform::Error& error, bool animated) {
    if (!beginEnding()) return;
    if (delegate_) delegate_->dialogDidFailWithError(*this, error);
    dismiss(animated);
}

// The subclass hook runs while the panel is still in its window.
void CFBDialog::dismiss(bool animated) {
    dialogWillDisappear();
    loadingURL_.reset();
    // Without animation or a window, cleanup runs at once; otherwise alpha fades to 0 over
    // kFadeOutSeconds and cleanup runs when the fade stops.
    if (!animated || !window()) {
        postDismissCleanup();
        return;
    }
    auto& animator = ui::Animator::shared();
    animator.begin("dismiss", nullptr);
    animator.setDuration(kFadeOutSeconds);
    // The window may drop the panel's last reference when it is removed.
    animator.setDidStop([self = platform::Ref<CFBDialog>(this)](const std::string&, bool, void*) {
        self->postDismissCleanup();
    });
    setAlpha(0);
    animator.commit();
}

void CFBDialog::postDismissCleanup() {
    // This removes only the orientation and keyboard observers; the popover observer stays until
    // the destructor.
    removeObservers();
    // removeFromSuperview may drop the window's reference, the last one, so this keeps the panel
    // alive to the end of the call.
    platform::Ref<CFBDialog> self(this);
    removeFromSuperview();
}

// Showing, layout and turning.

ui::Window* CFBDialog::hostWindow() {
    auto& application = ui::Application::sharedApplication();
    if (application.keyWindow()) return application.keyWindow();
    return application.windows().empty() ? nullptr : application.windows().front();
}

void CFBDialog::show() {
    // Loading comes first, so layoutParts finds the page loading and starts the spinner. Sizing
    // precedes layout because layout reads the bounds.
    load();
    sizeToFitOrientation(false);
    layoutParts();
    if (ui::Window* window = hostWindow()) window->addSubview(this);
    dialogWillAppear();
    bounceIn();
    addObservers();
}

// Example: 300×400 bounds, a 16×16 icon and a 17-point title give a title frame of (42, 10, 229,
// 25), an icon at y 14, a 25×25 close button at x 265, and the page at (11, 35, 278, 354).
void CFBDialog::layoutParts() {
    const float width = bounds().size.width, height = bounds().size.height;
    const float innerWidth = width - 22;
    iconView_->sizeToFit();
    titleLabel_->sizeToFit();
    const platform::CGSize icon = iconView_->frame().size;
    float titleHeight = titleLabel_->frame().size.height;
    titleLabel_->setFrame(
        CGRectMake(icon.width + 26, 10, innerWidth - (titleHeight + icon.width + 16), titleHeight + 8));
    // Read again so the 8 points of padding count in the positions below.
    titleHeight = titleLabel_->frame().size.height;
    iconView_->setFrame(
        CGRectMake(18, std::floor(titleHeight / 2 - icon.height / 2) + 10, icon.width, icon.height));
    closeButton_->setFrame(CGRectMake(width - (titleHeight + 10), 10, titleHeight, titleHeight));
    webView_->setFrame(CGRectMake(11, titleHeight + 10, width - 22, height - (titleHeight + 21)));
    spinner_->sizeToFit();
    spinner_->setCenter(webView_->center());
    // A page may have loaded already (one the view had at hand): the spinner stays down then.
    if (webView_->isLoading()) spinner_->startAnimating();
}

void CFBDialog::bounceIn() {
    // Each scale multiplies the upright turn, so the panel bounces in already rotated for the
    // status bar.
    const platform::CGAffineTransform upright = transformForOrientation();
    setTransform(platform::CGAffineTransformScale(upright, 0.001f, 0.001f));
    // Three steps, each started when the one before stops: out past full size, back under it,
    // then to rest.
    auto step = [self = platform::Ref<CFBDialog>(this)](double seconds, platform::CGAffineTransform to,
                                                        ui::Animator::DidStop next) {
        auto& animator = ui::Animator::shared();
        animator.begin("bounce", nullptr);
        animator.setDuration(seconds);
        if (next) animator.setDidStop(std::move(next));
        self->setTransform(to);
        animator.commit();
    };
    // Timings: 0.2 s to 110%, 0.15 s to 90%, 0.15 s to rest, half a second in all. Every copy of
    // step holds a reference, keeping the panel alive through the chain.
    step(0.2, platform::CGAffineTransformScale(upright, 1.1f, 1.1f),
         [step, upright](const std::string&, bool, void*) {
             step(0.15, platform::CGAffineTransformScale(upright, 0.9f, 0.9f),
                  [step, upright](const std::string&, bool, void*) { step(0.15, upright, nullptr); });
         });
}

void CFBDialog::sizeToFitOrientation(bool transform) {
    // The turn is cleared first so setFrame works on unrotated geometry, then put back at the end.
    if (transform) setTransform(platform::CGAffineTransformIdentity);
    const CGRect frame = applicationFrame(hostWindow());
    const float scale = FBIsDeviceTablet() ? 0.6f : 1.0f;
    // Example: a 320×480 phone window gives 300×460 at (10, 10), swapped to 460×300 in landscape
    // and centred at (160, 240). A 768×1024 tablet window gives 440×594.
    const float width = std::floor(scale * frame.size.width) - 20;
    const float height = std::floor(scale * frame.size.height) - 20;
    // Recorded so shouldRotateToOrientation ignores repeats of this orientation.
    orientation_ = statusBarOrientation();
    setFrame(isLandscape(orientation_) ? CGRectMake(10, 10, height, width)
                                       : CGRectMake(10, 10, width, height));
    setCenter(platform::CGPointMake(frame.origin.x + std::ceil(frame.size.width / 2),
                                    frame.origin.y + std::ceil(frame.size.height / 2)));
    if (transform) setTransform(transformForOrientation());
}

platform::CGAffineTransform CFBDialog::transformForOrientation() {
    const float pi = std::numbers::pi_v<float>;
    // 2 gives a half turn, 3 a quarter and 4 three quarters; any other value leaves the panel
    // unturned.
    switch (statusBarOrientation()) {
        case 2:
            return platform::CGAffineTransformMakeRotation(-pi);
        case 3:
            return platform::CGAffineTransformMakeRotation(pi / 2);
        case 4:
            return platform::CGAffineTransformMakeRotation(3 * pi / 2);
        default:
            return platform::CGAffineTransformIdentity;
    }
}

void CFBDialog::updateWebOrientation() {
    // The page's body is marked only in landscape, and the mark is removed otherwise.
    webView_->stringByEvaluatingJavaScript(isLandscape(statusBarOrientation())
                                               ? "document.body.setAttribute('orientation', 90);"
                                               : "document.body.removeAttribute('orientation');");
}

bool CFBDialog::shouldRotateToOrientation(int orientation) const {
    // Only values 1 to 4 that differ from the last laid-out orientation start a turn.
    return orientation != orientation_ && orientation >= 1 && orientation <= 4;
}

void CFBDialog::deviceOrientationDidChange() {
    // A turn while the keyboard is up is ignored, not deferred; the next change after it hides is
    // handled.
    if (showingKeyboard_ || !shouldRotateToOrientation(statusBarOrientation())) return;
    updateWebOrientation();
    auto& animator = ui::Animator::shared();
    animator.begin("rotate", nullptr);
    animator.setDuration(kRotationSeconds);
    // Resizing inside the animation block lets the new frame and turn animate over
    // kRotationSeconds.
    sizeToFitOrientation(true);
    animator.commit();
}

void CFBDialog::keyboardWillShow() {
    showingKeyboard_ = true;
    // A negative inset grows the page: with a 25-point title it gains 40 points of width and 90 of
    // height. keyboardWillHide shrinks it back by the same amounts.
    insetWebViewForKeyboard(-1);
}

void CFBDialog::keyboardWillHide() {
    showingKeyboard_ = false;
    insetWebViewForKeyboard(1);
}

void CFBDialog::insetWebViewForKeyboard(float sign) {
    // Only phones in landscape change; tablets and upright phones keep the page's frame.
    if (FBIsDeviceTablet() || !isLandscape(statusBarOrientation())) return;
    const float titleHeight = titleLabel_->frame().size.height;
    webView_->setFrame(platform::CGRectInset(webView_->frame(), sign * 20, sign * (20 + titleHeight)));
}

void CFBDialog::addObservers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Each callback captures the raw pointer, so removeObservers must run before the panel goes;
    // postDismissCleanup sees to that.
    center.addObserver(this, platform::Device::kOrientationDidChangeNotification, nullptr,
                       [this](const platform::Notification&) { deviceOrientationDidChange(); });
    center.addObserver(this, ui::Keyboard::kWillShowNotification, nullptr,
                       [this](const platform::Notification&) { keyboardWillShow(); });
    center.addObserver(this, ui::Keyboard::kWillHideNotification, nullptr,
                       [this](const platform::Notification&) { keyboardWillHide(); });
}

void CFBDialog::removeObservers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removal is by name, leaving the popover observation from the constructor in place.
    for (const char* name : {platform::Device::kOrientationDidChangeNotification,
                             ui::Keyboard::kWillShowNotification, ui::Keyboard::kWillHideNotification})
        center.removeObserver(this, std::string(name), nullptr);
}

void CFBDialog::popoversRecreatedPostOrientation() {
    ui::Window* window = hostWindow();
    // The panel is raised only when it sits directly in the host window.
    if (window && superview() == window) window->bringSubviewToFront(this);
}

// Drawing.

void CFBDialog::drawRect(CGRect) {
    ui::GraphicsContext& context = *ui::GraphicsContext::current();
    const CGRect rect = bounds();
    const float titleHeight = titleLabel_->frame().size.height;
    // The −0.5 offset, with fillRect's inset and shift, fills a 300×400 panel from (0.5, 0.5) to
    // (299.5, 399.5) with 10-point corners.
    fillRect(context, platform::CGRectOffset(rect, -0.5f, -0.5f), kBorderGray, 10);

    // With a 25-point title this bar is (10, 10, 280, 25).
    const CGRect titleBar = CGRectMake(std::ceil(rect.origin.x + 10), std::ceil(rect.origin.y + 10),
                                       rect.size.width - 20, titleHeight);
    fillRect(context, titleBar, kFacebookBlue, 0);
    strokeLines(context, titleBar, kBorderBlue);

    // The page outline starts below the title bar and runs one point past the page's height.
    strokeLines(context,
                CGRectMake(titleBar.origin.x, titleBar.origin.y + titleHeight, rect.size.width - 20,
                           webView_->frame().size.height + 1),
                kBorderBlack);
}

}  // namespace quillet
