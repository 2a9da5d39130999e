#pragma once

#include <functional>

#include "Classes/Vantorals/General/SocialInterface.h"

namespace quillet {
class CCSessionScreens;
}

namespace vantorals {

/// The social library's interface over the running session: openings and closings go to the
/// session, which shows them through its screens; `pullTab` reaches the screens' pull tab.
class QuilletSocialInterface : public SocialInterface {
public:
    /// `screens` is not owned and must outlive the interface.
    explicit QuilletSocialInterface(quillet::CCSessionScreens& screens) : screens_(screens) {}

    void activateQuilletSetting(int setting, const std::string& value) override;
    void authenticateLocalPlayer(SignInHandler handler) override;
    bool isQuilletUIActive() const override;
    void activateQuilletUI() override;
    void activateQuilletUIAtProfile() override;
    void activateQuilletUIAtGifting() override;
    void deactivateQuilletUI() override;
    void deactivateQuilletPullTab() override;

private:
    quillet::CCSessionScreens& screens_;
};

}  // namespace vantorals
