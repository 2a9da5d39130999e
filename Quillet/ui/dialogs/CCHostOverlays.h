#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/ui/dialogs/CCBlockUIViewController.h"
#include "Quillet/ui/dialogs/CCRedirectViewController.h"
#include "Quillet/ui/dialogs/CCSMSViewController.h"

namespace quillet {

/// The overlays a navigation host lays on the top window for a while, at most one of each: an
/// affiliate redirect, the text-message composer and the input blocker. Main thread only.
class CCHostOverlays {
public:
    /// Follows the link unless a redirect runs; `ended` is called when it has.
    void startRedirect(const platform::net::URL& url, std::function<void()> ended);
    /// Lets the redirect go once the call that ended it returns; false when none ran.
    bool endRedirect();
    CCRedirectViewController* redirect() const { return redirect_.get(); }

    /// Opens the composer unless one runs; it tells `delegate` how composing ended.
    void startComposer(CCSMSDelegate* delegate, const std::optional<std::string>& text,
                       const std::vector<std::string>& recipients);
    /// The composer that ended, which the overlays no longer hold (nullptr when none ran).
    platform::Ref<CCSMSViewController> takeComposer() { return std::exchange(composer_, nullptr); }
    CCSMSViewController* composer() const { return composer_.get(); }

    /// Lays a new blocker over everything, or takes it away.
    void blockUserInput(bool block);
    CCBlockUIViewController* blocker() const { return blocker_.get(); }

private:
    platform::Ref<CCRedirectViewController> redirect_;
    platform::Ref<CCSMSViewController> composer_;
    platform::Ref<CCBlockUIViewController> blocker_;
};

}  // namespace quillet
