/*
 * Builds TMX map text for tests by joining strings. tmxData encodes a list of tile GIDs, and
 * tmxLayer, tmxTileset and tmxMap wrap it in their enclosing elements. Names, values and attribute
 * strings are inserted without escaping, so they must already be valid inside XML quotes.
 */
#include "tests/libs/nimbrel2d/TMXFiles.h"

#include "tests/libs/nimbrel2d/EncodedBytes.h"

namespace nimbrel2d::testing_support {

std::string tmxData(const std::vector<std::uint32_t>& gids, TileEncoding encoding) {
    // The XML form writes one tile element per GID.
    if (encoding == TileEncoding::XmlTiles) {
        std::string tiles;
        for (std::uint32_t gid : gids) tiles += "<tile gid=\"" + std::to_string(gid) + "\"/>";
        return "<data>" + tiles + "</data>";
    }
    if (encoding == TileEncoding::Csv) {
        std::string csv;
        for (std::uint32_t gid : gids) {
            // A comma goes only between values, so no comma trails the list.
            if (!csv.empty()) csv += ',';
            csv += std::to_string(gid);
        }
        return "<data encoding=\"csv\">" + csv + "</data>";
    }
    Bytes bytes;
    for (std::uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(gid >> shift));
    std::string compression;
    if (encoding == TileEncoding::Base64Zlib) {
        bytes = deflateStream(bytes, 15);
        compression = " compression=\"zlib\"";
    } else if (encoding == TileEncoding::Base64Gzip) {
        // 15 + 16 selects gzip framing; plain Base64 leaves the bytes uncompressed.
        bytes = deflateStream(bytes, 15 + 16);
        compression = " compression=\"gzip\"";
    }
    // Editors wrap the text in line breaks and indentation, which the decoder skips.
    return "<data encoding=\"base64\"" + compression + ">\n   " + base64Encode(bytes) + "\n  </data>";
}

std::string tmxLayer(const std::string& name, int width, int height, const std::vector<std::uint32_t>& gids,
                     TileEncoding encoding, const std::string& attributes, const std::string& inside) {
    // attributes follow a space in the start tag, so empty attributes only leave a trailing space.
    // inside comes before the data.
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" " + attributes + ">" + inside + tmxData(gids, encoding) +
           "</layer>\n";
}

std::string tmxTileset(const std::string& name, unsigned firstGid, int tileWidth, int tileHeight,
                       const std::string& image, const std::string& attributes, const std::string& inside) {
    // The image element always comes first inside the tileset, before inside.
    return "<tileset name=\"" + name + "\" firstgid=\"" + std::to_string(firstGid) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\" " + attributes +
           "><image source=\"" + image + "\"/>" + inside + "</tileset>\n";
}

std::string tmxMap(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                   const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) +
           "\">\n" + body + "</map>\n";
}

std::string tmxProperty(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

}  // namespace nimbrel2d::testing_support
