/*
 * Builds and keeps up the drawing of one TMX layer. Initialisation takes over the layer info's
 * tiles and sizes and reserves the atlas. setupTiles then checks the GIDs and writes one quad per
 * non-empty cell, and the cell calls afterwards edit tiles_, the atlas and atlasIndexArray_
 * together. atlasIndexArray_ maps each quad's atlas index to its cell index and stays ascending,
 * so a binary search turns a cell into its quad. Sprites made by tileAt are children tagged with
 * their cell index, and inserts and removals shift the atlas index each one carries. Calls go
 * layerWithTilesetInfo, setupTiles, then cell calls until releaseMap.
 */
#include "libs/nimbrel2d/CCTMXLayer.h"

#include <algorithm>
#include <cmath>

#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

using platform::Ref;

namespace {

// Logs the reason and returns false, so an init step can end with return refuse(...).
bool refuse(const std::string& reason) {
    platform::logMessage("nimbrel2d: %s", reason.c_str());
    return false;
}

}  // namespace

CCTMXLayer* CCTMXLayer::layerWithTilesetInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo,
                                             CCTMXMapInfo* mapInfo) {
    return ccAutoreleasedIfInitialised<CCTMXLayer>(
        [&](CCTMXLayer& layer) { return layer.initWithTilesetInfo(tileset, layerInfo, mapInfo); });
}

bool CCTMXLayer::initWithTilesetInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo,
                                     CCTMXMapInfo* mapInfo) {
    // cellCount is 0 for a size below one cell, so an empty layer with an empty tile array passes
    // both checks below.
    const std::uint64_t cells = layerInfo->cellCount();
    const char* name = layerInfo->name().c_str();
    // Every cell may come to hold a quad, and the atlas addresses no more.
    if (cells > CCTextureAtlas::kMaxCapacity)
        return refuse(
            platform::format("TMX: layer '%s' has more than %u cells", name, CCTextureAtlas::kMaxCapacity));
    // Tile data that failed to decode, or that was never given, leaves the info's tiles empty, so
    // a layer with cells stops here.
    if (layerInfo->tiles().size() != cells)
        return refuse(platform::format("TMX: layer '%s' has no tiles for its cells", name));
    layerOrientation_ = mapInfo->orientation();
    mapTileSize_ = mapInfo->tileSize();
    if (layerOrientation_ == CCTMXOrientationHex && !(layerInfo->offset() == CGPointZero))
        return refuse("offset for hexagonal map not implemented yet");

    // Without a tileset the texture stays nullptr, and setupTiles then refuses any non-empty cell.
    CCTexture2D* texture = nullptr;
    if (tileset) {
        // A tileset without an image names no file at all.
        const std::string& image = tileset->sourceImage();
        texture = image.empty() ? nullptr : CCTextureCache::sharedTextureCache()->addImage(image);
        if (!texture)
            return refuse(
                platform::format("TMX: cannot load the tileset image '%s'", tileset->sourceImage().c_str()));
    }
    // Room for every tile the layer starts with, taken once: the quads are written straight in.
    const auto filled = std::count_if(layerInfo->tiles().begin(), layerInfo->tiles().end(),
                                      [](std::uint32_t gid) { return gid != 0; });
    // The capacity counts the non-zero GIDs, with at least 1. A 3 x 2 layer holding 0,5,0,6,7,0
    // asks for 3 quads, which setupTiles writes at indices 0 to 2.
    if (!initWithTexture(texture, unsigned(std::max<std::ptrdiff_t>(filled, 1)))) return false;

    layerName_ = layerInfo->name();
    layerSize_ = layerInfo->layerSize();
    // From here on, the layer info's tile array has been moved out.
    tiles_ = std::move(layerInfo->tiles());
    minGID_ = layerInfo->minGID();
    maxGID_ = layerInfo->maxGID();
    opacity_ = layerInfo->opacity();
    properties_ = layerInfo->properties();
    tileset_ = tileset;
    // calculateLayerOffset reads the orientation and tile size, which are set above for that
    // reason.
    setPositionInPixels(calculateLayerOffset(layerInfo->offset()));
    atlasIndexArray_.reserve(std::max<std::uint64_t>(cells, 1));
    // The content size is tiles times tile size: 10 x 8 tiles of 32 x 32 give 320 x 256.
    setContentSizeInPixels(
        CGSizeMake(layerSize_.width * mapTileSize_.width, layerSize_.height * mapTileSize_.height));
    // These are reset here, and parseInternalProperties in setupTiles may set them from the
    // layer's properties.
    useAutomaticVertexZ_ = false;
    vertexZvalue_ = 0;
    alphaFuncValue_ = 0;
    return true;
}

