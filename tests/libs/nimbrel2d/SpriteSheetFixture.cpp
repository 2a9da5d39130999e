/*
 * Builds the sprite-sheet test data and the sprite fixture. sheetPixel paints the 32 x 32 picture
 * one pixel at a time, sheetFrames lists the three frames cut from it, and sheetDictionary turns a
 * list of frames into a property-list sheet in a chosen format. writeSheet writes the picture and
 * the plist into the test's temporary folder, and loadSheet feeds the format 3 sheet to the shared
 * frame cache. SetUp opens a fresh autorelease pool once the draw state is ready; TearDown drains
 * it before purging the animation, frame and texture caches and before the draw state goes.
 */
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"

#include "libs/nimbrel2d/CCAnimationCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/PropertyList.h"

namespace nimbrel2d::test {

using platform::Value;
using testing_support::Colour;
using testing_support::quadrant;

// For the turned area, pixel (8, 0) gives picture point (0, 3), the bottom-left, and pixel (11, 7)
// gives (7, 0), the top-right.
Colour sheetPixel(unsigned x, unsigned y) {
    if (y < 4 && x < 8) return quadrant(x, y, 8, 4);
    // Stored turned: the area's top row is the picture's left column, read from the bottom up.
    if (x >= 8 && x < 12 && y < 8) return quadrant(y, 3 - (x - 8), 8, 4);
    // The trimmed frame's 4 x 4 area holds a whole quadrant picture of its own size.
    if (x >= 16 && x < 20 && y < 4) return quadrant(x - 16, y, 4, 4);
    return {0, 0, 0, 0};
}

// Only "upright" has aliases; "trimmed" is offset by (2, -1) inside a 16 x 16 original.
std::vector<SheetFrame> sheetFrames() {
    return {{"upright", {{0, 0}, {8, 4}}, false, {0, 0}, {8, 4}, {"hero", "lead"}},
            {"turned", {{8, 0}, {8, 4}}, true, {0, 0}, {8, 4}, {}},
            {"trimmed", {{16, 0}, {4, 4}}, false, {2, -1}, {16, 16}, {}}};
}

Value sheetDictionary(int format, const std::vector<SheetFrame>& frames, const std::string& textureFileName) {
    using platform::NSStringFromCGPoint;
    using platform::NSStringFromCGRect;
    using platform::NSStringFromCGSize;
    Value::Dictionary entries;
    for (const SheetFrame& f : frames) {
        Value::Dictionary entry;
        // Format 0 stores plain numbers under separate keys, so it has no place for rotation or
        // aliases.
        if (format == 0) {
            entry = {{"x", f.rect.origin.x},
                     {"y", f.rect.origin.y},
                     {"width", f.rect.size.width},
                     {"height", f.rect.size.height},
                     {"offsetX", f.offset.x},
                     {"offsetY", f.offset.y},
                     // Negative sizes are read as their absolute value.
                     {"originalWidth", -static_cast<int>(f.original.width)},
                     {"originalHeight", static_cast<int>(f.original.height)}};
        } else if (format < 3) {
            entry = {{"frame", NSStringFromCGRect(f.rect)},
                     {"offset", NSStringFromCGPoint(f.offset)},
                     {"sourceSize", NSStringFromCGSize(f.original)}};
            // Format 1 has no "rotated" key; only format 2 writes it.
            if (format == 2) entry.set("rotated", f.rotated);
        } else {
            Value::Array aliases(f.aliases.begin(), f.aliases.end());
            // The stored area's own size is not read: the frame takes "spriteSize".
            const CGRect stored{f.rect.origin, {f.rect.size.height, f.rect.size.width}};
            entry = {{"spriteSize", NSStringFromCGSize(f.rect.size)},
                     {"spriteOffset", NSStringFromCGPoint(f.offset)},
                     {"spriteSourceSize", NSStringFromCGSize(f.original)},
                     {"textureRect", NSStringFromCGRect(stored)},
                     {"textureRotated", f.rotated},
                     {"aliases", aliases}};
        }
        entries.set(f.name, entry);
    }
    Value::Dictionary sheet{{"frames", entries}};
    // With no file name, even the format number is left out.
    if (!textureFileName.empty())
        sheet.set("metadata", Value::Dictionary{{"format", format}, {"textureFileName", textureFileName}});
    return sheet;
}

void SpriteTest::SetUp() {
    DrawStateTest::SetUp();
    pool_.emplace();
}

void SpriteTest::TearDown() {
    pool_.reset();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    DrawStateTest::TearDown();
}

std::string SpriteTest::writeSheet(const std::string& name, int format, bool withMetadata) {
    // The picture is rewritten on every call, so each sheet name has a matching picture next to
    // it.
    folder_.write(name + ".png", testing_support::pngFile(kSheetSide, kSheetSide, sheetPixel, true));
    std::vector<SheetFrame> frames = sheetFrames();
    if (format < 2) frames.erase(frames.begin() + 1);  // no rotation before format 2
    const Value sheet = sheetDictionary(format, frames, withMetadata ? name + ".png" : "");
    const std::string path = (folder_.path() / (name + ".plist")).string();
    // EXPECT rather than ASSERT: a failed write is reported, but the path is still returned to the
    // caller.
    EXPECT_TRUE(platform::PropertyList::writeFile(sheet, path, platform::PropertyList::Format::Xml));
    return path;
}

// Written as "sheet.plist" with metadata naming "sheet.png" beside it.
void SpriteTest::loadSheet() { frames()->addSpriteFramesWithFile(writeSheet("sheet", 3)); }

// Reads back the whole surface, so anything already on it shows up along with the node.
testsupport::Pixels SpriteTest::drawn(CCNode* node) {
    node->visit();
    return readPixels();
}

}  // namespace nimbrel2d::test
