/*
 * Holds named sprite frames read from property-list sprite sheets, in one shared instance created
 * on first use. Loading reads a sheet, gets its texture through the shared texture cache, and
 * turns each entry of the sheet's frames dictionary into a CCSpriteFrame. How an entry is laid out
 * depends on the metadata format. Format-3 entries may list aliases, which go into a second map
 * from alias to frame name; lookup and removal by name consult it. Frames can be dropped by name,
 * by sheet, by texture, or when nothing else retains them.
 */
#include "libs/nimbrel2d/CCSpriteFrameCache.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/CCFileUtils.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace nimbrel2d {

using platform::Value;

namespace {

// Created by the first call to sharedSpriteFrameCache and cleared by purgeSharedSpriteFrameCache.
CCSpriteFrameCache* sharedSpriteFrameCache_ = nullptr;

/// The sheet's dictionary, or nullopt when the file cannot be read as one.
std::optional<Value> readSheet(const std::string& plist) {
    std::optional<Value> sheet =
        platform::PropertyList::readFile(CCFileUtils::fullPathFromRelativePath(plist));
    // A sheet whose top level is not a dictionary is treated like an unreadable file.
    if (!sheet || !sheet->isDictionary()) return std::nullopt;
    return sheet;
}

/// The texture a sheet names, beside the sheet as it was given; else the sheet's own name as a PNG.
std::string texturePathOf(const Value& sheet, const std::string& plist) {
    const std::string named = sheet["metadata"]["textureFileName"].stringValue();
    // Example: a sheet "ui/hero.plist" that names "hero.pvr" loads "ui/hero.pvr"; if it names
    // nothing, "ui/hero.png" is loaded.
    if (!named.empty()) return (std::filesystem::path(plist).parent_path() / named).string();
    return std::filesystem::path(plist).replace_extension("png").string();
}

CGSize absoluteSize(int width, int height) {
    // Negative values become positive: (-32, 16) gives (32, 16).
    return {std::fabs(static_cast<float>(width)), std::fabs(static_cast<float>(height))};
}

}  // namespace

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache() {
    // The pointer is still null while the constructor runs, so its assert passes for this first
    // instance.
    if (!sharedSpriteFrameCache_) sharedSpriteFrameCache_ = new CCSpriteFrameCache;
    return sharedSpriteFrameCache_;
}

// This releases the instance and nulls the pointer, so the next call builds a new, empty cache.
void CCSpriteFrameCache::purgeSharedSpriteFrameCache() { platform::releaseAndClear(sharedSpriteFrameCache_); }

CCSpriteFrameCache::CCSpriteFrameCache() {
    PF_ASSERT(sharedSpriteFrameCache_ == nullptr, "Attempted to allocate a second instance of a singleton.");
}

CCSpriteFrameCache::~CCSpriteFrameCache() = default;

// ---- loading ----

void CCSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::optional<Value> sheet = readSheet(plist);
    // A sheet or texture that cannot be read adds nothing and reports nothing.
    if (!sheet) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePathOf(*sheet, plist));
    if (texture) addSpriteFramesWithDictionary(*sheet, texture);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                                 const std::string& textureFileName) {
    // The texture path is used as given, not relative to the sheet.
    PF_ASSERT(!textureFileName.empty(), "Invalid texture file name");
    if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureFileName))
        addSpriteFramesWithFile(plist, texture);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, CCTexture2D* texture) {
    if (const std::optional<Value> sheet = readSheet(plist)) addSpriteFramesWithDictionary(*sheet, texture);
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(const Value& dictionary, CCTexture2D* texture) {
    const Value& metadata = dictionary["metadata"];
    // Any format other than 0, 1 and 2 falls into the format-3 branch of the switch below.
    const int format = metadata["format"].intValue();
    PF_ASSERT(format >= 0 && format <= 3,
              "nimbrel2d: WARNING: format is not supported for CCSpriteFrameCache "
              "addSpriteFramesWithDictionary:texture:");
    const Value& frames = dictionary["frames"];
    if (!frames.isDictionary()) return;

    using platform::CGPointFromString;
    using platform::CGRectFromString;
    using platform::CGSizeFromString;
    // Each key in the sheet becomes the frame's cache name; the assignment at the end of the loop
    // replaces any frame already stored under that name.
    for (const auto& [name, f] : frames.asDictionary()) {
        platform::Ref<CCSpriteFrame> frame = platform::makeRef<CCSpriteFrame>();
        switch (format) {
            case 0:
                // Format 0 gives plain numbers and its frames are never rotated.
                frame->initWithTexture(
                    texture,
                    {{f["x"].floatValue(), f["y"].floatValue()},
                     {f["width"].floatValue(), f["height"].floatValue()}},
                    false, {f["offsetX"].floatValue(), f["offsetY"].floatValue()},
                    absoluteSize(f["originalWidth"].intValue(), f["originalHeight"].intValue()));
                break;
            case 1:
            case 2:
                // Formats 1 and 2 give geometry as strings; only format 2 reads the rotation flag,
                // so format-1 frames are always upright.
                frame->initWithTexture(texture, CGRectFromString(f["frame"].stringValue()),
                                       format == 2 && f["rotated"].boolValue(),
                                       CGPointFromString(f["offset"].stringValue()),
                                       CGSizeFromString(f["sourceSize"].stringValue()));
                break;
            default: {
                // Format 3 takes the origin from textureRect but the size from spriteSize.
                const CGRect textureRect = CGRectFromString(f["textureRect"].stringValue());
                if (f["aliases"].isArray()) {
                    // Each alias maps to this frame's name; an alias listed by several frames
                    // points at the last one read.
                    for (const Value& alias : f["aliases"].asArray())
                        spriteFramesAliases_[alias.stringValue()] = name;
                }
                frame->initWithTexture(
                    texture, {textureRect.origin, CGSizeFromString(f["spriteSize"].stringValue())},
                    f["textureRotated"].boolValue(), CGPointFromString(f["spriteOffset"].stringValue()),
                    CGSizeFromString(f["spriteSourceSize"].stringValue()));
            }
        }
        spriteFrames_[name] = frame;
    }
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* frame, const std::string& name) {
    // This replaces any frame of that name and leaves the aliases alone.
    spriteFrames_[name] = frame;
}

// ---- lookup ----

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const std::string& name) const {
    // A frame name wins over an alias with the same text; an alias whose frame has been removed
    // gives nullptr.
    if (auto found = spriteFrames_.find(name); found != spriteFrames_.end()) return found->second;
    if (auto alias = spriteFramesAliases_.find(name); alias != spriteFramesAliases_.end()) {
        if (auto found = spriteFrames_.find(alias->second); found != spriteFrames_.end())
            return found->second;
    }
    return nullptr;
}

CCSprite* CCSpriteFrameCache::createSpriteWithFrameName(const std::string& name) const {
    // A name found in neither map passes nullptr on to the sprite factory.
    return CCSprite::spriteWithSpriteFrame(spriteFrameByName(name));
}

// ---- removal ----

void CCSpriteFrameCache::removeSpriteFrames() {
    spriteFrames_.clear();
    // The aliases are cleared too, so none can outlive the frames.
    spriteFramesAliases_.clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames() {
    // This drops frames whose retain count is exactly one, meaning nothing besides the cache's own
    // reference holds them.
    std::erase_if(spriteFrames_, [](const auto& entry) { return entry.second->retainCount() == 1; });
}

void CCSpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // An empty name is ignored.
    if (name.empty()) return;
    // An alias removes both the frame it names and that alias; other aliases of the same frame
    // stay and then find nothing.
    if (auto alias = spriteFramesAliases_.find(name); alias != spriteFramesAliases_.end()) {
        spriteFrames_.erase(alias->second);
        spriteFramesAliases_.erase(alias);
    } else {
        spriteFrames_.erase(name);
    }
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    if (const std::optional<Value> sheet = readSheet(plist)) removeSpriteFramesFromDictionary(*sheet);
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(const Value& dictionary) {
    const Value& frames = dictionary["frames"];
    if (!frames.isDictionary()) return;
    // Only frame names are removed; the sheet's aliases stay in the alias map.
    for (const auto& entry : frames.asDictionary()) spriteFrames_.erase(entry.first);
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture) {
    // Frames are matched by texture pointer, not by file name.
    std::erase_if(spriteFrames_, [texture](const auto& entry) { return entry.second->texture() == texture; });
}

// ---- logging ----

void CCSpriteFrameCache::showSpriteFrameCache() const {
    for (const auto& entry : spriteFrames_)
        platform::logDebug("===================>showSpriteFrameCache    %s", entry.first.c_str());
}

std::string CCSpriteFrameCache::description() const {
    // The count is cast to int for %i, and the address is cut to 32 bits.
    return platform::format("<%s = %08X | num of sprite frames =  %i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)),
                            static_cast<int>(spriteFrames_.size()));
}

}  // namespace nimbrel2d
