#pragma once

#include "Classes/Vantorals/General/Scenes/SlideShow.h"

namespace nimbrel2d {
class CCScene;
}  // namespace nimbrel2d

namespace vantorals {

/// The ending after Inca: a wide picture panned from its left part, a second slide coming in from
/// the right, then a fade to black and the loading scene towards the levels map. While diamonds of
/// the three civilizations are still missing, the first picture says so. A touch skips to the fade.
class FinalScreen : public SlideShow {
public:
    PF_FACTORY(FinalScreen, node);
    static nimbrel2d::CCScene* scene();

protected:
    FinalScreen();

    void showFirstSlide() override;
    bool startMove(int index) override;
    void fadeOut() override;
};

}  // namespace vantorals
