#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace nimbrel2d {

/// One layer of a TMX map as the file describes it: a grid of global tile ids (GIDs), row by row
/// from the top row, left to right, 0 for an empty cell.
class CCTMXLayerInfo : public platform::Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// Tiles.
    CGSize layerSize() const { return layerSize_; }
    void setLayerSize(CGSize size) { layerSize_ = size; }
    /// One GID per cell once the layer's data was read; empty while it has none. The layer node
    /// takes the array over (it is moved out).
    std::vector<std::uint32_t>& tiles() { return tiles_; }
    const std::vector<std::uint32_t>& tiles() const { return tiles_; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    GLubyte opacity() const { return opacity_; }
    void setOpacity(GLubyte opacity) { opacity_ = opacity; }
    /// Smallest and largest GID; the layer node keeps them up.
    std::uint32_t minGID() const { return minGID_; }
    void setMinGID(std::uint32_t gid) { minGID_ = gid; }
    std::uint32_t maxGID() const { return maxGID_; }
    void setMaxGID(std::uint32_t gid) { maxGID_ = gid; }
    platform::ValueDictionary& properties() { return properties_; }
    const platform::ValueDictionary& properties() const { return properties_; }
    /// Tiles.
    CGPoint offset() const { return offset_; }
    void setOffset(CGPoint offset) { offset_ = offset; }

    /// Width x height; 0 for a size below one cell.
    std::uint64_t cellCount() const;

protected:
    ~CCTMXLayerInfo() override = default;

private:
    std::string name_;
    CGSize layerSize_{};
    std::vector<std::uint32_t> tiles_;
    bool visible_ = false;
    GLubyte opacity_ = 0;
    std::uint32_t minGID_ = 100000;
    std::uint32_t maxGID_ = 0;
    platform::ValueDictionary properties_;
    CGPoint offset_{};
};

}  // namespace nimbrel2d
