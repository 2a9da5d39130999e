// Any bytes read as a sprite sheet: the frames it names are added (or an unknown format is refused
// before any is), each can be shown by a sprite, and removing the sheet removes every one of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool throwing = [] {
        platform::setAssertionHandler(platform::throwAssertionFailure);
        return true;
    }();
    (void)throwing;
    const std::optional<platform::Value> sheet =
        platform::PropertyList::fromData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!sheet) return 0;

    platform::AutoreleasePool pool;
    nimbrel2d::CCSpriteFrameCache* cache = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    try {
        cache->addSpriteFramesWithDictionary(*sheet, nullptr);
    } catch (const platform::AssertionFailure&) {
        // An unknown format: nothing may have been added.
        const platform::Value& frames = (*sheet)["frames"];
        if (frames.isDictionary())
            for (const auto& entry : frames.asDictionary())
                if (cache->spriteFrameByName(entry.first)) std::abort();
        return 0;
    }
    const platform::Value& frames = (*sheet)["frames"];
    if (frames.isDictionary()) {
        nimbrel2d::CCSprite* sprite = nimbrel2d::CCSprite::node();
        for (const auto& entry : frames.asDictionary()) {
            nimbrel2d::CCSpriteFrame* frame = cache->spriteFrameByName(entry.first);
            if (!frame) std::abort();
            sprite->setDisplayFrame(frame);
            sprite->setFlipX(!sprite->flipX());
        }
    }
    cache->removeSpriteFramesFromDictionary(*sheet);
    if (frames.isDictionary())
        for (const auto& entry : frames.asDictionary())
            if (cache->spriteFrameByName(entry.first)) std::abort();
    nimbrel2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    return 0;
}