bool CCTMXLayer::setupTiles() {
    if (tileset_) {
        // The tileset is given the texture's pixel size before any quad is built from it.
        tileset_->setImageSize(texture()->contentSizeInPixels());
        // Neighbouring tiles must not bleed into each other.
        texture()->setAliasTexParameters();
    }
    // Fails only for an automatic vertex z on a hexagonal layer.
    if (!parseInternalProperties()) return false;

    // Checked before any quad is made: every GID must name a tile of this one tileset.
    bool any = false;
    // Recomputes the smallest and largest non-zero GID from the tiles themselves, and `any` lets
    // the first one seed both. For 0,7,3,9 the result is 3 and 9.
    for (std::uint32_t gid : tiles_) {
        if (gid == 0) continue;
        minGID_ = any ? std::min(minGID_, gid) : gid;
        maxGID_ = any ? std::max(maxGID_, gid) : gid;
        any = true;
    }
    if (any) {
        if (tileset_ && minGID_ < tileset_->firstGid())
            return refuse("TMX: Only 1 tilset per layer is supported");
        // Both the smallest and the largest GID must lie in the tileset, and with no tileset any
        // tile is refused.
        for (std::uint32_t gid : {minGID_, maxGID_}) {
            if (!tileset_ || !tileset_->containsGID(gid))
                return refuse(platform::format("TMX: GID %u of layer '%s' is not a tile of its tileset", gid,
                                               layerName_.c_str()));
        }
    }

    // Walks the cells in index order, so quad indices rise with cell index and atlasIndexArray_
    // comes out sorted, which the binary searches below need.
    const auto width = unsigned(layerSize_.width), height = unsigned(layerSize_.height);
    CCTextureAtlas* atlas = textureAtlas();
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const unsigned z = x + y * width;
            if (const std::uint32_t gid = tiles_[z]) {
                const ccV3F_C4B_T2F_Quad quad = quadForGID(gid, CGPointMake(float(x), float(y)));
                // Each quad goes to the next slot, the count so far, which stays within the
                // capacity reserved at init.
                atlas->updateQuad(&quad, unsigned(atlasIndexArray_.size()));
                atlasIndexArray_.push_back(z);
            }
        }
    }
    return true;
}

bool CCTMXLayer::parseInternalProperties() {
    if (const platform::Value* vertexZ = properties_.find("cc_vertexz")) {
        if (vertexZ->stringValue() == "automatic")
            useAutomaticVertexZ_ = true;
        else
            vertexZvalue_ = vertexZ->intValue();
    }
    if (useAutomaticVertexZ_ && layerOrientation_ == CCTMXOrientationHex)
        return refuse("TMX Hexa zOrder not supported");
    if (const platform::Value* alpha = properties_.find("cc_alpha_func"))
        alphaFuncValue_ = alpha->floatValue();
    return true;
}

// ---- quads ----

