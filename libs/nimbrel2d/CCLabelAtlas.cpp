/*
 * Shows a text as a row of equal tiles cut from a character-map texture, with one atlas quad per
 * byte. initWithString sizes the tile atlas to the text and records the start character before
 * setString runs. setString grows the atlas when needed, stores the text, rewrites every quad
 * through updateAtlasValues and sets the content size. draw then renders only the quads that the
 * current text uses.
 */
#include "libs/nimbrel2d/CCLabelAtlas.h"

#include <cstdint>

#include "libs/nimbrel2d/CCTexture2D.h"

namespace nimbrel2d {

CCLabelAtlas* CCLabelAtlas::labelWithString(const std::string& string, const std::string& charMapFile,
                                            int itemWidth, int itemHeight, char startCharMap) {
    auto* label = new CCLabelAtlas;
    return platform::autoreleaseIfInitialised(
        label, label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap));
}

bool CCLabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                  int itemHeight, char startCharMap) {
    if (!initWithTileFile(charMapFile, itemWidth, itemHeight, unsigned(string.size()))) return false;
    mapStartChar_ = startCharMap;
    setString(string);
    return true;
}

void CCLabelAtlas::setString(const std::string& string) {
    const auto length = unsigned(string.size());
    // The atlas grows only when the text has more bytes than it has quads. If growing fails, the
    // old text, quads and size all stay as they were.
    if (length > textureAtlas_->totalQuads() && !textureAtlas_->resizeCapacity(length)) return;
    string_ = string;
    updateAtlasValues();
    setContentSizeInPixels(CGSizeMake(float(length) * float(itemWidth_), float(itemHeight_)));
}

void CCLabelAtlas::updateAtlasValues() {
    const CCTexture2D* texture = textureAtlas_->texture();
    const float W = float(texture->pixelsWide());
    const float H = float(texture->pixelsHigh());
    const float tileS = float(itemWidth_) / W;
    const float tileT = float(itemHeight_) / H;
    for (unsigned i = 0; i < string_.size(); ++i) {
        // The subtraction wraps in 8 bits, so a byte below the start character gives a large tile
        // rather than a negative one. With start '0' (48), the byte '3' (51) gives tile 3, and
        // with itemsPerRow_ 10, tile 13 sits in column 3 of row 1.
        const unsigned tile = std::uint8_t(std::uint8_t(string_[i]) - std::uint8_t(mapStartChar_));
        const float left = float(tile % unsigned(itemsPerRow_)) * tileS;
        const float top = float(tile / unsigned(itemsPerRow_)) * tileT;
        // Tile i covers x from i × itemWidth to (i + 1) × itemWidth, so with a width of 16, tile 2
        // spans x 32 to 48, and every tile spans y 0 to itemHeight.
        const float x0 = float(i) * float(itemWidth_);
        const float x1 = x0 + float(itemWidth_);
        const float y1 = float(itemHeight_);
        ccV3F_C4B_T2F_Quad quad{};
        quad.tl = {{x0, y1, 0}, {}, {left, top}};
        quad.bl = {{x0, 0, 0}, {}, {left, top + tileT}};
        quad.tr = {{x1, y1, 0}, {}, {left + tileS, top}};
        quad.br = {{x1, 0, 0}, {}, {left + tileS, top + tileT}};
        textureAtlas_->updateQuad(&quad, i);
    }
}

// Quads left in the atlas from a longer earlier text are not drawn.
void CCLabelAtlas::draw() { drawQuads(unsigned(string_.size())); }

}  // namespace nimbrel2d
