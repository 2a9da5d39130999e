#pragma once

#include <cairo.h>

#include <algorithm>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "tools/assetgen/Manifest.h"

// Colour arithmetic and cairo shorthands every drawing of the generator shares.
namespace assetgen {

inline constexpr double kPi = std::numbers::pi;

inline Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour lighter(const Colour& c, double t) { return mix(c, {1, 1, 1}, t); }
inline Colour darker(const Colour& c, double t) { return mix(c, {0, 0, 0}, t); }

inline void source(cairo_t* cr, const Colour& c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

inline void stop(cairo_pattern_t* pattern, double offset, const Colour& c, double alpha = 1) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

/// Strokes the current path in a dark tone of `c`.
inline void outline(cairo_t* cr, const Colour& c, double width) {
    source(cr, darker(c, 0.55));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

/// Fills the rectangle with a vertical gradient from `top` to `bottom`.
inline void verticalGradient(cairo_t* cr, double x, double y, double w, double h, const Colour& top,
                             const Colour& bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
    stop(gradient, 0, top);
    stop(gradient, 1, bottom);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

/// Strokes the current path `width` wide in `c` over a dark edge `edge` wider, so a line reads on
/// light and dark grounds alike.
inline void edgedStroke(cairo_t* cr, const Colour& c, double width, double edge = 3, double dark = 0.55) {
    source(cr, darker(c, dark));
    cairo_set_line_width(cr, width + edge);
    cairo_stroke_preserve(cr);
    source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

/// Where a numbered picture stands in its motion: 0..1 over the range.
inline double phaseOf(const PictureRecipe& p) { return p.steps > 0 ? double(p.step) / p.steps : 0; }

/// Fills the current path in `c` and outlines it.
inline void fillAndEdge(cairo_t* cr, const Colour& c, double width) {
    source(cr, c);
    cairo_fill_preserve(cr);
    outline(cr, c, width);
}

/// An ellipse as a sub-path of its own.
inline void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

/// A closed sub-path through `points`, each given as fractions of a `w` x `h` picture.
inline void polygon(cairo_t* cr, double w, double h,
                    std::initializer_list<std::pair<double, double>> points) {
    cairo_new_sub_path(cr);
    for (const auto& [x, y] : points) cairo_line_to(cr, w * x, h * y);
    cairo_close_path(cr);
}

inline void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

}  // namespace assetgen
