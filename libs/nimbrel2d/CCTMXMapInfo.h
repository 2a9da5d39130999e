#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libs/nimbrel2d/CCTMXLayerInfo.h"
#include "libs/nimbrel2d/CCTMXObjectGroup.h"
#include "libs/nimbrel2d/CCTMXTilesetInfo.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace nimbrel2d {

/// How a TMX map lays its cells out.
enum : int {
    CCTMXOrientationOrtho = 0,
    CCTMXOrientationHex = 1,
    CCTMXOrientationIso = 2,
};

/// A TMX map file read into plain records: its tilesets, layers, object groups, map properties and
/// per-tile properties. Layer data must be base64, optionally gzip-compressed; a tileset may live in
/// a file of its own beside the map (one level deep, never outside the map's folder). The map file
/// is outside input: a file that breaks these rules is refused as a whole.
class CCTMXMapInfo : public platform::Object {
public:
    /// Per-tile properties under their GID.
    using TileProperties = std::map<std::uint32_t, platform::ValueDictionary>;

    /// The parsed map, autoreleased; nullptr (the reason logged) for a file that is refused.
    static CCTMXMapInfo* formatWithTMXFile(const std::string& file);
    /// Reads the file at once (looked up as a resource); false, with the reason logged, when it
    /// cannot be read, is not well-formed XML, or holds data this reader does not take.
    [[nodiscard]] bool initWithTMXFile(const std::string& file);

    const std::string& filename() const { return filename_; }
    int orientation() const { return orientation_; }
    /// Tiles.
    CGSize mapSize() const { return mapSize_; }
    /// Pixels.
    CGSize tileSize() const { return tileSize_; }
    const std::vector<platform::Ref<CCTMXLayerInfo>>& layers() const { return layers_; }
    const std::vector<platform::Ref<CCTMXTilesetInfo>>& tilesets() const { return tilesets_; }
    const std::vector<platform::Ref<CCTMXObjectGroup>>& objectGroups() const { return objectGroups_; }
    const platform::ValueDictionary& properties() const { return properties_; }
    const TileProperties& tileProperties() const { return tileProperties_; }

protected:
    ~CCTMXMapInfo() override = default;

private:
    /// Where a "property" element goes.
    enum class Parent { None, Map, Layer, ObjectGroup, Object, Tile };

    class Attributes;
    static void startElementHandler(void* self, const char* name, const char** attributes);
    static void endElementHandler(void* self, const char* name);
    static void characterDataHandler(void* self, const char* text, int length);

    /// Parses one file with the handlers below; false once anything refused it.
    [[nodiscard]] bool parseXMLFile(const std::string& file);
    void startElement(std::string_view name, const Attributes& attributes);
    void endElement(std::string_view name);
    void startTileset(const Attributes& attributes);
    void startData(const Attributes& attributes);
    void endData();
    void startObject(const Attributes& attributes);
    void setProperty(const Attributes& attributes);
    /// Refuses the file: records the first reason and stops the parse.
    void refuse(std::string reason);
    /// A path named in the file being parsed (the map or a tileset file), from that file's folder.
    std::string pathBesideParsedFile(std::string_view name) const;

    std::string filename_;
    std::string parsedFile_;
    int orientation_ = CCTMXOrientationOrtho;
    CGSize mapSize_{};
    CGSize tileSize_{};
    std::vector<platform::Ref<CCTMXLayerInfo>> layers_;
    std::vector<platform::Ref<CCTMXTilesetInfo>> tilesets_;
    std::vector<platform::Ref<CCTMXObjectGroup>> objectGroups_;
    platform::ValueDictionary properties_;
    TileProperties tileProperties_;

    // While parsing.
    std::string currentString_;
    bool storingCharacters_ = false;
    bool dataIsGzip_ = false;
    Parent parentElement_ = Parent::None;
    std::uint32_t parentGID_ = 0;
    /// The first GID of the tileset file being read, from the map's element that names it.
    std::optional<std::uint32_t> externalFirstGid_;
    /// The expat parser of the file being read.
    void* parser_ = nullptr;
    std::string refusal_;
};

}  // namespace nimbrel2d
