/*
 * Reads a TMX file with expat into the map's orientation, sizes and properties, its tilesets, its
 * layers with decoded GIDs, and its object groups with their objects. Expat's callbacks forward to
 * startElement and endElement only while no refusal is recorded. parentElement_ remembers which
 * element a following property belongs to, and the last entry of layers_ or objectGroups_ receives
 * the data and objects. A tileset that names a file parses that file with the same handlers,
 * saving parser_ and parsedFile_ around it, while externalFirstGid_ carries the map's firstgid.
 * refuse keeps the first reason and stops the running parser.
 */
#include "libs/nimbrel2d/CCTMXMapInfo.h"

#include <expat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "libs/nimbrel2d/Support/CCFileUtils.h"
#include "libs/nimbrel2d/Support/ZipUtils.h"
#include "libs/nimbrel2d/Support/base64.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

using platform::Ref;
using platform::Value;
using platform::ValueDictionary;

namespace {

using MallocedBytes = std::unique_ptr<unsigned char, decltype(&std::free)>;

/// A double from the file as an int, clamped (a cast of an out-of-range double is undefined).
int clampedInt(double value) {
    // NaN also fails this test and lands on 0. -3e9 gives the smallest int, 3e9 the largest, and
    // 12.9 gives 12.
    if (!(value > -2147483648.0)) return value < 0 ? -2147483647 - 1 : 0;
    return value < 2147483647.0 ? int(value) : 2147483647;
}

/// The GIDs of a layer's base64 text (gzip-compressed when asked): `cells` little-endian 32-bit
/// values, or none when the data does not decode or holds fewer.
std::vector<std::uint32_t> decodeTiles(const std::string& text, bool gzip, std::uint64_t cells) {
    unsigned char* decoded = nullptr;
    // The decoded buffer is owned by bytes and freed with std::free, and a non-positive length
    // counts as no bytes.
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), &decoded);
    MallocedBytes bytes(decoded, &std::free);
    std::uint64_t length = decodedLength > 0 ? std::uint64_t(decodedLength) : 0;
    if (gzip && bytes) {
        unsigned char* inflated = nullptr;
        const int inflatedLength = ccInflateMemory(bytes.get(), unsigned(length), &inflated);
        // The inflated buffer replaces the decoded one, and reset frees the decoded buffer.
        bytes.reset(inflated);
        length = inflatedLength > 0 ? std::uint64_t(inflatedLength) : 0;
    }
    // Each GID takes 4 bytes, so 6 cells need 24 bytes: 23 bytes give 5 < 6 and an empty result,
    // while bytes beyond the last cell are ignored.
    if (!bytes || length / 4 < cells) return {};
    std::vector<std::uint32_t> tiles(cells);
    for (std::uint64_t i = 0; i < cells; ++i) {
        const unsigned char* p = bytes.get() + i * 4;
        // Read little-endian: bytes 01 02 00 00 give 513.
        tiles[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                   std::uint32_t(p[3]) << 24;
    }
    return tiles;
}

/// Whether a file named in a map or tileset file stays inside that file's folder.
bool staysInsideFolder(std::string_view name) {
    // Normalising first folds inner "..": "a/../b.png" passes as "b.png", while "../b.png",
    // "a/../../b.png" and "/b.png" fail.
    const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
    if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
    const auto first = path.begin();
    return first != path.end() && *first != "..";
}

}  // namespace

/// An element's attributes as expat hands them over: name, value, name, value..., then nullptr.
/// Numbers are read as the platform reads a numeric string: leading digits, 0 when missing.
class CCTMXMapInfo::Attributes {
public:
    explicit Attributes(const char** pairs) : pairs_(pairs) {}

    const char* find(std::string_view name) const {
        // Scans the pairs up to the nullptr name. The first match wins, and the result is nullptr
        // when the attribute is absent.
        for (const char** pair = pairs_; pair[0]; pair += 2)
            if (name == pair[0]) return pair[1];
        return nullptr;
    }
    std::string string(std::string_view name) const {
        const char* value = find(name);
        return value ? value : "";
    }
    // A missing attribute reads as "" and so as 0.
    int integer(std::string_view name) const { return Value(string(name)).intValue(); }
    double real(std::string_view name) const { return Value(string(name)).doubleValue(); }

private:
    const char** pairs_;
};

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const std::string& file) {
    return ccAutoreleasedIfInitialised<CCTMXMapInfo>(
        [&](CCTMXMapInfo& info) { return info.initWithTMXFile(file); });
}

