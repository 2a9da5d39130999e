#include "platform/ui/Layer.h"

#include <cairo.h>

#include <algorithm>

namespace platform::ui {

Layer::Layer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)) {}

Layer::~Layer() {
    drawing_.reset();
    cairo_surface_destroy(surface_);
}

GraphicsContext& Layer::beginDrawing(CGRect bounds) {
    // A fresh cairo context each time: a drawRect that left its states unbalanced leaves nothing.
    cairo_t* cairo = cairo_create(surface_);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    cairo_translate(cairo, -bounds.origin.x, -bounds.origin.y);
    drawing_ = std::make_unique<GraphicsContext>(cairo);
    cairo_destroy(cairo);
    return *drawing_;
}

}  // namespace platform::ui
