#pragma once

#include <functional>

#include "Classes/Vantorals/General/SocialInterface.h"

namespace vantorals {

/// The social library's interface over the running session: openings and closings, the pull tab's
/// among them, go through the library's public calls to the session, which shows them through its
/// screens.
class QuilletSocialInterface : public SocialInterface {
public:
    void activateQuilletSetting(int setting, const std::string& value) override;
    void authenticateLocalPlayer(SignInHandler handler) override;
    bool isQuilletUIActive() const override;
    void activateQuilletUI() override;
    void activateQuilletUIAtProfile() override;
    void activateQuilletUIAtGifting() override;
    void deactivateQuilletUI() override;
    void activateQuilletPullTab(const std::string& edge) override;
    void deactivateQuilletPullTab() override;
};

}  // namespace vantorals
