#pragma once

#include <cairo.h>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

class Painter;

/// Paints a Scene picture: its scenery's landscape in layers (sky, far shapes, a haze over the
/// middle where balls and chains move, near shapes kept to the edges and the bottom), varied by
/// the picture's step. Story scenes draw the pieces of the game through `painter`.
void paintScenery(cairo_t* cr, const PictureRecipe& picture, const Painter& painter);

}  // namespace assetgen
