#pragma once

#include <cstdint>
#include <string>

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// One tileset of a TMX map: tiles of one size cut from one image, numbered by global tile ids (GIDs)
/// from its first GID on, left to right, then row by row from the top of the image.
class CCTMXTilesetInfo : public platform::Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::uint32_t firstGid() const { return firstGid_; }
    void setFirstGid(std::uint32_t gid) { firstGid_ = gid; }
    /// Pixels.
    CGSize tileSize() const { return tileSize_; }
    void setTileSize(CGSize size) { tileSize_ = size; }
    std::uint32_t spacing() const { return spacing_; }
    void setSpacing(std::uint32_t spacing) { spacing_ = spacing; }
    std::uint32_t margin() const { return margin_; }
    void setMargin(std::uint32_t margin) { margin_ = margin; }
    /// The image's path, from the map file's folder.
    const std::string& sourceImage() const { return sourceImage_; }
    void setSourceImage(std::string path) { sourceImage_ = std::move(path); }
    /// Pixels; set by the layer that loads the image, zero until then.
    CGSize imageSize() const { return imageSize_; }
    void setImageSize(CGSize size) { imageSize_ = size; }

    /// Whole tiles in a row and in a column of the image (0 when the image is narrower or lower than
    /// one tile, or before its size is known).
    std::uint32_t tilesPerRow() const;
    std::uint32_t tilesPerColumn() const;
    /// Whether the GID names a tile inside the image.
    bool containsGID(std::uint32_t gid) const;

    /// The tile's rectangle in the image, pixels. Asserts that a row holds at least one tile.
    CGRect rectForGID(std::uint32_t gid) const;

protected:
    ~CCTMXTilesetInfo() override = default;

private:
    std::string name_;
    std::uint32_t firstGid_ = 0;
    CGSize tileSize_{};
    std::uint32_t spacing_ = 0;
    std::uint32_t margin_ = 0;
    std::string sourceImage_;
    CGSize imageSize_{};
};

}  // namespace nimbrel2d