ccV3F_C4B_T2F_Quad CCTMXLayer::quadForGID(std::uint32_t gid, CGPoint position) const {
    const CGRect rect = tileset_->rectForGID(gid);
    const CCTexture2D* tiles = texture();
    // Texture coordinates are the tile rect divided by the texture's pixel size. A 32 x 32 rect at
    // (32, 0) in a 128 x 64 texture gives left 0.25, right 0.5, top 0 and bottom 0.5.
    const float textureWidth = float(tiles->pixelsWide()), textureHeight = float(tiles->pixelsHigh());
    // Row 0 of the texture is the picture's top, while y grows up the quad.
    const float left = rect.origin.x / textureWidth, top = rect.origin.y / textureHeight;
    const float right = left + rect.size.width / textureWidth;
    const float bottom = top + rect.size.height / textureHeight;
    // The vertices span the rect's pixel size from the cell's lower-left corner, and z is the
    // cell's vertex z times the content scale factor.
    const CGPoint place = positionAt(position);
    const float x1 = place.x, y1 = place.y;
    const float x2 = x1 + rect.size.width, y2 = y1 + rect.size.height;
    const float z = float(vertexZForPos(position)) * CC_CONTENT_SCALE_FACTOR();
    // Premultiplied pictures take the opacity into their colour too.
    const GLubyte rgb = tiles->hasPremultipliedAlpha() ? opacity_ : 255;
    const ccColor4B colour{rgb, rgb, rgb, opacity_};
    ccV3F_C4B_T2F_Quad quad;
    quad.bl = {{x1, y1, z}, colour, {left, bottom}};
    quad.br = {{x2, y1, z}, colour, {right, bottom}};
    quad.tl = {{x1, y2, z}, colour, {left, top}};
    quad.tr = {{x2, y2, z}, colour, {right, top}};
    return quad;
}

void CCTMXLayer::insertTileForGID(std::uint32_t gid, CGPoint position) {
    const auto z = unsigned(position.x + position.y * layerSize_.width);
    // The new quad's index is the number of non-empty cells before it.
    const unsigned index = atlasIndexForNewZ(z);
    // The atlas grows only when it is full, before the insert needs room.
    if (textureAtlas()->totalQuads() == textureAtlas()->capacity()) increaseAtlasCapacity();
    const ccV3F_C4B_T2F_Quad quad = quadForGID(gid, position);
    textureAtlas()->insertQuad(&quad, index);
    atlasIndexArray_.insert(atlasIndexArray_.begin() + index, z);
    // After the insert, sprites at the new index and beyond move up one so they keep pointing at
    // their own quads.
    shiftTileSprites(index, +1);
    tiles_[z] = gid;
}

// Overwrites the quad of an already non-empty cell in place, so no index moves.
void CCTMXLayer::updateTileForGID(std::uint32_t gid, CGPoint position) {
    const auto z = unsigned(position.x + position.y * layerSize_.width);
    const ccV3F_C4B_T2F_Quad quad = quadForGID(gid, position);
    textureAtlas()->updateQuad(&quad, atlasIndexForExistantZ(z));
    tiles_[z] = gid;
}

unsigned CCTMXLayer::atlasIndexForNewZ(unsigned z) const {
    // upper_bound counts the entries at or below z: for [2, 5, 9] and z 6 the quad goes to index
    // 2.
    return unsigned(std::upper_bound(atlasIndexArray_.begin(), atlasIndexArray_.end(), z) -
                    atlasIndexArray_.begin());
}

unsigned CCTMXLayer::atlasIndexForExistantZ(unsigned z) const {
    // lower_bound finds z itself: for [2, 5, 9] and z 5 the index is 1. A cell without a quad
    // fails the assertion.
    const auto found = std::lower_bound(atlasIndexArray_.begin(), atlasIndexArray_.end(), z);
    PF_ASSERT(found != atlasIndexArray_.end() && *found == z, "TMX atlas index not found. Shall not happen");
    return unsigned(found - atlasIndexArray_.begin());
}

void CCTMXLayer::shiftTileSprites(unsigned from, int step) {
    // Every child is treated as a tile sprite and moved by its atlas index.
    for (platform::Object* child : *children_) {
        auto* sprite = static_cast<CCSprite*>(child);
        // After an insert at 4, a sprite at 4 moves to 5 while one at 3 stays.
        if (sprite->atlasIndex() >= from) sprite->setAtlasIndex(unsigned(int(sprite->atlasIndex()) + step));
    }
}

// ---- cells ----

