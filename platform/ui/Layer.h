#pragma once

#include <memory>

#include "platform/foundation/Geometry.h"
#include "platform/ui/GraphicsContext.h"

struct _cairo_surface;

namespace platform::ui {

/// The pixels a drawing view keeps between its redraws: premultiplied ARGB, one pixel a point,
/// covering the view's bounds as they were when it drew.
class Layer {
public:
    /// A transparent layer of at least 0 x 0 pixels.
    Layer(int width, int height);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    _cairo_surface* surface() const { return surface_; }

    /// Clears the layer and returns a context that draws into it in the coordinates of `bounds`.
    GraphicsContext& beginDrawing(CGRect bounds);

private:
    int width_, height_;
    _cairo_surface* surface_;
    std::unique_ptr<GraphicsContext> drawing_;
};

}  // namespace platform::ui
