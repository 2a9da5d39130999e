#pragma once

#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {

/// A filled disc approximated by `segments` sides, starting at `angle` radians, in the current GL
/// colour; with `drawLineToCenter` the centre closes the fan. Points are scaled to pixels. Expects
/// the director's draw state (vertex array on) and leaves it as it found it. No segments, or more than a
/// GL draw can count: nothing.
void ccDrawCircle(CGPoint center, float radius, float angle, unsigned segments, bool drawLineToCenter);

}  // namespace nimbrel2d
