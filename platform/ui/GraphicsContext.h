#pragma once

#include <functional>
#include <span>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"

struct _cairo;

namespace platform {
class BitmapContext;
}

namespace platform::ui {

/// Where drawing calls go: a view's layer while its drawRect runs, or a context of the caller's
/// own. Coordinates are points, y down. Wraps a cairo context; the toolkit's own drawing (text,
/// images) reaches it through cairo().
class GraphicsContext {
public:
    /// Takes a reference to `cairo`.
    explicit GraphicsContext(_cairo* cairo);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    _cairo* cairo() const { return cairo_; }

    void saveGState();
    void restoreGState();
    void translateCTM(float dx, float dy);
    void scaleCTM(float sx, float sy);
    void concatCTM(const CGAffineTransform& transform);
    void clipToRect(CGRect rect);
    void setFillColor(Color color);
    /// Fills `rect` with the fill colour, over what is there.
    void fillRect(CGRect rect);
    /// Fills `rect` with its corners rounded to quarter circles of `radius`, with the fill colour.
    void fillRoundedRect(CGRect rect, float radius);
    /// Strokes a line `width` points wide in `color` from each even-numbered point to the one after
    /// it (a last point without a partner draws nothing); the fill colour stays.
    void strokeLineSegments(std::span<const CGPoint> points, Color color, float width);
    /// For drawing code of its own: hands `draw` a transparent premultiplied RGBA bitmap, one pixel
    /// a point, over the part of `rect` inside the clip, placed so that `draw` uses this context's
    /// coordinates; then puts what it drew over the context. Nothing is drawn where there is no
    /// such part.
    void drawInBitmap(CGRect rect, const std::function<void(BitmapContext& bitmap)>& draw);

    /// The context drawing calls go to now; nullptr outside any drawing.
    static GraphicsContext* current();

    /// Makes a context current until the scope ends; scopes nest. The second form opens its
    /// context only when someone asks for the current one, so a view whose drawRect draws nothing
    /// needs no layer.
    class Scope {
    public:
        explicit Scope(GraphicsContext* context);
        explicit Scope(std::function<GraphicsContext*()> open);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    _cairo* cairo_;
};

}  // namespace platform::ui
