#pragma once

#include <string>

#include "Classes/Vantorals/General/Scenes/SlideShow.h"

namespace nimbrel2d {
class CCScene;
}  // namespace nimbrel2d

namespace vantorals {

/// The picture of a completed civilization or bonus room: shown for 5 s, faded out over 1 s, then
/// the loading scene towards the levels map. A touch leaves at once with the button sound.
class ComicsScreen : public SlideShow {
public:
    PF_FACTORY(ComicsScreen, node);
    static nimbrel2d::CCScene* scene();
    /// The picture of a civilization's completion; empty for one that has none (Inca ends in the
    /// final screen instead).
    static std::string pictureFor(const std::string& civilization);

    void ccTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    /// Marks a level as loading, then leaves.
    void goToNextScene() override;

protected:
    ComicsScreen();

    void showFirstSlide() override;
    bool startMove(int) override { return false; }
    void fadeOut() override;
};

}  // namespace vantorals
