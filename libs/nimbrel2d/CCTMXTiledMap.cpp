/*
 * Builds a node tree from a TMX map parsed by CCTMXMapInfo. initWithTMXFile copies the map's
 * sizes, orientation, object groups and properties, then turns each visible layer into a
 * CCTMXLayer child through parseLayer, which picks the layer's tileset with tilesetForLayer. The
 * node's content size grows to the largest visible layer. Later lookups go either to the layer
 * children or to the copied records, and no member keeps the map info itself.
 */
#include "libs/nimbrel2d/CCTMXTiledMap.h"

#include <algorithm>

#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

CCTMXTiledMap* CCTMXTiledMap::tiledMapWithTMXFile(const std::string& file) {
    return ccAutoreleasedIfInitialised<CCTMXTiledMap>(
        [&](CCTMXTiledMap& map) { return map.initWithTMXFile(file); });
}

bool CCTMXTiledMap::initWithTMXFile(const std::string& file) {
    PF_ASSERT(!file.empty(), "TMXTiledMap: tmx file should not bi nil");
    if (!CCNode::init()) return false;
    // Starts at zero so the loop below can grow the size with std::max.
    setContentSize(CGSizeZero);
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithTMXFile(file);
    if (!mapInfo) return false;
    // A map with no tileset at all is refused here, before any layer is built.
    if (mapInfo->tilesets().empty()) {
        platform::logMessage("nimbrel2d: TMXTiledMap: Map not found. Please check the filename.");
        return false;
    }
    mapSize_ = mapInfo->mapSize();
    tileSize_ = mapInfo->tileSize();
    mapOrientation_ = mapInfo->orientation();
    objectGroups_ = mapInfo->objectGroups();
    properties_ = mapInfo->properties();
    tileProperties_ = mapInfo->tileProperties();

    // Counts only visible layers, so z order and tag run 0, 1, 2… over them. Example: layers
    // hidden, shown, shown get tags 0 and 1.
    int index = 0;
    for (CCTMXLayerInfo* layerInfo : mapInfo->layers()) {
        if (!layerInfo->visible()) continue;
        CCTMXLayer* layer = parseLayer(layerInfo, mapInfo);
        // One layer that cannot be set up fails the whole map.
        if (!layer) return false;
        addChild(layer, index, index);
        const CGSize size = layer->contentSize();
        setContentSize(CGSizeMake(std::max(contentSize().width, size.width),
                                  std::max(contentSize().height, size.height)));
        ++index;
    }
    return true;
}

CCTMXTilesetInfo* CCTMXTiledMap::tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) const {
    const auto& tilesets = mapInfo->tilesets();
    // Walks from the last tileset and returns the first one that some non-zero tile of the layer
    // reaches. Example: with first GIDs 1 and 50 and tiles {0, 3, 7}, the one starting at 50 is
    // passed and the one at 1 is returned. A layer of only zeros (empty cells) gets nullptr.
    for (auto tileset = tilesets.rbegin(); tileset != tilesets.rend(); ++tileset) {
        const std::uint32_t first = (*tileset)->firstGid();
        const auto& tiles = layerInfo->tiles();
        if (std::any_of(tiles.begin(), tiles.end(),
                        [&](std::uint32_t gid) { return gid != 0 && gid >= first; }))
            return *tileset;
    }
    return nullptr;
}

CCTMXLayer* CCTMXTiledMap::parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) const {
    CCTMXLayer* layer =
        CCTMXLayer::layerWithTilesetInfo(tilesetForLayer(layerInfo, mapInfo), layerInfo, mapInfo);
    // A layer that was created but whose tiles fail to set up is discarded as if it had not been
    // made.
    return layer && layer->setupTiles() ? layer : nullptr;
}

CCTMXLayer* CCTMXTiledMap::layerNamed(const std::string& name) const {
    // children_ stays null until a first child is added.
    if (!children_) return nullptr;
    for (platform::Object* child : *children_) {
        // Skips children that are not layers, such as nodes added to the map later.
        auto* layer = dynamic_cast<CCTMXLayer*>(child);
        if (layer && layer->layerName() == name) return layer;
    }
    return nullptr;
}

CCTMXObjectGroup* CCTMXTiledMap::objectGroupNamed(const std::string& name) const {
    for (CCTMXObjectGroup* group : objectGroups_)
        if (group->groupName() == name) return group;
    return nullptr;
}

const platform::ValueDictionary* CCTMXTiledMap::propertiesForGID(std::uint32_t gid) const {
    const auto found = tileProperties_.find(gid);
    // The pointer is into this map's own copy and lives as long as the map.
    return found == tileProperties_.end() ? nullptr : &found->second;
}

}  // namespace nimbrel2d
