#pragma once

#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/CCSelectors.h"

namespace vantorals {

/// The offer shown by a tap on the locked bonus room: the diamonds collected out of 120 and Yes
/// (open the social service's gifting page) or No. It handles no touches itself; its buttons send
/// the given selectors to the target.
class PanelBonusLevels : public nimbrel2d::CCLayer {
public:
    PF_NO_FACTORY(PanelBonusLevels, node);
    static PanelBonusLevels* panelWithYesSelector(nimbrel2d::SEL_MenuHandler yes,
                                                  nimbrel2d::SEL_MenuHandler no, platform::Object* target);
    bool initWithYesSelector(nimbrel2d::SEL_MenuHandler yes, nimbrel2d::SEL_MenuHandler no,
                             platform::Object* target);

protected:
    ~PanelBonusLevels() override = default;
};

}  // namespace vantorals
