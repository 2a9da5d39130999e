#pragma once

#include <cairo.h>

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Typeface.h"

namespace assetgen {

/// Draws placeholder pictures a player can read: each style is a recognisable shape in the
/// picture's colour, labels are written out.
class Painter {
public:
    explicit Painter(const Typeface& typeface) : typeface_(typeface) {}

    /// Paints `picture` into the rectangle (0, 0, width, height) of `cr`, which the caller has
    /// cleared and clipped.
    void paint(cairo_t* cr, const PictureRecipe& picture) const;

    /// Writes `text` centred on (x, y), as large as fits `maxWidth` x `maxHeight`; a '|' breaks
    /// the line. In `fill` (white unless given) with a dark outline, so it reads on any ground.
    void label(cairo_t* cr, const std::string& text, double x, double y, double maxWidth, double maxHeight,
               const Colour& fill = {1, 1, 1}) const;

private:
    const Typeface& typeface_;
};

}  // namespace assetgen
