#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Quillet/ui/dialogs/CCOverlayViewController.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "platform/net/URL.h"
#include "platform/net/URLConnection.h"

namespace quillet {

/// Follows a link through all its redirects in the background, over a dimmed screen with a
/// spinner, then tells its host and hands the last URL to the system's opener. Only http and
/// https get that far: a hop to any other scheme ends the walk, and nothing is opened. Loading
/// starts when the view is first asked for. Main thread only.
class CCRedirectViewController : public CCOverlayViewController,
                                 private platform::net::URLConnectionDelegate {
public:
    static constexpr float kAlpha = 0.8f;

    explicit CCRedirectViewController(platform::net::URL redirectUrl);

    /// Told when the walk ends, before anything is opened, whether it succeeded or failed; the
    /// host usually lets go of the controller there.
    void setRedirectDidComplete(std::function<void()> didComplete) {
        redirectDidComplete_ = std::move(didComplete);
    }
    /// The URL the walk has reached; nullopt once it is opened or when it led nowhere to open.
    const std::optional<platform::net::URL>& redirectUrl() const { return redirectUrl_; }

    void loadView() override;
    void viewDidLoad() override;

protected:
    ~CCRedirectViewController() override;

private:
    void openFinalRedirectLinkUrl();
    void connectionDidReceiveResponse(platform::net::URLConnection&,
                                      const platform::net::HTTPURLResponse&) override {}
    void connectionDidReceiveData(platform::net::URLConnection&, const std::string&) override {}
    void connectionDidFailWithError(platform::net::URLConnection& connection,
                                    const platform::Error& error) override;
    void connectionDidFinishLoading(platform::net::URLConnection& connection,
                                    const platform::net::URL& finalURL) override;
    bool connectionShouldFollowRedirect(platform::net::URLConnection& connection,
                                        const platform::net::URL& target,
                                        const platform::net::HTTPURLResponse& redirect) override;

    platform::Ref<platform::ui::ActivityIndicatorView> activityIndicator_;
    std::optional<platform::net::URL> redirectUrl_;
    std::function<void()> redirectDidComplete_;
    std::shared_ptr<platform::net::URLConnection> connection_;
    CCLifeline lifeline_;
};

}  // namespace quillet
