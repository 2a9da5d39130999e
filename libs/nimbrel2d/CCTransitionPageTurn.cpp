/*
 * Page-turn transition: the factory passes the backwards flag on to the initialiser. onEnter sizes
 * a grid to the window and builds the curl, reversed when backwards. It runs the curl, then the
 * finish and a grid stop, on the outgoing scene, or when backwards on the incoming one.
 */
#include "libs/nimbrel2d/CCTransitionPageTurn.h"

#include "libs/nimbrel2d/CCActionGrid.h"
#include "libs/nimbrel2d/CCActionPageTurn3D.h"
#include "libs/nimbrel2d/CCActionVisibility.h"
#include "libs/nimbrel2d/CCDirector.h"

namespace nimbrel2d {

CCTransitionPageTurn* CCTransitionPageTurn::transitionWithDuration(ccTime duration, CCScene* scene,
                                                                   bool backwards) {
    return autoreleasedTransition<CCTransitionPageTurn>(duration, scene, backwards);
}

bool CCTransitionPageTurn::initWithDuration(ccTime duration, CCScene* scene, bool backwards) {
    // Stored first: the base initialiser asks sceneOrder().
    back_ = backwards;
    return CCTransitionScene::initWithDuration(duration, scene);
}

ccGridSize CCTransitionPageTurn::gridSizeFor(CGSize winSize) {
    // A square window, e.g. 768 x 768, is not wider than tall, so it gets the portrait 12 x 16.
    return winSize.width > winSize.height ? ccGridSize{16, 12} : ccGridSize{12, 16};
}

CCActionInterval* CCTransitionPageTurn::actionWithSize(ccGridSize gridSize) {
    CCActionInterval* curl = CCPageTurn3D::actionWithSize(gridSize, duration_);
    return back_ ? CCReverseTime::actionWithAction(curl) : curl;
}

void CCTransitionPageTurn::onEnter() {
    CCTransitionScene::onEnter();
    CCActionInterval* curl = actionWithSize(gridSizeFor(CCDirector::sharedDirector()->winSize()));
    if (!back_) {
        runOnOutScene(CCSequence::actions(thenFinish(curl), CCStopGrid::action()));
        return;
    }
    // Kept hidden until CCShow, the first step of its sequence, so the uncurled scene drawn on top
    // does not cover the outgoing one before its curl starts.
    inScene_->setVisible(false);
    inScene_->runAction(CCSequence::actions(CCShow::action(), thenFinish(curl), CCStopGrid::action()));
}

}  // namespace nimbrel2d
