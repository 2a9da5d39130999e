/*
 * Counts a layer's cells; a width or height below one, or NaN, gives 0.
 */
#include "libs/nimbrel2d/CCTMXLayerInfo.h"

namespace nimbrel2d {

std::uint64_t CCTMXLayerInfo::cellCount() const {
    if (!(layerSize_.width >= 1 && layerSize_.height >= 1)) return 0;
    return std::uint64_t(layerSize_.width) * std::uint64_t(layerSize_.height);
}

}  // namespace nimbrel2d
