/*
 * Creates each overlay's controller, holds it in its member and lays its view on the top window. A
 * redirect or composer that is already held makes a second start do nothing, while
 * blockUserInput(true) always makes a fresh blocker.
 */
#include "Quillet/ui/dialogs/CCHostOverlays.h"

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "platform/ui/Window.h"

namespace quillet {

namespace {

// Without a top window nothing is added, but the caller still holds the controller.
void putOnTopWindow(platform::ui::View* view) {
    if (platform::ui::Window* window = screen::topApplicationWindow()) {
        window->addSubview(view);
        window->bringSubviewToFront(view);
    }
}

}  // namespace

void CCHostOverlays::startRedirect(const platform::net::URL& url, std::function<void()> ended) {
    // A held redirect makes this return at once, and `ended` is dropped unused.
    if (redirect_) return;
    redirect_ = platform::makeRef<CCRedirectViewController>(url);
    redirect_->setRedirectDidComplete(std::move(ended));
    putOnTopWindow(redirect_->view());
}

bool CCHostOverlays::endRedirect() {
    if (!redirect_) return false;
    releaseLater(redirect_);
    return true;
}

void CCHostOverlays::startComposer(CCSMSDelegate* delegate, const std::optional<std::string>& text,
                                   const std::vector<std::string>& recipients) {
    if (composer_) return;
    // A missing text becomes an empty string for the composer.
    composer_ = platform::makeRef<CCSMSViewController>(delegate, text.value_or(""), recipients);
    putOnTopWindow(composer_->view());
}

void CCHostOverlays::blockUserInput(bool block) {
    if (!block) {
        blocker_ = nullptr;
        return;
    }
    // Each call with true makes a new blocker and drops the reference to any earlier one.
    blocker_ = platform::makeRef<CCBlockUIViewController>();
    putOnTopWindow(blocker_->view());
}

}  // namespace quillet
