#pragma once

#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"

namespace vantorals::test {

/// The game's timer-driven director, except that it draws only one frame in `kDrawnEvery`, and the
/// frame after drawNextFrame(). Every frame still measures its time, runs the scheduler (physics,
/// scripts, actions), switches to a waiting scene and visits the notification node; the frames
/// between draws leave the picture as it was. A screen or level run for what it does over hundreds
/// of frames spends nearly all its time on the software GL's full-window drawing, which the drawn
/// frames still exercise; a test that reads pixels asks for the frame it reads.
class SparseDrawingDirector : public nimbrel2d::CCDirectorTimer {
public:
    PF_NO_FACTORY(SparseDrawingDirector, sharedDirector);
    static constexpr unsigned kDrawnEvery = 30;

    /// Makes it the shared director; fails the singleton assertion when there is one.
    static void install();
    /// The shared director when it is one of these, or nullptr.
    static SparseDrawingDirector* shared();

    /// The next frame is drawn whole, whatever the count.
    void drawNextFrame() { drawNext_ = true; }
    void drawScene() override;

private:
    unsigned framesSinceDrawn_ = 0;
    bool drawNext_ = false;
};

}  // namespace vantorals::test
