/*
 * Draws the scene fully only on request or on every kDrawnEvery-th frame, and otherwise does only
 * the timing, scheduling, scene switch and notification work.
 */
#include "tests/Classes/SparseDrawingDirector.h"

#include "libs/nimbrel2d/CCScheduler.h"

namespace vantorals::test {

void SparseDrawingDirector::install() { installShared(new SparseDrawingDirector); }

SparseDrawingDirector* SparseDrawingDirector::shared() {
    return dynamic_cast<SparseDrawingDirector*>(nimbrel2d::CCDirector::sharedDirector());
}

void SparseDrawingDirector::drawScene() {
    // The count is incremented first, so frames 1 to 29 after a draw skip and the 30th draws.
    if (drawNext_ || ++framesSinceDrawn_ == kDrawnEvery) {
        drawNext_ = false;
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
