#include "libs/nimbrel2d/CCTMXTilesetInfo.h"

#include <cmath>

#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {

/// Tiles of `tile` pixels with `spacing` between them that fit in `extent` pixels after a margin
/// on both sides. Worked in double: margins and spacings come from the file and may be huge.
std::uint32_t tilesAlong(float extent, float tile, std::uint32_t margin, std::uint32_t spacing) {
    if (!(tile > 0)) return 0;
    const double count = std::floor((double(extent) - 2.0 * margin + spacing) / (double(tile) + spacing));
    if (!(count >= 1)) return 0;
    return count >= 4294967295.0 ? 4294967295u : std::uint32_t(count);
}

}  // namespace

std::uint32_t CCTMXTilesetInfo::tilesPerRow() const {
    return tilesAlong(imageSize_.width, tileSize_.width, margin_, spacing_);
}

std::uint32_t CCTMXTilesetInfo::tilesPerColumn() const {
    return tilesAlong(imageSize_.height, tileSize_.height, margin_, spacing_);
}

bool CCTMXTilesetInfo::containsGID(std::uint32_t gid) const {
    return gid >= firstGid_ &&
           std::uint64_t(gid - firstGid_) < std::uint64_t(tilesPerRow()) * tilesPerColumn();
}

CGRect CCTMXTilesetInfo::rectForGID(std::uint32_t gid) const {
    const std::uint32_t perRow = tilesPerRow();
    PF_ASSERT(perRow > 0, "TMX: tileset '%s' holds no whole tile", name_.c_str());
    const std::uint32_t g = gid - firstGid_;
    const double x = double(margin_) + double(g % perRow) * (double(tileSize_.width) + spacing_);
    const double y = double(margin_) + double(g / perRow) * (double(tileSize_.height) + spacing_);
    return CGRectMake(float(x), float(y), tileSize_.width, tileSize_.height);
}

}  // namespace nimbrel2d
