/*
 * Draws only one frame in kDrawnEvery. The counter starts at 0, so calls 30, 60 and so on draw
 * through the base director and reset it. Every other call still measures its time, ticks the
 * scheduler unless paused, switches to a waiting scene and visits the notification node.
 */
#include "tests/Classes/Vantorals/Levels/SparseDrawingDirector.h"

#include "libs/nimbrel2d/CCScheduler.h"

namespace vantorals::test {

void SparseDrawingDirector::install() { installShared(new SparseDrawingDirector); }

void SparseDrawingDirector::drawScene() {
    if (++framesSinceDrawn_ == kDrawnEvery) {
        framesSinceDrawn_ = 0;
        CCDirectorTimer::drawScene();
        return;
    }
    calculateDeltaTime();
    if (!isPaused_) nimbrel2d::CCScheduler::sharedScheduler()->tick(dt);
    if (nextScene_) setNextScene();
    if (notificationNode_) notificationNode_->visit();
}

}  // namespace vantorals::test
