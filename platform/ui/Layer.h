#pragma once

#include <memory>

#include "platform/foundation/Geometry.h"
#include "platform/ui/GraphicsContext.h"

struct _cairo_surface;

namespace platform::ui {

/// How far from a whole pixel a corner, an edge or a move may stand and still count as on one.
inline constexpr float kWholePixel = 1e-3f;

/// A map that turns or mirrors a grid by whole quarters: each entry 0, 1 or -1, one non-zero entry
/// a row. Pixel (x, y) goes to (a * x + c * y, b * x + d * y), moved back into the positive quarter.
struct QuarterTurn {
    int a = 1, b = 0, c = 0, d = 1;

    /// The turn of `transform`'s linear part, when it is one to within float rounding.
    static bool of(const CGAffineTransform& transform, QuarterTurn* turn);
    bool operator==(const QuarterTurn&) const = default;
};

/// Where `origin` must stand in a layer's pixels for the layer, shown through `toDevice`, to fall on
/// the device's pixels: each coordinate in [0, 1). (0, 0) when the map does not turn by whole
/// quarters, since no offset then puts every pixel on one.
CGPoint pixelPhase(CGPoint origin, const CGAffineTransform& toDevice);

/// A rectangle of whole pixels.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelBox&) const = default;
};

/// The pixels a drawing view keeps between its redraws: premultiplied ARGB, one pixel a point,
/// covering the view's bounds as they were when it drew. The bounds may stand a fraction of a
/// pixel into the layer (its phase), so that a view shown off whole pixels draws onto the
/// screen's own pixel grid.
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

    /// The smallest box holding every pixel that is not transparent: what a copy of the layer
    /// needs to take. Empty when the layer shows nothing.
    PixelBox inkBox() const;
    /// The pixels turned by `turn`, copied exactly, so that a screen showing the layer turned so
    /// puts them in place by a plain copy; only those of the ink box are copied, at turnedInkBox.
    /// Kept until the layer draws again or is asked another turn.
    _cairo_surface* turnedSurface(QuarterTurn turn) const;
    /// Where the ink box stands in the surface turned by `turn`.
    PixelBox turnedInkBox(QuarterTurn turn) const;

    /// Where the bounds' origin stands in the layer's pixels: each coordinate in [0, 1).
    CGPoint phase() const { return phase_; }
    /// The size of the bounds the layer was last drawn for.
    CGSize drawnSize() const { return drawnSize_; }

    /// Clears the layer and returns a context that draws into it in the coordinates of `bounds`,
    /// whose origin stands at `phase` in the layer's pixels.
    GraphicsContext& beginDrawing(CGRect bounds, CGPoint phase = CGPointMake(0, 0));

private:
    int width_, height_;
    CGPoint phase_ = CGPointMake(0, 0);
    CGSize drawnSize_ = CGSizeMake(0, 0);
    _cairo_surface* surface_;
    std::unique_ptr<GraphicsContext> drawing_;
    mutable _cairo_surface* turned_ = nullptr;
    mutable QuarterTurn turnedBy_;
    /// Whether turned_ holds the pixels as they are now.
    mutable bool turnedCurrent_ = false;
    mutable PixelBox ink_;
    /// Whether ink_ was found since the layer last drew.
    mutable bool inkKnown_ = false;
};

}  // namespace platform::ui
