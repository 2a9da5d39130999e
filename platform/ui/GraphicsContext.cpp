/*
 * Wraps a cairo context with point-based drawing calls and keeps a per-thread stack of current
 * contexts. Scope pushes an entry and its destructor pops it, so scopes must end in the reverse
 * order they began. An entry may hold a function instead of a context, which current() calls once
 * on first request. drawInBitmap lets other drawing code render into a temporary RGBA buffer that
 * is then converted to cairo's pixel words and composited here.
 */
#include "platform/ui/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/graphics/BitmapContext.h"

namespace platform::ui {

namespace {
struct Entry {
    GraphicsContext* context;
    std::function<GraphicsContext*()> open;
};
// Drawing happens on the main thread; each thread still keeps its own stack.
thread_local std::vector<Entry> contexts;
}  // namespace

// Holds its own reference to the cairo context, released in the destructor, so the caller may
// release its reference.
GraphicsContext::GraphicsContext(cairo_t* cairo) : cairo_(cairo_reference(cairo)) {}

GraphicsContext::~GraphicsContext() { cairo_destroy(cairo_); }

void GraphicsContext::saveGState() { cairo_save(cairo_); }
void GraphicsContext::restoreGState() { cairo_restore(cairo_); }
void GraphicsContext::translateCTM(float dx, float dy) { cairo_translate(cairo_, dx, dy); }
void GraphicsContext::scaleCTM(float sx, float sy) { cairo_scale(cairo_, sx, sy); }

void GraphicsContext::concatCTM(const CGAffineTransform& t) {
    const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cairo_, &matrix);
}

void GraphicsContext::clipToRect(CGRect rect) {
    cairo_rectangle(cairo_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cairo_);
}

void GraphicsContext::setFillColor(Color color) {
    cairo_set_source_rgba(cairo_, color.red, color.green, color.blue, color.alpha);
}

void GraphicsContext::fillRect(CGRect rect) {
    cairo_rectangle(cairo_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cairo_);
}

void GraphicsContext::fillRoundedRect(CGRect rect, float radius) {
    const double left = rect.origin.x, top = rect.origin.y;
    const double right = left + rect.size.width, bottom = top + rect.size.height;
    constexpr double pi = std::numbers::pi;
    cairo_new_sub_path(cairo_);
    // Four corner arcs run clockwise, in y-down coordinates, from the top-right corner; cairo
    // joins them with straight edges, and close_path joins the last arc back to the first.
    cairo_arc(cairo_, right - radius, top + radius, radius, -pi / 2, 0);
    cairo_arc(cairo_, right - radius, bottom - radius, radius, 0, pi / 2);
    cairo_arc(cairo_, left + radius, bottom - radius, radius, pi / 2, pi);
    cairo_arc(cairo_, left + radius, top + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cairo_);
    cairo_fill(cairo_);
}

void GraphicsContext::strokeLineSegments(std::span<const CGPoint> points, Color color, float width) {
    // Saving and restoring around the stroke puts back the caller's source colour and line width.
    cairo_save(cairo_);
    cairo_set_source_rgba(cairo_, color.red, color.green, color.blue, color.alpha);
    cairo_set_line_width(cairo_, width);
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        cairo_move_to(cairo_, points[i].x, points[i].y);
        cairo_line_to(cairo_, points[i + 1].x, points[i + 1].y);
    }
    cairo_stroke(cairo_);
    cairo_restore(cairo_);
}

void GraphicsContext::drawInBitmap(CGRect rect, const std::function<void(BitmapContext& bitmap)>& draw) {
    double clipLeft, clipTop, clipRight, clipBottom;
    // The clip extents are in this context's user coordinates, the same space as `rect`.
    cairo_clip_extents(cairo_, &clipLeft, &clipTop, &clipRight, &clipBottom);
    // Whole pixels: the bitmap's corners fall on the context's unit grid.
    const double left = std::floor(std::max<double>(rect.origin.x, clipLeft));
    const double top = std::floor(std::max<double>(rect.origin.y, clipTop));
    const double right = std::ceil(std::min<double>(rect.origin.x + rect.size.width, clipRight));
    const double bottom = std::ceil(std::min<double>(rect.origin.y + rect.size.height, clipBottom));
    // A clip without bounds (or a rectangle past any screen) gets no bitmap.
    constexpr double kLargestSide = 16384;
    if (!(right > left && bottom > top) || right - left > kLargestSide || bottom - top > kLargestSide) return;
    const auto width = static_cast<unsigned>(right - left), height = static_cast<unsigned>(bottom - top);

    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
    BitmapContext bitmap(rgba.data(), width, height, BitmapLayout::PremultipliedRGBA);
    // Shifting by the bitmap's corner lets `draw` use this context's coordinates.
    bitmap.translate(static_cast<float>(-left), static_cast<float>(-top));
    draw(bitmap);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (unsigned y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(stride) * y);
        const std::uint8_t* from = &rgba[std::size_t{y} * width * 4];
        for (unsigned x = 0; x < width; ++x, from += 4) {
            // Both sides are premultiplied, so only the byte order changes: RGBA bytes become a
            // native word with alpha in the high byte, then red, green and blue.
            row[x] = std::uint32_t(from[3]) << 24 | std::uint32_t(from[0]) << 16 |
                     std::uint32_t(from[1]) << 8 | from[2];
        }
    }
    // Tells cairo the pixels were written directly, before the surface is used as a source.
    cairo_surface_mark_dirty(surface);
    cairo_save(cairo_);
    cairo_set_source_surface(cairo_, surface, left, top);
    cairo_rectangle(cairo_, left, top, width, height);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
    cairo_surface_destroy(surface);
}

GraphicsContext* GraphicsContext::current() {
    if (contexts.empty()) return nullptr;
    Entry& top = contexts.back();
    // Exchanging `open` for nullptr calls it only once; if it yields nullptr, later calls return
    // nullptr without opening again.
    if (!top.context && top.open) top.context = std::exchange(top.open, nullptr)();
    return top.context;
}

GraphicsContext::Scope::Scope(GraphicsContext* context) { contexts.push_back({context, nullptr}); }

GraphicsContext::Scope::Scope(std::function<GraphicsContext*()> open) {
    contexts.push_back({nullptr, std::move(open)});
}

GraphicsContext::Scope::~Scope() { contexts.pop_back(); }

}  // namespace platform::ui
