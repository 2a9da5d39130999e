#pragma once

#include <cairo.h>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

/// Paints the figure styles (butterfly, lantern, spider, ant, leaf, flag, flame, rocket, sun, water,
/// cannon, trampoline, balloon): each its own silhouette with a dark outline, none a plain disc a
/// player could take for a ball. A numbered picture is one step of the figure's motion.
void paintFigure(cairo_t* cr, const PictureRecipe& picture);

}  // namespace assetgen
