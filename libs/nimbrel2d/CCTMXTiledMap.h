#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCTMXLayer.h"
#include "libs/nimbrel2d/CCTMXMapInfo.h"
#include "libs/nimbrel2d/CCTMXObjectGroup.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace nimbrel2d {

/// A TMX map file shown as nodes: one CCTMXLayer child per visible layer, in file order (z and tag
/// counting the visible layers from 0), with the map's object groups and properties for lookup.
class CCTMXTiledMap : public CCNode {
public:
    PF_NO_FACTORY(CCTMXTiledMap, node);
    /// nullptr (the reason logged) when the file is refused, has no tileset, or a visible layer
    /// cannot be drawn. Asserts a file name.
    static CCTMXTiledMap* tiledMapWithTMXFile(const std::string& file);
    [[nodiscard]] bool initWithTMXFile(const std::string& file);

    /// Tiles.
    CGSize mapSize() const { return mapSize_; }
    /// Pixels.
    CGSize tileSize() const { return tileSize_; }
    int mapOrientation() const { return mapOrientation_; }
    const std::vector<platform::Ref<CCTMXObjectGroup>>& objectGroups() const { return objectGroups_; }
    const platform::ValueDictionary& properties() const { return properties_; }

    /// The first layer child of that name, or nullptr.
    CCTMXLayer* layerNamed(const std::string& name) const;
    /// The first object group of that name, or nullptr.
    CCTMXObjectGroup* objectGroupNamed(const std::string& name) const;
    CCTMXObjectGroup* groupNamed(const std::string& name) const { return objectGroupNamed(name); }
    /// The map property, or nullptr.
    const platform::Value* propertyNamed(const std::string& name) const { return properties_.find(name); }
    /// The tile's properties, or nullptr.
    const platform::ValueDictionary* propertiesForGID(std::uint32_t gid) const;

    /// The tileset of the layer's first GID that any tileset (from the last) starts at or before;
    /// nullptr for a layer without tiles.
    CCTMXTilesetInfo* tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) const;
    /// The layer with its tiles set up, or nullptr (the reason logged).
    CCTMXLayer* parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) const;

protected:
    ~CCTMXTiledMap() override = default;

private:
    CGSize mapSize_{};
    CGSize tileSize_{};
    int mapOrientation_ = CCTMXOrientationOrtho;
    std::vector<platform::Ref<CCTMXObjectGroup>> objectGroups_;
    platform::ValueDictionary properties_;
    CCTMXMapInfo::TileProperties tileProperties_;
};

}  // namespace nimbrel2d
