/*
 * Builds a ribbon from points added one at a time. Each new point becomes a pair of edge vertices
 * set across the direction of travel, with a texture row that grows with the distance covered. The
 * pair goes into the last segment, and segmentWithRoom rolls that over into a recycled or new
 * segment once it is full. update() advances the ribbon's own clock, which stamps each pair so its
 * segment can fade it. draw() binds the texture, sets any custom blend and lets each segment draw
 * its strip.
 */
#include "libs/nimbrel2d/CCRibbon.h"

#include <algorithm>
#include <cmath>

#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/CGPointExtension.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

using platform::Ref;

namespace {

/// `from` moved by `distance` along x, turned by `rotation` first.
CGPoint edge(CGPoint from, float distance, float rotation) {
    // With the distance on x only, the result is (distance·cos r, distance·sin r); distance 10 at
    // r = π/2 gives (0, 10).
    const CGPoint turned = CCRibbon::rotatePoint({distance, 0}, rotation);
    return {from.x + turned.x, from.y + turned.y};
}

}  // namespace

CCRibbon* CCRibbon::ribbonWithWidth(float width, const std::string& image, float length, ccColor4B color,
                                    float fade) {
    auto* made = new CCRibbon;
    return autoreleaseIfInitialised(made, made->initWithWidth(width, image, length, color, fade));
}

bool CCRibbon::initWithWidth(float width, const std::string& image, float length, ccColor4B color,
                             float fade) {
    if (!CCNode::init()) return false;
    // segments_ is never empty from here on, because segmentWithRoom always keeps the last segment
    // and reads segments_.back().
    segments_.push_back(Ref<CCRibbonSegment>::adopt(new CCRibbonSegment));
    segments_.back()->init();
    textureLength_ = length;
    color_ = color;
    fadeTime_ = fade;
    lastLocation_ = CGPointZero;
    // Half the width in pixels; the first addPointAt replaces it before any pair uses it.
    lastWidth_ = width / 2 * CC_CONTENT_SCALE_FACTOR();
    texVPos_ = 0;
    curTime_ = 0;
    pastFirstPoint_ = false;
    blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(image);
    if (!texture) {
        platform::logMessage("nimbrel2d: Ribbon: no image %s; nothing is drawn", image.c_str());
        // Still a success, since draw() returns early while texture_ is null.
        return true;
    }
    setTexture(texture);
    // Repeated along the band.
    const ccTexParams params{GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    texture->setTexParameters(&params);
    return true;
}

void CCRibbon::setTexture(CCTexture2D* texture) {
    texture_ = texture;
    // A null texture leaves the content size as it was.
    if (texture) setContentSizeInPixels(texture->contentSizeInPixels());
}

void CCRibbon::addPointAt(CGPoint location, float width) {
    // The place and the width both in pixels.
    const float s = CC_CONTENT_SCALE_FACTOR();
    location = {location.x * s, location.y * s};
    const float w = width / 2 * s;
    if (!pastFirstPoint_) {
        lastWidth_ = w;
        lastLocation_ = location;
        pastFirstPoint_ = true;
        return;
    }

    // The band runs across the way from the last point to this one.
    const float r = ccpToAngle({lastLocation_.x - location.x, lastLocation_.y - location.y}) + 1.5707964f;
    // v counts texture lengths travelled. With textureLength_ 100, a 50-pixel step from v 0 gives
    // 0.5, and GL_REPEAT wraps the image at each whole unit.
    const float v =
        ccpLength({location.x - lastLocation_.x, location.y - lastLocation_.y}) / textureLength_ + texVPos_;
    // An empty segment comes back only for the ribbon's first pair, because a rolled-over segment
    // already holds a copy of the previous pair. That first pair is stamped curTime_ − delta_, the
    // clock before the latest update.
    CCRibbonSegment* segment = segmentWithRoom();
    // The ribbon's very first pair: where the band started, as wide as it was there.
    if (segment->end == 0)
        segment->addPair(edge(lastLocation_, -lastWidth_, r), edge(lastLocation_, lastWidth_, r), texVPos_,
                         curTime_ - delta_);
    segment->addPair(edge(location, -w, r), edge(location, w, r), v, curTime_);
    texVPos_ = v;
    // This point becomes the start of the next step.
    lastLocation_ = location;
    lastWidth_ = w;
}

CCRibbonSegment* CCRibbon::segmentWithRoom() {
    // Finished segments other than the last move to deletedSegments_. The last is kept even when
    // finished, so the band stays joined and segments_ never empties.
    const Ref<CCRibbonSegment> last = segments_.back();
    std::erase_if(segments_, [&](const Ref<CCRibbonSegment>& segment) {
        if (segment.get() == last.get() || !segment->finished) return false;
        deletedSegments_.push_back(segment);
        return true;
    });
    // end counts pairs and reaches at most kPairs (50).
    if (last->end < CCRibbonSegment::kPairs) return last.get();

    Ref<CCRibbonSegment> next;
    if (deletedSegments_.empty()) {
        next = Ref<CCRibbonSegment>::adopt(new CCRibbonSegment);
    } else {
        // The oldest set-aside segment is reused first.
        next = deletedSegments_.front();
        deletedSegments_.erase(deletedSegments_.begin());
    }
    // continueFrom resets the segment and repeats last's final pair, so the strip has no gap
    // between segments.
    next->continueFrom(*last);
    segments_.push_back(next);
    return next.get();
}

void CCRibbon::update(ccTime dt) {
    curTime_ += dt;
    // The latest step is kept for stamping the ribbon's first pair.
    delta_ = dt;
}

CGPoint CCRibbon::rotatePoint(CGPoint point, float rotation) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    return {point.x * c - point.y * s, point.x * s + point.y * c};
}

float CCRibbon::sideOfLine(CGPoint p, CGPoint l1, CGPoint l2) {
    // This is the z part of the cross product of l1−l2 and p−l1. With l1 (0,0), l2 (1,0) and p
    // (0,1), it is (−1)(1) − 0 = −1.
    return (l1.x - l2.x) * (p.y - l1.y) - (l1.y - l2.y) * (p.x - l1.x);
}

void CCRibbon::draw() {
    if (segments_.empty() || !texture_) return;
    // Each segment gives its own colours, or one colour for all.
    glDisableClientState(GL_COLOR_ARRAY);
    // Segments bind no texture of their own and draw with this one.
    platform::GLState::current().bindTexture2D(texture_->name());
    // Only a non-default blend is set, and the default is put back after the segments draw.
    const bool newBlend = !(blendFunc_ == ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST});
    if (newBlend) platform::GLState::current().blendFunc(blendFunc_.src, blendFunc_.dst);
    for (const Ref<CCRibbonSegment>& segment : segments_) segment->draw(curTime_, fadeTime_, color_);
    if (newBlend) platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);
    // Turned back on for whatever draws next, whichever state the segments left it in.
    glEnableClientState(GL_COLOR_ARRAY);
}

}  // namespace nimbrel2d
