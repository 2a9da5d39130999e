#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nimbrel2d::testing_support {

/// The ways a TMX layer's "data" element can hold its tiles.
enum class TileEncoding { XmlTiles, Csv, Base64, Base64Zlib, Base64Gzip };

/// A "data" element holding the GIDs in the encoding.
std::string tmxData(const std::vector<std::uint32_t>& gids, TileEncoding encoding);

/// A "layer" element with its data; `attributes` are written into the start tag as they are, and
/// `inside` (properties) goes before the data.
std::string tmxLayer(const std::string& name, int width, int height, const std::vector<std::uint32_t>& gids,
                     TileEncoding encoding = TileEncoding::Base64, const std::string& attributes = "",
                     const std::string& inside = "");

/// A "tileset" element cut from `image` in tiles of `tileWidth` x `tileHeight`; `inside` goes after
/// its image element.
std::string tmxTileset(const std::string& name, unsigned firstGid, int tileWidth, int tileHeight,
                       const std::string& image, const std::string& attributes = "",
                       const std::string& inside = "");

/// A whole map file around `body`.
std::string tmxMap(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                   const std::string& body);

/// `<property name=".." value=".."/>`.
std::string tmxProperty(const std::string& name, const std::string& value);

}  // namespace nimbrel2d::testing_support