bool CCTMXMapInfo::initWithTMXFile(const std::string& file) {
    filename_ = file;
    // A failed parse leaves its first reason in refusal_, which is logged here.
    if (parseXMLFile(file)) return true;
    platform::logMessage("nimbrel2d: %s", refusal_.c_str());
    return false;
}

bool CCTMXMapInfo::parseXMLFile(const std::string& file) {
    unsigned char* contents = nullptr;
    // The whole file is read at once and parsed in one final call to XML_Parse.
    const int length = ccLoadFileIntoMemory(CCFileUtils::fullPathFromRelativePath(file).c_str(), &contents);
    const MallocedBytes bytes(contents, &std::free);
    const std::string parseError = platform::format("Error parsing file: %s.", file.c_str());
    if (length < 0) {
        refuse(parseError);
        return false;
    }
    // No namespace processing, and external entities are never fetched (no handler is set).
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                              &XML_ParserFree);
    if (!parser) {
        refuse(parseError);
        return false;
    }
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(parser.get(), &startElementHandler, &endElementHandler);
    XML_SetCharacterDataHandler(parser.get(), &characterDataHandler);
    // The current parser and file are swapped in for the duration, so a nested tileset parse
    // resolves names against its own file and its refusals stop its own parser. Both are restored
    // afterwards so that the outer parse goes on.
    void* const outer = std::exchange(parser_, parser.get());
    const std::string outerFile = std::exchange(parsedFile_, file);
    const XML_Status status =
        XML_Parse(parser.get(), reinterpret_cast<const char*>(bytes.get()), length, XML_TRUE);
    parser_ = outer;
    parsedFile_ = outerFile;
    if (status != XML_STATUS_OK) refuse(parseError);
    // Any recorded refusal makes the result false, including one from an earlier parse with this
    // object.
    return refusal_.empty();
}

void CCTMXMapInfo::refuse(std::string reason) {
    // Only the first reason is kept, but every call stops the parser, without the option to
    // resume.
    if (refusal_.empty()) refusal_ = std::move(reason);
    if (parser_) XML_StopParser(static_cast<XML_Parser>(parser_), XML_FALSE);
}

std::string CCTMXMapInfo::pathBesideParsedFile(std::string_view name) const {
    // Names resolve against the folder of the file being parsed: "maps/level.tmx" and "tiles.png"
    // give "maps/tiles.png".
    return (std::filesystem::path(parsedFile_).parent_path() / name).string();
}

void CCTMXMapInfo::startElementHandler(void* self, const char* name, const char** attributes) {
    auto* info = static_cast<CCTMXMapInfo*>(self);
    // A stopped parser may still report what it had read.
    if (info->refusal_.empty()) info->startElement(name, Attributes(attributes));
}

void CCTMXMapInfo::endElementHandler(void* self, const char* name) {
    auto* info = static_cast<CCTMXMapInfo*>(self);
    if (info->refusal_.empty()) info->endElement(name);
}

void CCTMXMapInfo::characterDataHandler(void* self, const char* text, int length) {
    auto* info = static_cast<CCTMXMapInfo*>(self);
    // Text is collected only between the start and end of a base64 data element.
    if (info->storingCharacters_) info->currentString_.append(text, std::size_t(length));
}

