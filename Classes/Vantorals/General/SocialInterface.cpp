/*
 * Keeps the installed social interface and a closed handler in file-level state. shared falls back
 * to a do-nothing NullSocialInterface when none is installed. reportClosed runs the handler, or
 * restores the music when no handler is set.
 */
#include "Classes/Vantorals/General/SocialInterface.h"

#include <utility>

#include "Classes/Vantorals/General/GameMechanics.h"

namespace vantorals {

namespace {

NullSocialInterface nullInterface;
SocialInterface* installedInterface = nullptr;
std::function<void()> closedHandler;

void restoreMusic() {
    // The volume is reapplied only when music is on.
    if (GameMechanics::isMusicOn()) GameMechanics::updateMusicVolume();
}

}  // namespace

void SocialInterface::install(SocialInterface* interface) { installedInterface = interface; }

SocialInterface& SocialInterface::shared() {
    return installedInterface ? *installedInterface : nullInterface;
}

void SocialInterface::setClosedHandler(std::function<void()> handler) { closedHandler = std::move(handler); }

void SocialInterface::reportClosed() {
    if (closedHandler) {
        closedHandler();
    } else {
        restoreMusic();
    }
}

void NullSocialInterface::authenticateLocalPlayer(SignInHandler handler) {
    // A null handler is skipped; otherwise it is called at once with an error text, before this
    // returns.
    if (handler) handler("The social service is not available");
}

}  // namespace vantorals
