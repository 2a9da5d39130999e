#pragma once

#include <map>
#include <string>

#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "platform/foundation/Value.h"

namespace nimbrel2d {

class CCSprite;

/// The shared store of sprite frames by name, filled from sprite-sheet property lists. A sheet is a
/// dictionary with "frames" (name -> frame dictionary) and optional "metadata" ("format" 0 to 3,
/// "textureFileName"); format 3 frames may name aliases, looked up like their frame's own name.
/// Every value in a sheet is in pixels.
class CCSpriteFrameCache : public platform::Object {
public:
    /// The singleton, created on first use. A second instance fails the assertion "Attempted to
    /// allocate a second instance of a singleton.".
    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    CCSpriteFrameCache();

    /// Reads the sheet (looked up in the bundle) and cuts its frames out of the texture it names, or
    /// of the image beside it with the extension "png". A sheet that cannot be read, or whose texture
    /// cannot be loaded, adds nothing (and loads no texture).
    void addSpriteFramesWithFile(const std::string& plist);
    /// The same with the texture from an image file of the caller's choice; the name must not be empty
    /// ("Invalid texture file name").
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, CCTexture2D* texture);
    /// Adds every frame of a sheet's dictionary, replacing frames of the same names. A format outside
    /// 0-3 fails an assertion before any frame is added; missing keys read as 0.
    void addSpriteFramesWithDictionary(const platform::Value& dictionary, CCTexture2D* texture);
    /// Stores one frame under a name, replacing any.
    void addSpriteFrame(CCSpriteFrame* frame, const std::string& name);

    /// The frame stored under the name or under the frame name the alias leads to; nullptr when none.
    CCSpriteFrame* spriteFrameByName(const std::string& name) const;
    /// An autoreleased sprite showing the frame that spriteFrameByName finds (a missing one fails
    /// the sprite's assertion).
    CCSprite* createSpriteWithFrameName(const std::string& name) const;

    /// Empties the frames and the aliases.
    void removeSpriteFrames();
    /// Drops every frame nothing but the cache holds.
    void removeUnusedSpriteFrames();
    /// By an alias: the frame it leads to and the alias itself (other aliases of the frame stay);
    /// otherwise the frame of that name. An empty name does nothing.
    void removeSpriteFrameByName(const std::string& name);
    /// Drops the frames that the sheet (looked up in the bundle) names; aliases and textures stay.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromDictionary(const platform::Value& dictionary);
    /// Drops every frame cut from this very texture.
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

    /// Logs one line per frame name.
    void showSpriteFrameCache() const;
    /// "<Class = XXXXXXXX | num of sprite frames =  n>".
    std::string description() const override;

protected:
    ~CCSpriteFrameCache() override;

private:
    std::map<std::string, platform::Ref<CCSpriteFrame>> spriteFrames_;
    std::map<std::string, std::string> spriteFramesAliases_;
};

}  // namespace nimbrel2d
