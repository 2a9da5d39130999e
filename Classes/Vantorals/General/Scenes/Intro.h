#pragma once

#include "Classes/Vantorals/General/Scenes/SlideShow.h"

namespace nimbrel2d {
class CCScene;
}  // namespace nimbrel2d

namespace vantorals {

/// The three-slide comic before the first level of Rome: each slide shows for 3 s and the next one
/// slides in from the right over 2 s; then a fade to black and the loading scene towards the level.
/// A touch skips to the fade at once.
class Intro : public SlideShow {
public:
    PF_FACTORY(Intro, node);
    static nimbrel2d::CCScene* scene();

protected:
    Intro();

    void showFirstSlide() override;
    bool startMove(int index) override;
    void fadeOut() override;
};

}  // namespace vantorals
