#pragma once

#include <string>

#include "Quillet/core/session/CCSignatures.h"
#include "platform/foundation/Value.h"

namespace platform::ui {
class ViewController;
}

namespace quillet {

class CCAsyncPostManager;
class CCLeaderboardBuffer;

/// What the buffers of reported results, the leaderboards and the Game Center bridge need from the
/// session. The service's base URL, reachability, posting suspension and login come through the
/// server data's session link.
class CCScoresSession {
public:
    virtual ~CCScoresSession() = default;
    /// The application id and secret key every signature is keyed with.
    virtual const CCGameIdentity& gameIdentity() const = 0;
    /// The persistent queue of posts to the service.
    virtual CCAsyncPostManager& postManager() = 0;
    /// A workaround setting of the game's (null when unset).
    virtual platform::Value valueForWorkaroundSetting(int number) const = 0;
    /// Shows a popup with a title and a body.
    virtual void presentPopupNotification(const std::string& title, const std::string& body) = 0;
    /// A popup is on screen.
    virtual bool isPopupActive() const = 0;
    /// The device's own identifier (never a stored replacement).
    virtual std::string deviceUniqueIdentifier() const = 0;
    /// When each leaderboard's document last arrived.
    virtual CCLeaderboardBuffer& leaderboardBuffer() = 0;
    /// The Game Center player signed in or out (see CCGameCenterBridge::gameCenterPlayerID).
    virtual void gameCenterPlayerChanged() {}
    /// The controller of the library's shown interface, over which Game Center's screens are
    /// presented; nullptr while none is shown.
    virtual platform::ui::ViewController* rootViewController() const { return nullptr; }

    /// The running session, which the public leaderboard and achievement singletons use; nullptr
    /// before a session starts.
    static CCScoresSession* shared();
    /// Set by the session when it starts (nullptr when it ends).
    static void setShared(CCScoresSession* session);
};

}  // namespace quillet
