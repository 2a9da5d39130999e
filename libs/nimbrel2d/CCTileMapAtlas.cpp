/*
 * Builds a tile map from a 24-bit TGA image whose pixels are cells. Initialisation loads the
 * image, counts the cells whose red byte is non-zero, asks the atlas base for that many quads,
 * then fills one quad per non-empty cell and records that quad's index under (x, y). The image
 * stays loaded so tileAt and setTile can read and rewrite cells later. setTile needs both the
 * image and the index map, so it cannot run after releaseMap.
 */
#include "libs/nimbrel2d/CCTileMapAtlas.h"

#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/Support/CCFileUtils.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

CCTileMapAtlas* CCTileMapAtlas::tileMapAtlasWithTileFile(const std::string& tile, const std::string& mapFile,
                                                         int tileWidth, int tileHeight) {
    return ccAutoreleasedIfInitialised<CCTileMapAtlas>(
        [&](CCTileMapAtlas& map) { return map.initWithTileFile(tile, mapFile, tileWidth, tileHeight); });
}

bool CCTileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth,
                                      int tileHeight) {
    // The order matters: the count must exist before the base initialiser sizes the atlas with it,
    // and the quads can only be filled once the base has made the texture atlas.
    if (!loadTGAfile(mapFile)) return false;
    calculateItemsToRender();
    if (!CCAtlasNode::initWithTileFile(tile, tileWidth, tileHeight, itemsToRender_)) return false;
    updateAtlasValues();
    // The content size is the cell count times the tile size, e.g. a 32×16 map of 24×24 tiles
    // gives 768×384 pixels.
    setContentSizeInPixels(
        CGSizeMake(float(tgaInfo_->width) * float(itemWidth_), float(tgaInfo_->height) * float(itemHeight_)));
    return true;
}

bool CCTileMapAtlas::loadTGAfile(const std::string& file) {
    PF_ASSERT(!file.empty(), "file must be non-nil");
    // tgaInfo_ frees the image with tgaDestroy, and reset frees any image it held before.
    tgaInfo_.reset(tgaLoad(CCFileUtils::fullPathFromRelativePath(file).c_str()));
    if (!tgaInfo_ || tgaInfo_->status != TGA_OK) {
        platform::logMessage("nimbrel2d: TileMapAtas cannot load TGA file %s", file.c_str());
        return false;
    }
    // Cells are read three bytes a pixel.
    if (tgaInfo_->pixelDepth != 24) {
        platform::logMessage("nimbrel2d: TileMapAtlas: %s is not a 24-bit TGA file", file.c_str());
        return false;
    }
    return true;
}

void CCTileMapAtlas::calculateItemsToRender() {
    PF_ASSERT(tgaInfo_, "tgaInfo must be non-nil");
    // Reading the data as 3-byte colours relies on the 24-bit check in loadTGAfile.
    const auto* pixels = reinterpret_cast<const ccColor3B*>(tgaInfo_->imageData);
    itemsToRender_ = 0;
    // Only the red byte decides whether a cell is non-empty, e.g. reds 0, 3, 0, 7 count 2.
    for (int i = 0; i < tgaInfo_->width * tgaInfo_->height; ++i)
        if (pixels[i].r) ++itemsToRender_;
}

void CCTileMapAtlas::updateAtlasValues() {
    PF_ASSERT(tgaInfo_, "tgaInfo must be non-nil");
    const auto* pixels = reinterpret_cast<const ccColor3B*>(tgaInfo_->imageData);
    unsigned index = 0;
    for (int x = 0; x < tgaInfo_->width; ++x) {
        // Columns go outside and rows inside, so a full 2×2 map numbers (0,0)=0, (0,1)=1, (1,0)=2,
        // (1,1)=3. The index bound keeps the writes within the quads the atlas was sized for.
        for (int y = 0; y < tgaInfo_->height && index < itemsToRender_; ++y) {
            const ccColor3B value = pixels[x + y * tgaInfo_->width];
            if (!value.r) continue;
            updateAtlasValueAt(ccg(x, y), value, index);
            posToAtlasIndex_[{x, y}] = index++;
        }
    }
}

void CCTileMapAtlas::updateAtlasValueAt(ccGridSize position, ccColor3B value, unsigned index) {
    const float textureWide = float(textureAtlas_->texture()->pixelsWide());
    const float textureHigh = float(textureAtlas_->texture()->pixelsHigh());
    // The red byte picks the tile in row-major order of the tile image: with 8 tiles a row, red 19
    // is row 2, column 3. Red 0 means an empty cell, so tile 0 can never be placed.
    const int row = value.r / itemsPerRow_, column = value.r % itemsPerRow_;
    // The texture coordinates are fractions of the texture. Column 3 of 24-wide tiles in a
    // 256-wide texture gives left 72/256 = 0.28125 and right 96/256 = 0.375.
    const float left = float(column * itemWidth_) / textureWide,
                right = left + float(itemWidth_) / textureWide;
    const float top = float(row * itemHeight_) / textureHigh, bottom = top + float(itemHeight_) / textureHigh;
    // The vertices are in node pixels: with 24×24 tiles, cell (2,5) spans x 48..72 and y 120..144.
    const auto x0 = float(position.x * itemWidth_), x1 = x0 + float(itemWidth_);
    const auto y0 = float(position.y * itemHeight_), y1 = y0 + float(itemHeight_);
    ccV3F_C4B_T2F_Quad quad{};
    // The texture's top row goes on the higher vertex (y1), because texture rows run downward
    // while node y runs upward.
    quad.tl = {{x0, y1, 0}, {}, {left, top}};
    quad.bl = {{x0, y0, 0}, {}, {left, bottom}};
    quad.tr = {{x1, y1, 0}, {}, {right, top}};
    quad.br = {{x1, y0, 0}, {}, {right, bottom}};
    textureAtlas_->updateQuad(&quad, index);
}

ccColor3B* CCTileMapAtlas::pixelAt(ccGridSize position) const {
    PF_ASSERT(tgaInfo_, "tgaInfo must not be nil");
    PF_ASSERT(position.x >= 0 && position.x < tgaInfo_->width, "Invalid position.x");
    PF_ASSERT(position.y >= 0 && position.y < tgaInfo_->height, "Invalid position.y");
    return reinterpret_cast<ccColor3B*>(tgaInfo_->imageData) + position.x + position.y * tgaInfo_->width;
}

ccColor3B CCTileMapAtlas::tileAt(ccGridSize position) const { return *pixelAt(position); }

void CCTileMapAtlas::setTile(ccColor3B tile, ccGridSize position) {
    PF_ASSERT(tgaInfo_, "tgaInfo must not be nil");
    PF_ASSERT(!indexReleased_, "posToAtlasIndex must not be nil");
    ccColor3B* pixel = pixelAt(position);
    PF_ASSERT(tile.r != 0, "R component must be non 0");
    // An empty cell has no quad and no index entry, so it is silently left as it is.
    if (pixel->r == 0) return;
    *pixel = tile;
    // at() throws std::out_of_range for a cell that got no index when the quads were built.
    updateAtlasValueAt(position, tile, posToAtlasIndex_.at({position.x, position.y}));
}

void CCTileMapAtlas::releaseMap() {
    tgaInfo_.reset();
    posToAtlasIndex_.clear();
    indexReleased_ = true;
}

}  // namespace nimbrel2d
