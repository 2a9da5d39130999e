#include "Classes/Vantorals/General/SocialInterface.h"

#include <utility>

#include "Classes/Vantorals/General/GameMechanics.h"

namespace vantorals {

namespace {

NullSocialInterface nullInterface;
SocialInterface* installed = nullptr;
std::function<void()> closedHandler;

void restoreMusic() {
    if (GameMechanics::isMusicOn()) GameMechanics::updateMusicVolume();
}

}  // namespace

void SocialInterface::install(SocialInterface* interface) { installed = interface; }

SocialInterface& SocialInterface::shared() { return installed ? *installed : nullInterface; }

void SocialInterface::setClosedHandler(std::function<void()> handler) { closedHandler = std::move(handler); }

void SocialInterface::reportClosed() {
    if (closedHandler) {
        closedHandler();
    } else {
        restoreMusic();
    }
}

void NullSocialInterface::authenticateLocalPlayer(SignInHandler handler) {
    if (handler) handler("The social service is not available");
}

}  // namespace vantorals
