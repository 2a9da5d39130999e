#pragma once

#include <optional>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Value.h"
#include "tests/libs/nimbrel2d/DrawStateFixture.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d::test {

/// One frame of a sheet as the files describe it (pixels).
struct SheetFrame {
    std::string name;
    CGRect rect;
    bool rotated = false;
    CGPoint offset;
    CGSize original;
    std::vector<std::string> aliases;
};

/// The sheet picture, 32 x 32 pixels, and the frames cut from it. Every frame shows the four-colour
/// quadrant picture (red top-left, green top-right, blue bottom-left, yellow bottom-right):
/// "upright" 8 x 4 at (0, 0); "turned" 8 x 4 stored turned by 90 degrees in a 4 x 8 area at (8, 0);
/// "trimmed" 4 x 4 at (16, 0), cut from a 16 x 16 picture whose centre lies (2, -1) from its own.
/// The rest is transparent.
inline constexpr unsigned kSheetSide = 32;
testing_support::Colour sheetPixel(unsigned x, unsigned y);
std::vector<SheetFrame> sheetFrames();

/// The "frames" and "metadata" of a sheet in one of the four formats (format 0 cannot store
/// rotation or aliases: its frames are all upright). `textureFileName` empty: no metadata at all.
platform::Value sheetDictionary(int format, const std::vector<SheetFrame>& frames,
                                const std::string& textureFileName);

/// A surface in the draw state, a temporary folder, a pool of its own, and the shared caches
/// purged after.
class SpriteTest : public DrawStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes the sheet picture as "<name>.png" and the sheet as "<name>.plist" in `format`,
    /// naming the picture in its metadata unless `withMetadata` is false; returns the sheet's path.
    std::string writeSheet(const std::string& name, int format, bool withMetadata = true);
    CCSpriteFrameCache* frames() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }
    /// The frames of the standard sheet (format 3), loaded into the shared cache.
    void loadSheet();
    /// Visits the node and reads the surface back.
    testsupport::Pixels drawn(CCNode* node);

    testsupport::TempFolder folder_;
    /// Drained before the caches are purged and the GL context goes.
    std::optional<platform::AutoreleasePool> pool_;
};

}  // namespace nimbrel2d::test