void CCTMXMapInfo::startElement(std::string_view name, const Attributes& attributes) {
    if (name == "map") {
        const std::string orientation = attributes.string("orientation");
        if (orientation == "hexagonal")
            orientation_ = CCTMXOrientationHex;
        else if (orientation == "isometric")
            orientation_ = CCTMXOrientationIso;
        else
            orientation_ = CCTMXOrientationOrtho;
        // Sizes are read as integers, and a missing one gives 0.
        mapSize_ = CGSizeMake(float(attributes.integer("width")), float(attributes.integer("height")));
        tileSize_ =
            CGSizeMake(float(attributes.integer("tilewidth")), float(attributes.integer("tileheight")));
        parentElement_ = Parent::Map;
    } else if (name == "tileset") {
        startTileset(attributes);
    } else if (name == "image") {
        const std::string source = attributes.string("source");
        // An image outside any tileset, or one without a source, is ignored.
        if (tilesets_.empty() || source.empty()) return;
        if (!staysInsideFolder(source))
            return refuse(platform::format("TMX: tileset image '%s' is outside the folder of %s",
                                           source.c_str(), parsedFile_.c_str()));
        // For an external tileset, the path is resolved beside the tileset file rather than the
        // map.
        tilesets_.back()->setSourceImage(pathBesideParsedFile(source));
    } else if (name == "tile") {
        // A tile with no tileset before it sends its properties nowhere.
        if (tilesets_.empty()) {
            parentElement_ = Parent::None;
            return;
        }
        // A tile's GID is its tileset's firstgid plus its id, so firstgid 1 and id 4 give 5. Its
        // properties start empty, replacing any earlier ones for that GID.
        parentGID_ = tilesets_.back()->firstGid() + std::uint32_t(attributes.integer("id"));
        tileProperties_[parentGID_] = ValueDictionary();
        parentElement_ = Parent::Tile;
    } else if (name == "layer") {
        auto layer = platform::makeRef<CCTMXLayerInfo>();
        layer->setName(attributes.string("name"));
        const int width = attributes.integer("width"), height = attributes.integer("height");
        if (width < 0 || height < 0)
            return refuse(platform::format("TMX: layer '%s' has a negative size", layer->name().c_str()));
        layer->setLayerSize(CGSizeMake(float(width), float(height)));
        // The layer is visible unless the attribute is exactly "0", so a missing one means
        // visible.
        layer->setVisible(attributes.string("visible") != "0");
        // An opacity outside 0...1 is taken as the nearer end.
        const double opacity = attributes.find("opacity") ? attributes.real("opacity") : 1.0;
        // Opacity 0.5 gives 127 because the product is truncated, and 1.4 clamps to 255.
        layer->setOpacity(GLubyte(std::fmin(std::fmax(opacity, 0.0), 1.0) * 255));
        layer->setOffset(CGPointMake(float(attributes.integer("x")), float(attributes.integer("y"))));
        layers_.push_back(layer);
        parentElement_ = Parent::Layer;
    } else if (name == "objectgroup") {
        auto group = platform::makeRef<CCTMXObjectGroup>();
        group->setGroupName(attributes.string("name"));
        // The group's x and y in tiles become pixels: (2, 3) with 32 x 16 tiles gives (64, 48).
        group->setPositionOffset(CGPointMake(float(attributes.integer("x")) * tileSize_.width,
                                             float(attributes.integer("y")) * tileSize_.height));
        objectGroups_.push_back(group);
        parentElement_ = Parent::ObjectGroup;
    } else if (name == "data") {
        startData(attributes);
    } else if (name == "object") {
        startObject(attributes);
    } else if (name == "property") {
        setProperty(attributes);
    }
}

void CCTMXMapInfo::startTileset(const Attributes& attributes) {
    if (const char* source = attributes.find("source")) {
        // externalFirstGid_ is set only while a tileset file is being parsed, so a source inside
        // one is refused.
        if (externalFirstGid_) return refuse("TMX: a tileset file cannot name another tileset file");
        if (!staysInsideFolder(source))
            return refuse(platform::format("TMX: tileset file '%s' is outside the map's folder", source));
        // The firstgid comes from the map's tileset element, and the tileset inside the file takes
        // it from externalFirstGid_.
        externalFirstGid_ = std::uint32_t(attributes.integer("firstgid"));
        const bool parsed = parseXMLFile(pathBesideParsedFile(source));
        externalFirstGid_.reset();
        // A failure inside the file leaves its reason in refusal_. Passing it on keeps that reason
        // and stops the outer parser, which parseXMLFile has restored.
        if (!parsed) refuse(refusal_);
        return;
    }
    auto tileset = platform::makeRef<CCTMXTilesetInfo>();
    tileset->setName(attributes.string("name"));
    tileset->setFirstGid(externalFirstGid_ ? *externalFirstGid_
                                           : std::uint32_t(attributes.integer("firstgid")));
    tileset->setSpacing(std::uint32_t(attributes.integer("spacing")));
    tileset->setMargin(std::uint32_t(attributes.integer("margin")));
    const int width = attributes.integer("tilewidth"), height = attributes.integer("tileheight");
    if (width <= 0 || height <= 0)
        return refuse(platform::format("TMX: tileset '%s' has no tile size", tileset->name().c_str()));
    tileset->setTileSize(CGSizeMake(float(width), float(height)));
    tilesets_.push_back(tileset);
}

