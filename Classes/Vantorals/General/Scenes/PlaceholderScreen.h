#pragma once

#include "Classes/Vantorals/General/Scenes/ScreenName.h"
#include "libs/nimbrel2d/CCLayer.h"

namespace nimbrel2d {
class CCScene;
}

namespace vantorals {

/// Stands for a screen that is not built yet: an empty layer that announces the screen it stands for
/// once its entrance has finished, as the screen itself would.
class PlaceholderScreen : public nimbrel2d::CCLayer {
public:
    PF_NO_FACTORY(PlaceholderScreen, node);
    static nimbrel2d::CCScene* scene(ScreenName name);

    ScreenName name() const { return name_; }
    void onEnterTransitionDidFinish() override;

private:
    explicit PlaceholderScreen(ScreenName name) : name_(name) {}
    ScreenName name_;
};

}  // namespace vantorals
