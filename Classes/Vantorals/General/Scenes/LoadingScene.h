#pragma once

#include "Classes/Vantorals/General/Scenes/ScreenName.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/ccTypes.h"

namespace vantorals {

struct ScreenSwitch;

/// The scene every later screen change runs through: entered with a short fade (showing the
/// loading picture when asked), it unloads and loads the graphics sets the pair of screens needs in
/// its first frame, then fades to the new screen. Only the pairs of the switch table exist; any
/// other pair fails an assertion naming both screens when the scene is made.
class LoadingScene : public nimbrel2d::CCScene {
public:
    PF_NO_FACTORY(LoadingScene, node);
    static LoadingScene* sceneWithOldScene(ScreenName oldScene, ScreenName newScene, bool showLoading);
    /// Leaving a level lets go of it at once (frozen first, so it can no longer be won or scored).
    bool initWithOldScene(ScreenName oldScene, ScreenName newScene, bool showLoading);

    ScreenName oldScene() const { return oldScene_; }
    ScreenName newScene() const { return newScene_; }

    void onEnterTransitionDidFinish() override;
    void update(nimbrel2d::ccTime dt) override;
    /// The switch itself: the row's cache steps, then the fade to the new screen.
    void cleanTheOldSceneAndLoadNewOne();

protected:
    LoadingScene() = default;
    ~LoadingScene() override = default;

private:
    ScreenName oldScene_ = ScreenName::GameInitLoading;
    ScreenName newScene_ = ScreenName::MainMenu;
    const ScreenSwitch* switch_ = nullptr;
};

}  // namespace vantorals
