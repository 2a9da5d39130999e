/*
 * Turns `image` elements into sprites on the level. The frame named by "fileName" is looked up in
 * the shared sprite frame cache. For type "Anim", that frame's sheet is loaded into the cache
 * first. The sprite is placed, turned and scaled, then added at a depth chosen from its file name
 * and type. If the file name contains a marker from kFrameLoops, the sprite also gets an endlessly
 * repeating frame animation. It keeps its still image when any frame of that animation is missing.
 */
#include <string>
#include <string_view>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelBuild.h"
#include "Classes/Vantorals/General/LevelFileElement.h"
#include "Classes/Vantorals/General/LevelsParserReaders.h"
#include "libs/nimbrel2d/CCAction.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Builds names like "Torch" and 3 into "Torch3.png". With an empty prefix it gives the ending
// "1.png".
std::string numberedFrameName(const std::string& prefix, int number) {
    return prefix + std::to_string(number) + ".png";
}

/// An animation's first frame names its sheet and the prefix of its frames: Torch1.png, Torch.
std::string stemOf(const std::string& fileName) {
    // The ending is "1.png". So "Torch1.png" gives "Torch", while "Branch.png" does not end that
    // way and is returned whole.
    const std::string firstFrameEnding = numberedFrameName("", 1);
    return fileName.ends_with(firstFrameEnding)
               ? fileName.substr(0, fileName.size() - firstFrameEnding.size())
               : fileName;
}

// The file name test comes before the type tests. CatapultBase gets 19, one layer under the 20
// that plain images and mechanisms such as catapults use. Cannon bases draw at 75 and amphoras at
// 100.
int imageZ(const std::string& fileName, const std::string& type) {
    if (contains(fileName, "CatapultBase")) return 19;
    if (type == "CannonBase") return 75;
    if (type == "Amphora") return 100;
    return 20;
}

/// An image that animates by itself, recognised by its file name. An empty name or prefix means
/// the file's stem.
struct FrameLoop {
    std::string_view marker;
    std::string_view name;
    std::string_view prefix;
    int frames;
    bool backAndForth;
    float delay;
};

// Each image matches at most one loop: runFrameLoop takes the first row whose marker appears in
// the file name.
constexpr FrameLoop kFrameLoops[] = {
    {"Branch", "", "", 20, true, 0.1f},
    {"SunAnim", "Sun", "SunAnim", 29, true, 0.08f},
    {"Torch1", "Torch", "Torch", 19, false, 0.1f},
    {"Fontain1", "Fontain", "Fontain", 4, false, 0.1f},
};

/// The loop's frames from the frame cache, or nothing when one is missing.
nimbrel2d::CCAnimation::FrameList loopFrames(const std::string& prefix, const FrameLoop& loop) {
    // Frames are looked up by name in the shared cache. They must already be there, for example
    // loaded by readImageElement for "Anim" images.
    auto* cache = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    std::vector<int> order;
    for (int i = 1; i <= loop.frames; ++i) order.push_back(i);
    if (loop.backAndForth) order.insert(order.end(), order.rbegin(), order.rend());
    nimbrel2d::CCAnimation::FrameList frames;
    for (int number : order) {
        const std::string name = numberedFrameName(prefix, number);
        nimbrel2d::CCSpriteFrame* frame = cache->spriteFrameByName(name);
        // A single missing frame gives up the whole loop rather than playing a loop with gaps.
        if (!frame) {
            platform::logMessage("No frame \"%s\": the image does not animate", name.c_str());
            return {};
        }
        frames.emplace_back(frame);
    }
    return frames;
}

void runFrameLoop(nimbrel2d::CCSprite* sprite, const std::string& fileName) {
    for (const FrameLoop& loop : kFrameLoops) {
        if (!contains(fileName, loop.marker)) continue;
        // For "Torch1.png" the stem is "Torch", so the frames run from "Torch1.png" to
        // "Torch19.png" and the animation is named "Torch".
        const std::string stem = stemOf(fileName);
        const std::string prefix = loop.prefix.empty() ? stem : std::string(loop.prefix);
        nimbrel2d::CCAnimation::FrameList frames = loopFrames(prefix, loop);
        // The sprite is already on the level, so it simply stays still. Later rows are not tried.
        if (frames.empty()) return;
        auto* animation = nimbrel2d::CCAnimation::animationWithName(
            loop.name.empty() ? stem : std::string(loop.name), loop.delay, frames);
        sprite->runAction(nimbrel2d::CCRepeatForever::actionWithAction(
            nimbrel2d::CCAnimate::actionWithAnimation(animation)));
        return;
    }
}

}  // namespace

void readImageElement(const LevelFileElement& element, LevelBuild& build) {
    const std::string fileName = element.string("fileName");
    const std::string type = element.string("type");
    // The sheet must be in the cache before the lookup below, or an animated image's first frame
    // would not be found and the image would be skipped.
    if (type == "Anim") GameMechanics::loadAnimSpriteSheetInCache(stemOf(fileName));
    auto* cache = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    // An empty name or a frame absent from the cache skips the element with a log line. Nothing is
    // added.
    if (fileName.empty() || !cache->spriteFrameByName(fileName)) {
        platform::logMessage("No frame \"%s\": the image is skipped", fileName.c_str());
        return;
    }
    nimbrel2d::CCSprite* sprite = cache->createSpriteWithFrameName(fileName);
    sprite->setPosition({element.number("x"), element.number("y")});
    sprite->setRotation(element.number("rotation"));
    // Scales are always given: an image without them is authored to stay invisible.
    sprite->setScaleX(element.number("scaleX"));
    sprite->setScaleY(element.number("scaleY"));
    build.level().addChild(sprite, imageZ(fileName, type));
    // This runs after the sprite is on the level, so a failed loop still leaves the image shown.
    runFrameLoop(sprite, fileName);
}

}  // namespace vantorals
