/*
 * Grid effects share one start rule: continue on the node's grid while it has reuses pending, or
 * else replace that grid with a new one of the effect's own kind. CCReuseGrid adds pending reuses
 * to an active grid and CCStopGrid switches it off; both are instant. Amplitude wrappers pass
 * start, stop and update on to an inner effect on the same node. Before each update they set its
 * amplitude rate from a curve over the time.
 */
#include "libs/nimbrel2d/CCActionGrid.h"

#include <cmath>

#include "platform/foundation/Exception.h"

namespace nimbrel2d {

// ---- CCGridAction ----

bool CCGridAction::initWithSize(ccGridSize gridSize, ccTime duration) {
    if (!initWithDuration(duration)) return false;
    gridSize_ = gridSize;
    return true;
}

void CCGridAction::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    CCGridBase* targetGrid = target->grid();
    // While reuseGrid() is above zero the existing grid is continued rather than replaced, so its
    // activity, size and kind must all match this effect.
    if (targetGrid && targetGrid->reuseGrid() > 0) {
        const ccGridSize size = targetGrid->gridSize();
        if (!targetGrid->active() || size.x != gridSize_.x || size.y != gridSize_.y ||
            !isGridOfKind(targetGrid))
            platform::raise("GridBase", "Cannot reuse grid");
        // Returning here means no new grid is made and the node keeps its current one.
        targetGrid->reuse();
        return;
    }
    // The old grid is switched off before the new one replaces it on the node.
    if (targetGrid && targetGrid->active()) targetGrid->setActive(false);
    CCGridBase* grid = makeGrid();
    target->setGrid(grid);
    // makeGrid may give nullptr; the node then has no grid, and the effects' updates find none and
    // change nothing.
    if (grid) grid->setActive(true);
}

CCActionInterval* CCGridAction::reverse() {
    return CCReverseTime::actionWithAction(platform::autoreleased(copy()));
}

// ---- reuse and stop ----

CCReuseGrid* CCReuseGrid::actionWithTimes(int times) {
    auto* action = new CCReuseGrid;
    return platform::autoreleaseIfInitialised(action, action->initWithTimes(times));
}

bool CCReuseGrid::initWithTimes(int times) {
    if (!init()) return false;
    t_ = times;
    return true;
}

void CCReuseGrid::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    CCGridBase* grid = target->grid();
    // Reuses add up: a grid with 1 pending reuse, run through CCReuseGrid(2), has 3. With no
    // active grid the action does nothing.
    if (grid && grid->active()) grid->setReuseGrid(grid->reuseGrid() + t_);
}

CCReuseGrid* CCReuseGrid::copy() const { return ownedAction<CCReuseGrid>(&CCReuseGrid::initWithTimes, t_); }

void CCStopGrid::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    CCGridBase* grid = target->grid();
    if (grid && grid->active()) grid->setActive(false);
}

CCStopGrid* CCStopGrid::copy() const { return ownedAction<CCStopGrid>(&CCStopGrid::init); }

// ---- amplitude wrappers ----

bool CCAmplitudeAction::initWithAction(CCActionInterval* action, ccTime duration) {
    if (!initWithDuration(duration)) return false;
    other_ = action;
    rate_ = 1;
    return true;
}

CCAmplitudeAction::~CCAmplitudeAction() = default;

void CCAmplitudeAction::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    other_->startWithTarget(target);
}

void CCAmplitudeAction::stop() {
    other_->stop();
    // The inner effect is stopped before the wrapper's own stop.
    CCActionInterval::stop();
}

void CCAmplitudeAction::update(ccTime t) {
    // The rate is set before the inner update, so the update at t already uses the amplitude for
    // t.
    other_->setAmplitudeRate(amplitudeAt(t));
    other_->update(t);
}

float CCAccelAmplitude::amplitudeAt(ccTime t) const { return powf(t, rate_); }

// Full rate 1 at t=0, falling to 0 at t=1; with rate_ 2, t=0.5 gives 0.25.
float CCDeccelAmplitude::amplitudeAt(ccTime t) const { return powf(1 - t, rate_); }

float CCAccelDeccelAmplitude::amplitudeAt(ccTime t) const {
    float f = t * 2;
    // f climbs from 0 to 1 over the first half and falls back over the second: t=0.25 gives 0.5,
    // t=0.75 gives 2−1.5=0.5, and the peak of 1 is at t=0.5.
    if (f > 1) f = 2 - t * 2;
    return powf(f, rate_);
}

}  // namespace nimbrel2d
