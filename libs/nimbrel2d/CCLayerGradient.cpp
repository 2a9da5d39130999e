#include "libs/nimbrel2d/CCLayerGradient.h"

#include <algorithm>
#include <cmath>

namespace nimbrel2d {

namespace {

/// Truncates to a byte through an integer (a float out of a byte's range has no byte value).
GLubyte truncatedToByte(double value) {
    return static_cast<GLubyte>(std::clamp(static_cast<int>(value), 0, 255));
}

}  // namespace

CCLayerGradient* CCLayerGradient::layerWithColor(ccColor4B start, ccColor4B end) {
    auto* layer = new CCLayerGradient;
    return autoreleaseIfInitialised(layer, layer->initWithColor(start, end));
}

CCLayerGradient* CCLayerGradient::layerWithColor(ccColor4B start, ccColor4B end, CGPoint vector) {
    auto* layer = new CCLayerGradient;
    return autoreleaseIfInitialised(layer, layer->initWithColor(start, end, vector));
}

bool CCLayerGradient::initWithColor(ccColor4B start, ccColor4B end) {
    return initWithColor(start, end, CGPointMake(0, -1));
}

bool CCLayerGradient::initWithColor(ccColor4B start, ccColor4B end, CGPoint vector) {
    endColor_ = ccc3(end.r, end.g, end.b);
    endOpacity_ = end.a;
    startOpacity_ = start.a;
    vector_ = vector;
    // The layer's own opacity starts full and scales both ends.
    return CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255));
}

void CCLayerGradient::updateColor() {
    CCLayerColor::updateColor();
    // In double precision throughout, so that a diagonal vector puts exactly the start colour in
    // its far corner.
    const double h = std::hypot(static_cast<double>(vector_.x), static_cast<double>(vector_.y));
    if (h == 0) return;
    const double ux = vector_.x / h, uy = vector_.y / h;
    const double c = std::sqrt(2.0);
    // Weight of the start colour at each corner: bottom-left, bottom-right, top-left, top-right.
    const double weights[4] = {(c + ux + uy) / (2 * c), (c - ux + uy) / (2 * c), (c + ux - uy) / (2 * c),
                               (c - ux - uy) / (2 * c)};
    const GLubyte startAlpha = truncatedToByte(startOpacity_ * opacity_ / 255.0);
    const GLubyte endAlpha = truncatedToByte(endOpacity_ * opacity_ / 255.0);
    const GLubyte start[4] = {color_.r, color_.g, color_.b, startAlpha};
    const GLubyte end[4] = {endColor_.r, endColor_.g, endColor_.b, endAlpha};
    for (int corner = 0; corner < 4; ++corner)
        for (int channel = 0; channel < 4; ++channel)
            squareColors_[corner * 4 + channel] =
                truncatedToByte(end[channel] + (start[channel] - end[channel]) * weights[corner]);
}

void CCLayerGradient::setEndColor(ccColor3B color) {
    endColor_ = color;
    updateColor();
}

void CCLayerGradient::setStartOpacity(GLubyte opacity) {
    startOpacity_ = opacity;
    updateColor();
}

void CCLayerGradient::setEndOpacity(GLubyte opacity) {
    endOpacity_ = opacity;
    updateColor();
}

void CCLayerGradient::setVector(CGPoint vector) {
    vector_ = vector;
    updateColor();
}

}  // namespace nimbrel2d