unsigned CCTMXLayer::cellIndex(CGPoint position) const {
    PF_ASSERT(
        position.x >= 0 && position.x < layerSize_.width && position.y >= 0 && position.y < layerSize_.height,
        "TMXLayer: invalid position");
    PF_ASSERT(!mapReleased_, "TMXLayer: the tiles map has been released");
    // Fractional positions truncate to their cell, so (2.7, 1.2) on a layer 10 wide is cell 12.
    return unsigned(position.x) + unsigned(position.y) * unsigned(layerSize_.width);
}

std::uint32_t CCTMXLayer::tileGIDAt(CGPoint position) { return tiles_[cellIndex(position)]; }

CCSprite* CCTMXLayer::tileAt(CGPoint position) {
    const unsigned z = cellIndex(position);
    const std::uint32_t gid = tiles_[z];
    if (gid == 0) return nullptr;
    // A sprite made earlier is found by its tag, the cell index, so each cell gets at most one
    // sprite.
    if (CCNode* made = getChildByTag(int(z))) return static_cast<CCSprite*>(made);
    // The cell is rebuilt from the index, so a fractional position still yields the cell's own
    // corner.
    const CGPoint cell =
        CGPointMake(float(z % unsigned(layerSize_.width)), float(z / unsigned(layerSize_.width)));
    auto tile = platform::makeRef<CCSprite>();
    const bool made = tile->initWithBatchNodeRectInPixels(this, tileset_->rectForGID(gid));
    PF_ASSERT(made, "CCTMXLayer: no tile sprite over the layer's own texture");
    tile->setPositionInPixels(positionAt(cell));
    tile->setVertexZ(float(vertexZForPos(cell)));
    tile->setAnchorPoint(CGPointZero);
    tile->setOpacity(opacity_);
    // The sprite is attached at the cell's existing quad index, with the cell index as its tag.
    addSpriteWithoutQuad(tile, atlasIndexForExistantZ(z), int(z));
    return tile;
}

void CCTMXLayer::setTileGID(std::uint32_t gid, CGPoint position) {
    const unsigned z = cellIndex(position);
    // GID 0 is always accepted, because it clears the cell.
    PF_ASSERT(gid == 0 || (tileset_ && tileset_->containsGID(gid)), "TMXLayer: invalid gid");
    const std::uint32_t current = tiles_[z];
    if (gid == current) return;
    const CGPoint cell =
        CGPointMake(float(z % unsigned(layerSize_.width)), float(z / unsigned(layerSize_.width)));
    // Clearing a cell, filling an empty one and changing a filled one each touch the atlas
    // differently.
    if (gid == 0) return removeTileAt(cell);
    if (current == 0) return insertTileForGID(gid, cell);
    // A cell with a sprite changes through the sprite's texture rect; without one, its quad is
    // rewritten directly.
    if (auto* sprite = static_cast<CCSprite*>(getChildByTag(int(z)))) {
        const CGRect rect = tileset_->rectForGID(gid);
        sprite->setTextureRectInPixels(rect, false, rect.size);
        tiles_[z] = gid;
    } else {
        updateTileForGID(gid, cell);
    }
}

void CCTMXLayer::removeTileAt(CGPoint position) {
    const unsigned z = cellIndex(position);
    if (tiles_[z] == 0) return;
    // The quad index is looked up before the cell is cleared and erased from atlasIndexArray_.
    const unsigned index = atlasIndexForExistantZ(z);
    tiles_[z] = 0;
    atlasIndexArray_.erase(atlasIndexArray_.begin() + index);
    if (CCNode* sprite = getChildByTag(int(z))) {
        // The batch node's own removal: this layer's would clear a second cell.
        CCSpriteBatchNode::removeChild(sprite, true);
    } else {
        // With no sprite, the quad is removed directly and the sprites after it move down one.
        textureAtlas()->removeQuadAtIndex(index);
        shiftTileSprites(index, -1);
    }
}

void CCTMXLayer::releaseMap() {
    // Swapping with empty vectors frees their storage, which clear would keep. After this, cell
    // calls fail their mapReleased_ assertion.
    std::vector<std::uint32_t>().swap(tiles_);
    std::vector<unsigned>().swap(atlasIndexArray_);
    mapReleased_ = true;
}

