#pragma once

#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"

namespace vantorals::levelcheck {

/// The game's director without a picture: each frame measures its time, runs the scheduler
/// (physics, scripts, actions) and switches to a waiting scene, and draws nothing. Nothing drives it
/// by itself: its owner calls drawScene once a frame, so a level plays as fast as its physics runs.
class DrawlessDirector : public nimbrel2d::CCDirectorIOS {
public:
    PF_NO_FACTORY(DrawlessDirector, sharedDirector);
    /// Makes it the shared director; fails the singleton assertion when there is one.
    static DrawlessDirector* install();

    void drawScene() override;
};

}  // namespace vantorals::levelcheck
