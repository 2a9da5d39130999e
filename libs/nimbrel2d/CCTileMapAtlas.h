#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "libs/nimbrel2d/CCAtlasNode.h"
#include "libs/nimbrel2d/Support/TGAlib.h"

namespace nimbrel2d {

/// A grid of equal tiles laid out by a 24-bit TGA image: each pixel is a cell (x from the left, y from
/// the bottom row) whose red byte picks the tile of the tile image, 0 leaving the cell empty. Only
/// non-empty cells get quads, ordered column by column, bottom to top.
class CCTileMapAtlas : public CCAtlasNode {
public:
    PF_NO_FACTORY(CCTileMapAtlas, node);
    /// nullptr (the reason logged) when the map image cannot be read or is not 24-bit, or the tile
    /// image cannot be loaded. Asserts a map file name.
    static CCTileMapAtlas* tileMapAtlasWithTileFile(const std::string& tile, const std::string& mapFile,
                                                    int tileWidth, int tileHeight);
    [[nodiscard]] bool initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth,
                                        int tileHeight);

    /// The map image; nullptr after releaseMap.
    const sImageTGA* tgaInfo() const { return tgaInfo_.get(); }
    /// The cell's pixel. Asserts a map and a cell inside it.
    ccColor3B tileAt(ccGridSize position) const;
    /// Shows another tile (red non-zero) in a non-empty cell; an empty cell stays empty.
    void setTile(ccColor3B tile, ccGridSize position);
    /// Frees the map image and the cells' quad indices; the quads stay and keep being drawn.
    void releaseMap();

    void updateAtlasValues() override;

protected:
    ~CCTileMapAtlas() override = default;

private:
    bool loadTGAfile(const std::string& file);
    void calculateItemsToRender();
    void updateAtlasValueAt(ccGridSize position, ccColor3B value, unsigned index);
    /// The cell's pixel in the map image, after the checks of every cell call.
    ccColor3B* pixelAt(ccGridSize position) const;

    std::unique_ptr<sImageTGA, decltype(&tgaDestroy)> tgaInfo_{nullptr, &tgaDestroy};
    /// The quad index of each non-empty cell, under (x, y).
    std::map<std::pair<int, int>, unsigned> posToAtlasIndex_;
    bool indexReleased_ = false;
    unsigned itemsToRender_ = 0;
};

}  // namespace nimbrel2d
