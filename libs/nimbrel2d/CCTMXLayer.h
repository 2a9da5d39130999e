#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCSpriteBatchNode.h"
#include "libs/nimbrel2d/CCTMXLayerInfo.h"
#include "libs/nimbrel2d/CCTMXMapInfo.h"
#include "libs/nimbrel2d/CCTMXTilesetInfo.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace nimbrel2d {

/// One layer of a TMX map, drawn from one tileset in one atlas draw: the atlas holds a quad per
/// non-empty cell, in cell order (cell (x, y), y = 0 the top row, has index x + y x width). A cell
/// becomes a sprite only when asked for (tileAt); that sprite shares the cell's quad.
class CCTMXLayer : public CCSpriteBatchNode {
public:
    PF_NO_FACTORY(CCTMXLayer, node);
    /// The layer takes the layer info's tiles over. nullptr (the reason logged) when the tileset's
    /// image cannot be loaded or the layer cannot be drawn; call setupTiles next.
    static CCTMXLayer* layerWithTilesetInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo,
                                            CCTMXMapInfo* mapInfo);
    [[nodiscard]] bool initWithTilesetInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo,
                                           CCTMXMapInfo* mapInfo);
    /// Builds the quads of every non-empty cell, once. False (the reason logged) when the layer's
    /// tiles do not all come from its tileset.
    bool setupTiles();

    // ---- cells (points in tiles); each asserts a cell inside the layer and a map not released ----
    /// The cell's GID, 0 for an empty one.
    std::uint32_t tileGIDAt(CGPoint position);
    /// The cell's sprite, made on the first request; nullptr for an empty cell.
    CCSprite* tileAt(CGPoint position);
    /// Sets, changes or (GID 0) clears the cell; asserts a GID of the layer's tileset.
    void setTileGID(std::uint32_t gid, CGPoint position);
    void removeTileAt(CGPoint position);
    /// Frees the cells' GIDs and quad indices once no more cell calls will come; the layer still draws.
    void releaseMap();

    /// Lower-left corner of the cell in the layer, pixels.
    CGPoint positionAt(CGPoint position) const;
    /// The vertex z of the cell's tile: fixed, or from the cell's place with "cc_vertexz" "automatic".
    int vertexZForPos(CGPoint position) const;
    /// The layer's position in pixels for an offset in tiles.
    CGPoint calculateLayerOffset(CGPoint offset) const;
    /// The layer property, or nullptr.
    const platform::Value* propertyNamed(const std::string& name) const { return properties_.find(name); }

    CCTMXTilesetInfo* tileset() const { return tileset_; }
    const std::string& layerName() const { return layerName_; }
    /// Tiles.
    CGSize layerSize() const { return layerSize_; }
    /// Pixels.
    CGSize mapTileSize() const { return mapTileSize_; }
    const std::vector<std::uint32_t>& tiles() const { return tiles_; }
    int layerOrientation() const { return layerOrientation_; }
    const platform::ValueDictionary& properties() const { return properties_; }

    /// Draws with the alpha test when the vertex z is automatic.
    void draw() override;
    /// Refused: tiles come and go through setTileGID and tileAt.
    using CCNode::addChild;
    void addChild(CCNode* child, int z, int tag) override;
    /// A tile sprite leaves and its cell becomes empty.
    void removeChild(CCNode* child, bool cleanup) override;

protected:
    ~CCTMXLayer() override = default;

private:
    /// The index of a cell inside the layer, after the checks every cell call makes.
    unsigned cellIndex(CGPoint position) const;
    bool parseInternalProperties();
    /// The quad showing `gid` at the cell, as a tile sprite there would draw it.
    ccV3F_C4B_T2F_Quad quadForGID(std::uint32_t gid, CGPoint position) const;
    void insertTileForGID(std::uint32_t gid, CGPoint position);
    void updateTileForGID(std::uint32_t gid, CGPoint position);
    /// Where a quad for the cell goes: after every non-empty cell before it.
    unsigned atlasIndexForNewZ(unsigned z) const;
    /// The quad of a non-empty cell.
    unsigned atlasIndexForExistantZ(unsigned z) const;
    /// Child sprites at or after the quad index move by `step`.
    void shiftTileSprites(unsigned from, int step);

    platform::Ref<CCTMXTilesetInfo> tileset_;
    std::string layerName_;
    CGSize layerSize_{};
    CGSize mapTileSize_{};
    std::vector<std::uint32_t> tiles_;
    int layerOrientation_ = CCTMXOrientationOrtho;
    platform::ValueDictionary properties_;
    GLubyte opacity_ = 255;
    std::uint32_t minGID_ = 0;
    std::uint32_t maxGID_ = 0;
    int vertexZvalue_ = 0;
    bool useAutomaticVertexZ_ = false;
    float alphaFuncValue_ = 0;
    /// The cell index of each quad, in atlas order (so ascending).
    std::vector<unsigned> atlasIndexArray_;
    bool mapReleased_ = false;
};

}  // namespace nimbrel2d
