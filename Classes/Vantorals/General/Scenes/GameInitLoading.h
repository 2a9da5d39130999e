#pragma once

#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {
class CCScene;
}

namespace vantorals {

/// The first screen: shows the start-up picture, loads the menus' graphics and sounds in its first
/// frame and fades to the main menu.
class GameInitLoading : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(GameInitLoading, node);
    static nimbrel2d::CCScene* scene();

    bool init() override;
    void update(nimbrel2d::ccTime dt) override;
};

}  // namespace vantorals
