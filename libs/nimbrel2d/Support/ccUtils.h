#pragma once

#include <cstdint>

namespace nimbrel2d {

/// The smallest power of two not below x (0 gives 0), used to size textures.
uint32_t ccNextPOT(uint32_t x);

}  // namespace nimbrel2d
