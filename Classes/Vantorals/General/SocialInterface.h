#pragma once

#include <functional>
#include <string>

namespace vantorals {

/// The social service's own user interface as the screens use it: opened over the game (at its
/// start, the player's profile or the gifting page), closed, the pull tab shown (for developers
/// only: the game never opens it) and closed, the service's numbered settings and the Game Center
/// sign-in. The social library implements it; the game
/// installs one with install(), and until then the null one stands in.
///
/// The screens silence the music while the interface is up and rely on hearing that it closed to
/// bring the music back, so an implementation reports every close with reportClosed(), including
/// an opening it refused or could not make.
class SocialInterface {
public:
    /// The sign-in's outcome: an empty text on success, else the error's description.
    using SignInHandler = std::function<void(const std::string& error)>;

    virtual ~SocialInterface() = default;

    virtual void activateQuilletSetting(int setting, const std::string& value) = 0;
    virtual void authenticateLocalPlayer(SignInHandler handler) = 0;
    virtual bool isQuilletUIActive() const = 0;
    virtual void activateQuilletUI() = 0;
    virtual void activateQuilletUIAtProfile() = 0;
    virtual void activateQuilletUIAtGifting() = 0;
    virtual void deactivateQuilletUI() = 0;
    /// The service's own pull tab, closed, on the screen edge of that name ("bottom", "right",
    /// "top" or "left").
    virtual void activateQuilletPullTab(const std::string& edge) = 0;
    virtual void deactivateQuilletPullTab() = 0;

    /// Not owned; nullptr puts the null interface back.
    static void install(SocialInterface* interface);
    static SocialInterface& shared();
    /// Who hears that the interface closed (the application); nullptr restores the default, which
    /// sets the music back to full volume while music is on.
    static void setClosedHandler(std::function<void()> handler);
    /// Tells the closed handler.
    static void reportClosed();
};

/// No interface to show: every opening is refused and reported closed at once, the sign-in fails.
class NullSocialInterface : public SocialInterface {
public:
    void activateQuilletSetting(int, const std::string&) override {}
    void authenticateLocalPlayer(SignInHandler handler) override;
    bool isQuilletUIActive() const override { return false; }
    void activateQuilletUI() override { reportClosed(); }
    void activateQuilletUIAtProfile() override { reportClosed(); }
    void activateQuilletUIAtGifting() override { reportClosed(); }
    void deactivateQuilletUI() override {}
    void activateQuilletPullTab(const std::string&) override {}
    void deactivateQuilletPullTab() override {}
};

}  // namespace vantorals
