#pragma once

#include <vector>

#include "libs/nimbrel2d/CCLayer.h"
#include "platform/foundation/Geometry.h"

namespace nimbrel2d {
class CCScene;
}

namespace vantorals {

/// The room of the civilization GameMechanics::civilizationRoom(): its picture, its diamonds and
/// score, and a grid of level buttons (20 in a civilization, 10 in the bonus room).
class CivilizationRoom : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(CivilizationRoom, node);
    static nimbrel2d::CCScene* scene();
    /// Where the level buttons of a room stand, level 1 first, on the current device.
    static std::vector<platform::CGPoint> buttonPositions(bool bonus);

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void backButtonCallback(platform::Object* sender);

protected:
    ~CivilizationRoom() override;
};

}  // namespace vantorals
