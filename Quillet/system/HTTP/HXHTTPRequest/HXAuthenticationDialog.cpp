/*
 * Presents one credentials sheet at a time on the main thread and hands its answer to every
 * request that can use it. Requests arrive from any thread through
 * presentAuthenticationDialogForRequest, which posts to the main thread; a request challenged
 * while a sheet is up joins the waiting list instead. Login or Cancel gathers the sheet's own
 * request and every waiting one that needs the same credentials, answers them, wipes the fields
 * and dismisses the sheet. Once the sheet has gone, viewDidDisappear clears the shown slot and
 * presents the next waiting request. The table shows user name and password, plus a domain section
 * for NTLM.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXAuthenticationDialog.h"

#include <strings.h>

#include <algorithm>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkThread.h"
#include "platform/app/Device.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace quillet {

namespace ui = platform::ui;
using platform::CGRectMake;
using platform::Ref;

namespace {

// Main thread only, as is everything the sheet does.
Ref<HXAuthenticationDialog>& shownDialog() {
    // Allocated once and never deleted, so no destructor runs at exit; it keeps the shown sheet
    // alive while the sheet is up.
    static auto* const dialog = new Ref<HXAuthenticationDialog>;
    return *dialog;
}

std::vector<Ref<HXHTTPRequest>>& waitingRequests() {
    // Requests waiting for a sheet, in the order they asked; presentOnMainThread lists each one
    // only once.
    static auto* const waiting = new std::vector<Ref<HXHTTPRequest>>;
    return *waiting;
}

// Returns nullptr when the application has no window; the caller then cancels instead of showing
// the sheet.
ui::Window* firstWindow() {
    const auto& windows = ui::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}

bool isTablet() { return platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad; }

constexpr float kFieldInset = 10;

}  // namespace

// The Ref in the capture keeps the request alive until the main thread runs the block.
bool HXAuthenticationDialog::presentAuthenticationDialogForRequest(HXHTTPRequest& request) {
    // Later than now even on the main thread: the request is still inside its challenge flow.
    HXNetworkThread::postToMainThread(
        [held = Ref<HXHTTPRequest>(&request)] { presentOnMainThread(held.get()); });
    return true;
}

void HXAuthenticationDialog::presentOnMainThread(HXHTTPRequest* request) {
    // An authenticationNeeded() of 0 means no challenge is pending any more; a value of 2 picks a
    // proxy sheet below.
    if (request->authenticationNeeded() == 0) return;  // it ended meanwhile
    if (shownDialog()) {
        // A request asks again when its flow is told to retry before anyone answered it.
        auto& waiting = waitingRequests();
        // Compared by object, so a request that asks twice waits only once.
        if (std::find(waiting.begin(), waiting.end(), request) == waiting.end())
            waiting.emplace_back(request);
        return;
    }
    // With nowhere to show the sheet, the request gets a cancellation and is not left waiting.
    if (!firstWindow()) {
        request->cancelAuthentication();
        return;
    }
    // Set before show(), so a request that arrives while the sheet is being presented gets queued.
    shownDialog() = platform::makeRef<HXAuthenticationDialog>(
        request, request->authenticationNeeded() == 2 ? Proxy : Server);
    shownDialog()->show();
}

HXAuthenticationDialog* HXAuthenticationDialog::sharedDialog() { return shownDialog().get(); }

std::size_t HXAuthenticationDialog::waitingRequestCount() { return waitingRequests().size(); }

std::string HXAuthenticationDialog::footerText(Type type, const std::string& authenticationScheme,
                                               const std::string& urlScheme) {
    // Basic to a proxy travels in the clear whatever the server's scheme: the proxy is reached
    // before any encryption with the server starts.
    const bool basic = strcasecmp(authenticationScheme.c_str(), "Basic") == 0;
    return basic && (type == Proxy || urlScheme != "https") ? "Password will be sent in the clear."
                                                            : "Password will be sent securely.";
}

// The three fields are made once here and reused by every cell that shows them. The observers
// capture this, and the destructor removes them.
HXAuthenticationDialog::HXAuthenticationDialog(HXHTTPRequest* request, Type type)
    : request_(request),
      type_(type),
      usernameField_(platform::makeRef<ui::TextField>()),
      passwordField_(platform::makeRef<ui::TextField>()),
      domainField_(platform::makeRef<ui::TextField>()) {
    usernameField_->setPlaceholder("User");
    passwordField_->setPlaceholder("Password");
    domainField_->setPlaceholder("Domain");
    passwordField_->setSecureTextEntry(true);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ui::Keyboard::kWillShowNotification, nullptr,
        [this](const platform::Notification& notification) {
            // The keyboard's bounds arrive as a string; when they are missing or of another type
            // the height is 0, which clears the bottom inset.
            const auto& bounds = notification.userInfo[ui::Keyboard::kBoundsKey];
            keyboardWillShow(bounds.isString() ? platform::CGRectFromString(bounds.asString()).size.height
                                               : 0);
        });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Device::kOrientationDidChangeNotification, nullptr,
        [this](const platform::Notification&) { orientationChanged(); });
}

HXAuthenticationDialog::~HXAuthenticationDialog() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Takes the invisible presenter off the window.
    if (presentingController_) presentingController_->view()->removeFromSuperview();
}

void HXAuthenticationDialog::show() {
    ui::View* sheet = view();
    // The loop walks a copy of the subviews, so removing each one does not disturb the iteration.
    for (const auto& subview : std::vector(sheet->subviews())) subview->removeFromSuperview();

    // A proxy sheet is titled with the proxy's host; a server sheet with the URL's host.
    navigationItem_ = platform::makeRef<ui::NavigationItem>(type_ == Proxy ? request_->proxyForRequest().host
                                                                           : request_->url().host());
    navigationItem_->setLeftBarButtonItem(
        platform::makeRef<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [this](ui::BarButtonItem&) {
            cancelAuthenticationFromDialog();
        }).get());
    navigationItem_->setRightBarButtonItem(
        platform::makeRef<ui::BarButtonItem>("Login", ui::BarButtonItemStyle::Done,
                                             [this](ui::BarButtonItem&) { loginWithCredentialsFromDialog(); })
            .get());
    navigationBar_ = platform::makeRef<ui::NavigationBar>();
    navigationBar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    navigationBar_->pushNavigationItem(navigationItem_.get(), false);
    sheet->addSubview(navigationBar_.get());

    tableView_ = platform::makeRef<ui::TableView>(platform::CGRectZero, ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    sheet->addSubview(tableView_.get());
    showTitle();
    tableView_->reloadData();

    // Only on a tablet is the sheet a form sheet; keyboardWillShow then leaves its inset alone.
    if (isTablet()) setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    // A zero-sized presenter that ignores touches is added to the first window and presents the
    // sheet modally.
    presentingController_ = platform::makeRef<HXAutorotatingViewController>();
    ui::View* presenter = presentingController_->view();
    presenter->setFrame(platform::CGRectZero);
    presenter->setUserInteractionEnabled(false);
    firstWindow()->addSubview(presenter);
    presentingController_->presentModalViewController(this, true);
    // Focusing the user name field first puts the cursor where typing starts.
    usernameField_->becomeFirstResponder();
}

void HXAuthenticationDialog::showTitle() {
    // Only orientation values 1 and 2 get a prompt; any other value blanks it.
    const int held = platform::Device::orientation();
    const bool upright = held == 1 || held == 2;
    navigationItem_->setPrompt(!upright         ? ""
                               : type_ == Proxy ? "Login to this secure proxy server."
                                                : "Login to this secure server.");
    // Framed from the top: sized to fit, the bar would grow about its centre, half of it above the
    // sheet.
    const platform::CGRect bounds = view()->bounds();
    // For a 320 by 480 sheet whose bar fits at 74, the bar spans y 0 to 74 and the table takes the
    // remaining 406.
    const float barHeight = navigationBar_->sizeThatFits(platform::CGSizeMake(bounds.size.width, 0)).height;
    navigationBar_->setFrame(CGRectMake(0, 0, bounds.size.width, barHeight));
    tableView_->setFrame(CGRectMake(0, barHeight, bounds.size.width, bounds.size.height - barHeight));
}

void HXAuthenticationDialog::keyboardWillShow(float keyboardHeight) {
    // tableView_ is null before show(), and a tablet's form sheet gets no inset.
    if (isTablet() || !tableView_) return;
    ui::EdgeInsets insets = tableView_->contentInset();
    // Only the bottom inset changes; the other insets are kept.
    insets.bottom = keyboardHeight;
    tableView_->setContentInset(insets);
}

// Matches the exact name "NTLM", as schemeName gives it.
bool HXAuthenticationDialog::asksForDomain() const {
    return (type_ == Proxy ? request_->proxyAuthenticationScheme() : request_->authenticationScheme()) ==
           "NTLM";
}

void HXAuthenticationDialog::orientationChanged() {
    // Before show() there is no bar or table to lay out.
    if (!navigationItem_) return;
    showTitle();
    // The window maps itself onto the landscape screen: what the sheet is presented in stands
    // upright by the window's orientation, never by the status bar's, and the sheet is not turned.
    ui::View* container = view()->superview();
    const ui::Window* window = view()->window();
    // When the sheet is not in a window yet, only the title is updated and nothing is turned.
    if (!container || !window) return;
    ui::Animator& animator = ui::Animator::shared();
    // The turn to the window's upright transform is animated over 0.3 seconds.
    animator.begin("HXAuthenticationDialogTurn", nullptr);
    animator.setDuration(0.3);
    container->setTransform(window->uprightTransform());
    animator.commit();
}

int HXAuthenticationDialog::numberOfSectionsInTableView(ui::TableView&) { return asksForDomain() ? 2 : 1; }

int HXAuthenticationDialog::numberOfRowsInSection(ui::TableView&, int section) {
    // Section 0 holds the user name and password; section 1, present only for NTLM, holds the
    // domain.
    return section == 0 ? 2 : 1;
}

Ref<ui::TableViewCell> HXAuthenticationDialog::cellForRowAtIndexPath(ui::TableView&,
                                                                     ui::IndexPath indexPath) {
    auto cell = platform::makeRef<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The same three field objects go into whichever cell is asked for, so the typed text stays on
    // the fields when the table reloads.
    ui::TextField* field = indexPath.section == 1 ? domainField_.get()
                           : indexPath.row == 0   ? usernameField_.get()
                                                  : passwordField_.get();
    const platform::CGRect content = cell->contentView()->bounds();
    field->setFrame(platform::CGRectInset(content, kFieldInset, 0));
    field->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    cell->contentView()->addSubview(field);
    return cell;
}

std::string HXAuthenticationDialog::titleForHeaderInSection(ui::TableView&, int section) {
    // The realm heads the first section only.
    if (section != 0) return "";
    return type_ == Proxy ? request_->proxyAuthenticationRealm() : request_->authenticationRealm();
}

std::string HXAuthenticationDialog::titleForFooterInSection(ui::TableView& tableView, int section) {
    // The footer goes under the last section only: the domain section for NTLM, otherwise the
    // first.
    if (section != numberOfSectionsInTableView(tableView) - 1) return "";
    return footerText(
        type_, type_ == Proxy ? request_->proxyAuthenticationScheme() : request_->authenticationScheme(),
        request_->url().scheme());
}

std::optional<float> HXAuthenticationDialog::heightForHeaderInSection(ui::TableView&, int section) {
    if (section != 0) return 0.0f;
    // The header is taller on a tablet.
    return isTablet() ? 54.0f : 30.0f;
}

std::optional<float> HXAuthenticationDialog::heightForFooterInSection(ui::TableView& tableView, int section) {
    return section == numberOfSectionsInTableView(tableView) - 1 ? 30.0f : 0.0f;
}

bool HXAuthenticationDialog::needSameCredentials(Type type, HXHTTPRequest& shown, HXHTTPRequest& other) {
    if (other.authenticationNeeded() != shown.authenticationNeeded()) return false;
    if (type == Proxy) {
        // Proxy credentials belong to the proxy: never to another one, whatever the server.
        const platform::net::Proxy mine = shown.proxyForRequest(), theirs = other.proxyForRequest();
        return mine.host == theirs.host && mine.port == theirs.port &&
               other.proxyAuthenticationRealm() == shown.proxyAuthenticationRealm();
    }
    const platform::net::URL &mine = shown.url(), &theirs = other.url();
    return mine.host() == theirs.host() && mine.port() == theirs.port() && mine.scheme() == theirs.scheme() &&
           other.authenticationRealm() == shown.authenticationRealm();
}

std::vector<Ref<HXHTTPRequest>> HXAuthenticationDialog::takeRequestsRequiringTheseCredentials() {
    std::vector<Ref<HXHTTPRequest>> taken;
    auto& waiting = waitingRequests();
    // Every request this returns true for leaves the waiting list; only the ones that match are
    // collected into taken.
    std::erase_if(waiting, [&](const Ref<HXHTTPRequest>& other) {
        if (other == request_) return true;  // it asked again while its sheet was up
        if (!needSameCredentials(type_, *request_, *other)) return false;
        taken.push_back(other);
        return true;
    });
    // The sheet's own request comes last, after the waiting requests it serves.
    taken.push_back(request_);
    return taken;
}

void HXAuthenticationDialog::loginWithCredentialsFromDialog() {
    // Holds the sheet while its requests are answered and it is dismissed, since viewDidDisappear
    // may drop the shown slot's reference.
    const Ref<HXAuthenticationDialog> self(this);
    for (const Ref<HXHTTPRequest>& request : takeRequestsRequiringTheseCredentials()) {
        if (type_ == Proxy) {
            request->setProxyUsername(usernameField_->text());
            request->setProxyPassword(passwordField_->text());
            // The domain is set only for NTLM; otherwise the request's domain is left as it was.
            if (asksForDomain()) request->setProxyDomain(domainField_->text());
        } else {
            request->setUsername(usernameField_->text());
            request->setPassword(passwordField_->text());
            if (asksForDomain()) request->setDomain(domainField_->text());
        }
        // Retried only after all of its credentials are set.
        request->retryUsingSuppliedCredentials();
    }
    dismiss();
}

void HXAuthenticationDialog::cancelAuthenticationFromDialog() {
    const Ref<HXAuthenticationDialog> self(this);
    // Each gathered request, the sheet's own included, fails its authentication.
    for (const Ref<HXHTTPRequest>& request : takeRequestsRequiringTheseCredentials())
        request->cancelAuthentication();
    dismiss();
}

void HXAuthenticationDialog::dismiss() {
    // What was typed goes with the sheet.
    for (ui::TextField* field : {usernameField_.get(), passwordField_.get(), domainField_.get()}) {
        field->setText("");
        field->resignFirstResponder();
    }
    // The dismissal is animated; viewDidDisappear runs once the sheet has gone.
    if (presentingController_) presentingController_->dismissModalViewControllerAnimated(true);
}

void HXAuthenticationDialog::viewDidDisappear(bool) {
    // Held because clearing the slot may drop another reference to this sheet while it is still
    // running.
    const Ref<HXAuthenticationDialog> self(this);
    // The slot is cleared only when this sheet is the one shown.
    if (shownDialog().get() == this) shownDialog() = nullptr;
    // The next waiting request gets its sheet.
    auto& waiting = waitingRequests();
    if (waiting.empty()) return;
    const Ref<HXHTTPRequest> next = waiting.front();
    // Removed before presenting, so the list holds only requests that are still waiting.
    waiting.erase(waiting.begin());
    // presentOnMainThread does nothing for a request that no longer needs authentication.
    presentOnMainThread(next.get());
}

}  // namespace quillet
