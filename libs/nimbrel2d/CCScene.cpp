/*
 * Sets a scene up as a window-sized node, anchored at its centre but placed by its corner.
 */
#include "libs/nimbrel2d/CCScene.h"

#include "libs/nimbrel2d/CCDirector.h"

namespace nimbrel2d {

bool CCScene::init() {
    if (!CCNode::init()) return false;
    setIsRelativeAnchorPoint(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(CCDirector::sharedDirector()->winSize());
    return true;
}

}  // namespace nimbrel2d