void CCTMXMapInfo::startData(const Attributes& attributes) {
    // Text left from an earlier element, decoded or not, never reaches this one.
    currentString_.clear();
    // Only base64 text is kept, and any other encoding is refused. Compression may be absent or
    // gzip.
    storingCharacters_ = attributes.string("encoding") == "base64";
    dataIsGzip_ = false;
    if (storingCharacters_) {
        if (const char* compression = attributes.find("compression")) {
            if (std::string_view(compression) != "gzip") return refuse("TMX: unsupported compression method");
            dataIsGzip_ = true;
        }
    } else {
        refuse("TMX tile map: Only base64 and/or gzip maps are supported");
    }
}

void CCTMXMapInfo::endData() {
    // Data that was not base64 was already refused and has nothing to decode.
    if (!storingCharacters_) return;
    storingCharacters_ = false;
    if (!layers_.empty()) {
        CCTMXLayerInfo* layer = layers_.back();
        // The GIDs go to the last layer opened, sized to its cells. Text that fails to decode
        // leaves its tiles empty, which layer initialisation refuses.
        layer->tiles() = decodeTiles(currentString_, dataIsGzip_, layer->cellCount());
    }
    currentString_.clear();
}

void CCTMXMapInfo::startObject(const Attributes& attributes) {
    // An object outside any group is dropped, and so are its properties.
    if (objectGroups_.empty()) {
        parentElement_ = Parent::None;
        return;
    }
    CCTMXObjectGroup* group = objectGroups_.back();
    ValueDictionary object;
    // name and type are copied only when present.
    for (const char* key : {"name", "type"})
        if (const char* value = attributes.find(key)) object.set(key, value);
    const CGPoint offset = group->positionOffset();
    // x is the file's x plus the group's pixel offset.
    object.set("x", clampedInt(double(attributes.integer("x")) + offset.x));
    // The file counts y down from the map's top edge; the object keeps its lower edge's height
    // above the map's bottom edge.
    const double top = double(clampedInt(double(attributes.integer("y")) + offset.y));
    // A map 10 tiles high with 32-pixel tiles is 320 pixels tall, so an object at y 64 with height
    // 32 gets y 224.
    object.set("y",
               clampedInt(double(mapSize_.height) * tileSize_.height - top - attributes.integer("height")));
    // width and height keep the file's text as given.
    for (const char* key : {"width", "height"})
        if (const char* value = attributes.find(key)) object.set(key, value);
    group->objects().push_back(std::move(object));
    parentElement_ = Parent::Object;
}

void CCTMXMapInfo::setProperty(const Attributes& attributes) {
    const char* name = attributes.find("name");
    if (!name) return;
    ValueDictionary* target = nullptr;
    // parentElement_ names the element that takes properties: map, layer, object group, object or
    // tile.
    switch (parentElement_) {
        case Parent::None:
            break;
        case Parent::Map:
            target = &properties_;
            break;
        case Parent::Layer:
            target = &layers_.back()->properties();
            break;
        case Parent::ObjectGroup:
            target = &objectGroups_.back()->properties();
            break;
        case Parent::Object:
            target = &objectGroups_.back()->objects().back();
            break;
        case Parent::Tile:
            target = &tileProperties_[parentGID_];
            break;
    }
    // A property with no element to receive it is dropped.
    if (!target) return;
    // A property without a value takes its name away.
    if (const char* value = attributes.find("value"))
        target->set(name, value);
    else
        target->remove(name);
}

void CCTMXMapInfo::endElement(std::string_view name) {
    // Closing data decodes its text. Closing map, layer, objectgroup or object ends property
    // collection, while closing a tile or tileset leaves parentElement_ as it was.
    if (name == "data")
        endData();
    else if (name == "map" || name == "layer" || name == "objectgroup" || name == "object")
        parentElement_ = Parent::None;
}

}  // namespace nimbrel2d
