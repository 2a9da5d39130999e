/*
 * Draws a fading ribbon trail behind this node. Each scheduled update takes the node's world
 * position, pins the ribbon child so its points are world points, and adds a point once the node
 * has moved past the segment threshold.
 */
#include "libs/nimbrel2d/CCMotionStreak.h"

#include "libs/nimbrel2d/Support/CGPointExtension.h"

namespace nimbrel2d {

CCMotionStreak* CCMotionStreak::streakWithFade(float fade, float minSeg, const std::string& image,
                                               float width, float length, ccColor4B color) {
    auto* made = new CCMotionStreak;
    return autoreleaseIfInitialised(made, made->initWithFade(fade, minSeg, image, width, length, color));
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, const std::string& image, float width,
                                  float length, ccColor4B color) {
    if (!CCNode::init()) return false;
    segThreshold_ = minSeg;
    width_ = width;
    lastLocation_ = CGPointZero;
    ribbon_ = CCRibbon::ribbonWithWidth(width_, image, length, color, fade);
    // A failed ribbon fails init before any update is scheduled, because update relies on ribbon_.
    if (!ribbon_) return false;
    addChild(ribbon_);
    scheduleUpdate();
    return true;
}

void CCMotionStreak::update(ccTime dt) {
    const CGPoint location = convertToWorldSpace(CGPointZero);
    // Undoes this node's place, so the ribbon's points are world points.
    ribbon_->setPosition({-location.x, -location.y});
    // The move must strictly exceed minSeg. For example, with a threshold of 5, a move from (0,0)
    // to (3,4) has length 5 and adds no point.
    if (ccpLength({location.x - lastLocation_.x, location.y - lastLocation_.y}) > segThreshold_) {
        ribbon_->addPointAt(location, width_);
        lastLocation_ = location;
    }
    ribbon_->update(dt);
}

}  // namespace nimbrel2d