// ---- places ----

CGPoint CCTMXLayer::positionAt(CGPoint position) const {
    const float x = position.x, y = position.y, w = layerSize_.width, h = layerSize_.height;
    const float tw = mapTileSize_.width, th = mapTileSize_.height;
    switch (layerOrientation_) {
        case CCTMXOrientationOrtho:
            // Row 0 is placed at the top: with h 10 and 32-pixel tiles, y 0 lies at 288 and y 9 at
            // 0.
            return CGPointMake(x * tw, (h - y - 1) * th);
        case CCTMXOrientationIso:
            // On a 10 x 10 map of 64 x 32 tiles, cell (0, 0) sits at (288, 288), and each step in
            // x moves by (+32, -16).
            return CGPointMake(tw / 2 * (w + x - y - 1), th / 2 * (h * 2 - x - y - 2));
        case CCTMXOrientationHex: {
            // Odd columns sit half a tile lower.
            const float drop = std::fmod(std::trunc(x), 2.0f) == 1 ? -th / 2 : 0;
            return CGPointMake(x * tw * 3 / 4, (h - y - 1) * th + drop);
        }
        default:
            return CGPointZero;
    }
}

int CCTMXLayer::vertexZForPos(CGPoint position) const {
    // Without "automatic", every cell gets the fixed cc_vertexz value, which is 0 when the
    // property is unset.
    if (!useAutomaticVertexZ_) return vertexZvalue_;
    // Hexagonal layers never get here: setup refuses automatic vertex z for them.
    if (layerOrientation_ == CCTMXOrientationIso)
        return int(position.x + position.y - float(int(layerSize_.width + layerSize_.height)));
    return int(position.y - layerSize_.height);
}

CGPoint CCTMXLayer::calculateLayerOffset(CGPoint offset) const {
    const float tw = mapTileSize_.width, th = mapTileSize_.height;
    switch (layerOrientation_) {
        case CCTMXOrientationOrtho:
            // Offset (1, 2) with 32-pixel tiles gives (32, -64). Hex and other orientations get no
            // offset, and init has already refused a non-zero hex offset.
            return CGPointMake(offset.x * tw, -offset.y * th);
        case CCTMXOrientationIso:
            return CGPointMake(tw / 2 * (offset.x - offset.y), th / 2 * (-offset.x - offset.y));
        default:
            return CGPointZero;
    }
}

// ---- node ----

void CCTMXLayer::draw() {
    // Without automatic vertex z, the batch node draws unchanged.
    if (!useAutomaticVertexZ_) return CCSpriteBatchNode::draw();
    // Tiles behind others show through only where they are opaque enough.
    glEnable(GL_ALPHA_TEST);
    // The threshold is cc_alpha_func, 0 when unset, so by default only fully transparent pixels
    // are dropped.
    glAlphaFunc(GL_GREATER, alphaFuncValue_);
    CCSpriteBatchNode::draw();
    // The alpha test is disabled again so that later drawing is not affected.
    glDisable(GL_ALPHA_TEST);
}

void CCTMXLayer::addChild(CCNode*, int, int) {
    // Always fails, since tile sprites come only from tileAt.
    PF_ASSERT(false, "addChild: is not supported on CCTMXLayer. Instead use setTileGID:at:/tileAt:");
}

void CCTMXLayer::removeChild(CCNode* child, bool cleanup) {
    if (!child) return;
    PF_ASSERT(children_->containsObject(child), "Tile does not belong to TMXLayer");
    PF_ASSERT(!mapReleased_, "TMXLayer: the tiles map has been released");
    // The sprite's atlas index leads through atlasIndexArray_ to its cell, which is cleared and
    // unmapped before the batch node removes the sprite.
    const unsigned index = static_cast<CCSprite*>(child)->atlasIndex();
    tiles_[atlasIndexArray_[index]] = 0;
    atlasIndexArray_.erase(atlasIndexArray_.begin() + index);
    CCSpriteBatchNode::removeChild(child, cleanup);
}

}  // namespace nimbrel2d
