#pragma once

#include <cairo.h>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

/// Paints the props of levels and screens (ring, clock, wheel, oar, target, statue, branches,
/// volcano, bow, shield, brick, padlock, monkey, hand, longship, shore): each drawn as what it is, with a
/// dark outline, and none a filled disc a player could take for a ball. A numbered picture is one step of the
/// prop's motion.
void paintProp(cairo_t* cr, const PictureRecipe& picture);

/// A padlock `size` pixels across centred on (cx, cy), for what is still closed.
void padlock(cairo_t* cr, double cx, double cy, double size);

}  // namespace assetgen
