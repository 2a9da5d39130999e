#include "libs/nimbrel2d/CCDirector.h"

#include <cstdint>

#include "libs/nimbrel2d/ccMacros.h"

namespace nimbrel2d {

namespace {
CCDirector* sharedDirector_ = nullptr;
}  // namespace

CCDirector* CCDirector::sharedDirector() {
    if (!sharedDirector_) sharedDirector_ = new CCDirector;
    return sharedDirector_;
}

CCDirector::~CCDirector() {
    if (sharedDirector_ == this) sharedDirector_ = nullptr;
}

void CCDirector::reshapeProjection(CGSize sizeInPoints) {
    winSizeInPoints_ = sizeInPoints;
    winSizeInPixels_ = CC_SIZE_POINTS_TO_PIXELS(sizeInPoints);
}

float CCDirector::contentScaleFactor() const { return __ccContentScaleFactor; }

void CCDirector::setContentScaleFactor(float scale) {
    if (scale == __ccContentScaleFactor) return;
    __ccContentScaleFactor = scale;
    winSizeInPixels_ = CC_SIZE_POINTS_TO_PIXELS(winSizeInPoints_);
}

CGPoint CCDirector::convertToGL(CGPoint uiPoint) const {
    return {uiPoint.x, winSizeInPoints_.height - uiPoint.y};
}

CGPoint CCDirector::convertToUI(CGPoint glPoint) const {
    const float y = static_cast<float>(static_cast<int32_t>(winSizeInPoints_.height - glPoint.y));
    const float inverse = 1.0f / __ccContentScaleFactor;
    return {glPoint.x * inverse, y * inverse};
}

}  // namespace nimbrel2d
