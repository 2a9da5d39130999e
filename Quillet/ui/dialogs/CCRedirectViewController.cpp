/*
 * Walks a link's redirects with a URL connection behind a dimmed spinner overlay, then opens the
 * last web URL. viewDidLoad starts the connection, and each redirect either updates redirectUrl_
 * or clears it and stops the walk. Finishing and failing both post openFinalRedirectLinkUrl to the
 * main run loop through the lifeline guard, so the call never reaches a controller that is already
 * gone. That method takes the URL out, tells the host, then opens it.
 */
#include "Quillet/ui/dialogs/CCRedirectViewController.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace quillet {

namespace {

// Compares the scheme text with "http" and "https"; any other scheme, an empty one included, does
// not count as a web scheme.
bool isWebScheme(const platform::net::URL& url) { return url.scheme() == "http" || url.scheme() == "https"; }

}  // namespace

CCRedirectViewController::CCRedirectViewController(platform::net::URL redirectUrl)
    : redirectUrl_(std::move(redirectUrl)) {}

CCRedirectViewController::~CCRedirectViewController() {
    // Cancels a walk that is still running when the controller goes.
    if (connection_) connection_->cancel();
}

void CCRedirectViewController::loadView() {
    platform::Ref<platform::ui::View> view = dimmedScreenView(kAlpha);
    activityIndicator_ = addSpinner(*view, platform::ui::ActivityIndicatorStyle::White);
    setView(view);
}

void CCRedirectViewController::viewDidLoad() {
    // A missing URL or a non-web scheme starts no connection, so connection_ stays null.
    if (redirectUrl_ && isWebScheme(*redirectUrl_))
        connection_ = platform::net::URLConnection::start(platform::net::URLRequest(*redirectUrl_), this);
    // Without a connection (a bad scheme, or start returned nothing), the URL is dropped and
    // completion still runs. It is posted to the next turn of the run loop, so the host is not
    // told from inside viewDidLoad.
    if (connection_) return;
    platform::logMessage("[CCRedirectViewController] %s is not a web link; nothing is opened",
                         redirectUrl_ ? redirectUrl_->absoluteString().c_str() : "");
    redirectUrl_.reset();
    platform::RunLoop::main().perform(lifeline_.guard([this] { openFinalRedirectLinkUrl(); }));
}

bool CCRedirectViewController::connectionShouldFollowRedirect(platform::net::URLConnection&,
                                                              const platform::net::URL& target,
                                                              const platform::net::HTTPURLResponse&) {
    // Each web hop replaces redirectUrl_, so a chain a → b → c leaves c in it when loading
    // finishes.
    if (isWebScheme(target)) {
        redirectUrl_ = target;
        return true;
    }
    // Only web pages go to the system's opener; the walk ends here with nothing to open.
    platform::logMessage("[CCRedirectViewController] a redirect leads to %s; nothing is opened",
                         target.absoluteString().c_str());
    redirectUrl_.reset();
    return false;
}

void CCRedirectViewController::connectionDidFinishLoading(platform::net::URLConnection&,
                                                          const platform::net::URL&) {
    // Every redirect has been followed here. redirectUrl_ holds the last hop that was accepted, or
    // the starting URL if there were none.
    platform::RunLoop::main().perform(lifeline_.guard([this] { openFinalRedirectLinkUrl(); }));
}

void CCRedirectViewController::connectionDidFailWithError(platform::net::URLConnection&,
                                                          const platform::Error& error) {
    platform::logMessage("[CCRedirectViewController] %s", error.text().c_str());
    // A failed load opens nothing, but the host is still told.
    redirectUrl_.reset();
    platform::RunLoop::main().perform(lifeline_.guard([this] { openFinalRedirectLinkUrl(); }));
}

void CCRedirectViewController::openFinalRedirectLinkUrl() {
    // The host may let go of this controller when told: only locals are used after that.
    const std::optional<platform::net::URL> url = std::exchange(redirectUrl_, std::nullopt);
    const std::function<void()> didComplete = redirectDidComplete_;
    // The host hears first, even when there is nothing to open.
    if (didComplete) didComplete();
    if (url) platform::ui::Application::sharedApplication().openURL(url->absoluteString());
}

}  // namespace quillet
