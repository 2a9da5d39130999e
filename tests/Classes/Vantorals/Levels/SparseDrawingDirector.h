#pragma once

#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"

namespace vantorals::test {

/// The game's timer-driven director, except that it draws only one frame in `kDrawnEvery`. Every
/// frame still measures its time, runs the scheduler (physics, scripts, actions), switches to a
/// waiting scene and visits the notification node; the frames between draws leave the picture as it
/// was. A level played for its outcome over thousands of frames spends nearly all its time on the
/// software GL's full-screen drawing, which the drawn frames still exercise.
class SparseDrawingDirector : public nimbrel2d::CCDirectorTimer {
public:
    PF_NO_FACTORY(SparseDrawingDirector, sharedDirector);
    static constexpr unsigned kDrawnEvery = 30;

    /// Makes it the shared director; fails the singleton assertion when there is one.
    static void install();

    void drawScene() override;

private:
    unsigned framesSinceDrawn_ = 0;
};

}  // namespace vantorals::test
