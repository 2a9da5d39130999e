/*
 * Makes layers tied to a view and computes the drawable's pixel size from the view's bounds and
 * scale; a layer without a view has zero size.
 */
#include "platform/app/EAGLLayer.h"

#include <cmath>

#include "platform/app/View.h"

namespace platform {

EAGLLayer* EAGLLayer::layerForView(View* view) {
    auto* layer = new EAGLLayer;
    layer->view_ = view;
    return autoreleased(layer);
}

CGSize EAGLLayer::drawableSize() const {
    if (!view_) return CGSizeZero;
    CGSize points = view_->bounds().size;
    float scale = view_->contentScaleFactor();
    // Rounded to whole pixels: 100.4 points at scale 2 gives 200.8, which rounds to 201.
    return CGSizeMake(std::round(points.width * scale), std::round(points.height * scale));
}

void EAGLLayer::setDrawableProperties(bool retainedBacking, const std::string& colorFormat) {
    retainedBacking_ = retainedBacking;
    colorFormat_ = colorFormat;
}

}  // namespace platform
