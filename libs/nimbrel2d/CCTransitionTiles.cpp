/*
 * Grid transitions of two kinds. The tile kind sizes a grid to the window, takes the subclass's
 * effect and passes it through the ease hook, which leaves it unchanged by default. It runs that
 * on the outgoing scene, then finishes and stops the grid. The split kind runs on the transition
 * itself: the split, a scene swap, then the same split reversed, all eased as one action.
 */
#include "libs/nimbrel2d/CCTransitionTiles.h"

#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionEase.h"
#include "libs/nimbrel2d/CCActionGrid.h"
#include "libs/nimbrel2d/CCActionTiledGrid.h"
#include "libs/nimbrel2d/CCDirector.h"

namespace nimbrel2d {

// ---- tiles ----

ccGridSize CCTransitionTileScene::gridSizeFor(CGSize winSize) {
    // Columns follow the aspect ratio at 12 rows, truncated: 1024 / 768 * 12 gives 16, and 480 /
    // 320 * 12 gives 18.
    return {static_cast<int>(winSize.width / winSize.height * 12), 12};
}

void CCTransitionTileScene::onEnter() {
    CCTransitionScene::onEnter();
    CCActionInterval* effect = actionWithSize(gridSizeFor(CCDirector::sharedDirector()->winSize()));
    // The grid goes off with the finish, before the hand-over.
    runOnOutScene(CCSequence::actions(thenFinish(easeActionWithAction(effect)), CCStopGrid::action()));
}

CCActionInterval* CCTransitionTurnOffTiles::actionWithSize(ccGridSize gridSize) {
    return CCTurnOffTiles::actionWithSize(gridSize, duration_);
}

CCActionInterval* CCTransitionFadeTR::actionWithSize(ccGridSize gridSize) {
    return CCFadeOutTRTiles::actionWithSize(gridSize, duration_);
}

CCActionInterval* CCTransitionFadeBL::actionWithSize(ccGridSize gridSize) {
    return CCFadeOutBLTiles::actionWithSize(gridSize, duration_);
}

CCActionInterval* CCTransitionFadeUp::actionWithSize(ccGridSize gridSize) {
    return CCFadeOutUpTiles::actionWithSize(gridSize, duration_);
}

CCActionInterval* CCTransitionFadeDown::actionWithSize(ccGridSize gridSize) {
    return CCFadeOutDownTiles::actionWithSize(gridSize, duration_);
}

// ---- split ----

void CCTransitionSplitCols::onEnter() {
    CCTransitionScene::onEnter();
    // Hidden until hideOutShowIn runs at the midpoint.
    inScene_->setVisible(false);
    CCActionInterval* split = action();
    // Each half lasts duration_ / 2. The in-out easing is symmetric, so half the time maps to half
    // the progress and the swap falls exactly midway; the reversed split then closes the columns
    // again.
    CCActionInterval* there =
        CCSequence::actions(split,
                            CCCallFunc::actionWithTarget(
                                this, callfunc_selector(CCTransitionScene::hideOutShowIn), "hideOutShowIn"),
                            split->reverse());
    runAction(CCSequence::actions(thenFinish(easeActionWithAction(there)), CCStopGrid::action()));
}

CCActionInterval* CCTransitionSplitCols::easeActionWithAction(CCActionInterval* action) {
    return CCEaseInOut::actionWithAction(action, 3.0f);
}

CCActionInterval* CCTransitionSplitCols::action() { return CCSplitCols::actionWithCols(3, duration_ / 2); }

CCActionInterval* CCTransitionSplitRows::action() { return CCSplitRows::actionWithRows(3, duration_ / 2); }

}  // namespace nimbrel2d
