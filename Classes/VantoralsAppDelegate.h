#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Classes/AppConfiguration.h"
#include "Classes/Vantorals/General/GameLevelHost.h"
#include "Classes/Vantorals/General/Scenes/GameScreenGraphics.h"
#include "Classes/Vantorals/General/SocialService.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"

namespace platform {
class Error;
class Window;
class Value;
}  // namespace platform

namespace vantorals {

class RootViewController;

/// The application's delegate: builds the window, the GL view and the director and starts the
/// game's services in a fixed order at launch, follows the application's life cycle (pausing only
/// what it paused itself, saving the preferences when sent to the background or ended), and hears
/// the social service's screens close and the player's information arrive (the gift check). While it
/// exists, it is the screens' graphics service and the levels' host.
class VantoralsAppDelegate : public platform::ApplicationDelegate, public SocialDelegate {
public:
    /// `social` is not owned and must outlive the delegate.
    explicit VantoralsAppDelegate(SocialService& social);
    ~VantoralsAppDelegate();

    void applicationDidFinishLaunching(platform::Application* application) override;
    void applicationWillResignActive(platform::Application* application) override;
    void applicationDidBecomeActive(platform::Application* application) override;
    void applicationDidEnterBackground(platform::Application* application) override;
    void applicationWillEnterForeground(platform::Application* application) override;
    void applicationDidReceiveMemoryWarning(platform::Application* application) override;
    void applicationSignificantTimeChange(platform::Application* application) override;
    void applicationWillTerminate(platform::Application* application) override;
    /// Handed on to the social service.
    void applicationDidReceiveRemoteNotification(platform::Application* application,
                                                 const platform::Value& userInfo) override;
    void applicationDidRegisterForRemoteNotifications(platform::Application* application,
                                                      const std::vector<std::uint8_t>& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotifications(platform::Application* application,
                                                            const platform::Error& error) override;

    /// Music back to full volume when it is on.
    void quilletUiDeactivated() override;
    /// The gift check: the first gift whose text is this device's gift id marks the gift received.
    void quilletPlayerInfoUpdated(bool success, const platform::Value* gifts) override;

    /// Whether the director shows its frame-rate readout (set before launching).
    void setShowsFrameRate(bool show) { showsFrameRate_ = show; }

    platform::Window* window() const { return window_.get(); }
    platform::ui::Window* screensWindow() const { return screensWindow_.get(); }
    RootViewController* viewController() const { return viewController_.get(); }
    /// The configuration read at launch; nullopt when it was missing (no social session then).
    const std::optional<AppConfiguration>& configuration() const { return configuration_; }

private:
    /// Draws the launch picture once, as the platform showed it while the program started.
    void removeStartupFlicker();
    void startSocialSession();

    SocialService& social_;
    GameScreenGraphics screenGraphics_;
    GameLevelHost levelHost_;
    platform::Ref<platform::Window> window_;
    platform::Ref<RootViewController> viewController_;
    /// The social library's first window, drawn over the game's and touched before it.
    platform::Ref<platform::ui::Window> screensWindow_;
    std::unique_ptr<platform::ui::Overlay> screensOverlay_;
    std::optional<AppConfiguration> configuration_;
    bool pausedByResigning_ = false;
    bool showsFrameRate_ = false;
};

}  // namespace vantorals
