#pragma once

#include <cairo.h>

#include <algorithm>
#include <numbers>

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

}  // namespace assetgen
