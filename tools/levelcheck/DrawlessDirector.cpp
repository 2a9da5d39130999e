/*
 * Runs one frame with no rendering: time step, scheduler tick unless paused, then any pending
 * scene switch.
 */
#include "tools/levelcheck/DrawlessDirector.h"

#include "libs/nimbrel2d/CCScheduler.h"

namespace vantorals::levelcheck {

DrawlessDirector* DrawlessDirector::install() {
    return static_cast<DrawlessDirector*>(installShared(new DrawlessDirector));
}

void DrawlessDirector::drawScene() {
    calculateDeltaTime();
    if (!isPaused_) nimbrel2d::CCScheduler::sharedScheduler()->tick(dt);
    // A scene queued during the tick takes over at the end of this frame.
    if (nextScene_) setNextScene();
}

}  // namespace vantorals::levelcheck
