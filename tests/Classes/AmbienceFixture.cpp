/*
 * Builds the fixture for ambience tests: a director on a test view running an empty scene, with
 * the bundle path pointed at a temporary folder for the length of each test. Frames are 4 x 4
 * pixel cells laid out row by row on a 64 x 64 white picture, so the texture rectangle a sprite
 * shows can be turned back into its frame number. `writeSheet` writes that layout as a picture and
 * an XML plist, and `addFrames` puts it straight into the shared caches. `record` steps the
 * director one frame at a time and reads numbers through `shownNumber`. `runsOf` folds those
 * numbers into stretches, and `playsAs` compares the stretches with a tolerance.
 */
#include "tests/Classes/AmbienceFixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageFile.h"

namespace vantorals::test {

namespace {

constexpr int kSide = 64;  // the sheet picture's pixels
constexpr int kFrame = 4;  // a frame's pixels
// 16 frames per row, so numbers 1 to 256 fit on the picture.
constexpr int kPerRow = kSide / kFrame;

// Numbers start at 1 and go row by row. Frame 1 is at (0, 0), frame 16 at (60, 0), and frame 17
// wraps to (0, 4).
platform::CGRect frameRect(int number) {
    return platform::CGRectMake(float((number - 1) % kPerRow * kFrame),
                                float((number - 1) / kPerRow * kFrame), kFrame, kFrame);
}

platform::Image* whitePicture() {
    // The pixel data is static, so it outlives every picture made from it. Opaque white stays 0xFF
    // in every channel once premultiplied.
    static const std::vector<std::uint8_t> white(kSide * kSide * 4, 0xFF);
    return platform::Image::imageWithBitmap(white.data(), kSide, kSide,
                                            platform::BitmapLayout::PremultipliedRGBA);
}

std::string numbered(const std::string& pattern, int number) {
    char name[128];
    // The pattern is the format string. A pattern without `%d`, such as "Snowflake.png", comes
    // back as it is. A name longer than 127 characters is cut short.
    std::snprintf(name, sizeof name, pattern.c_str(), number);
    return name;
}

}  // namespace

void AmbienceTest::SetUp() {
    DirectorTest::SetUp();
    open(kWinWidth, kWinHeight);
    // The previous path is saved before it is replaced, so `TearDown` can put it back for the next
    // test.
    previousBundle_ = platform::FileLocations::bundlePath();
    platform::FileLocations::setBundlePath(bundle_.path().string());
    scene_ = nimbrel2d::CCScene::node();
    director()->runWithScene(scene_);
    // One frame is run, so each test starts after the scene has had a frame.
    runFrames(1);
}

void AmbienceTest::TearDown() {
    platform::FileLocations::setBundlePath(previousBundle_);
    DirectorTest::TearDown();
}

void AmbienceTest::writeSheet(const std::string& sheet, const std::vector<int>& numbers) {
    const std::string picture = sheet + "Animation.png";
    // A failing `ASSERT` here returns only from this helper. The fatal failure is still recorded
    // for the test.
    ASSERT_TRUE(platform::writePngFile(*whitePicture(), (bundle_.path() / picture).string()));
    platform::Value::Dictionary frames;
    for (int number : numbers) {
        const platform::CGRect rect = frameRect(number);
        // For example, sheet "Leaf" with number 3 gives "Leaf3.png", at x 8, y 0.
        frames.set(sheet + std::to_string(number) + ".png",
                   platform::Value::Dictionary{{"x", rect.origin.x},
                                               {"y", rect.origin.y},
                                               {"width", kFrame},
                                               {"height", kFrame},
                                               {"offsetX", 0},
                                               {"offsetY", 0},
                                               {"originalWidth", kFrame},
                                               {"originalHeight", kFrame}});
    }
    // The texture file name is given bare, the picture's name inside the same bundle folder.
    const platform::Value plist = platform::Value::Dictionary{
        {"frames", frames},
        {"metadata", platform::Value::Dictionary{{"format", 0}, {"textureFileName", picture}}}};
    ASSERT_TRUE(platform::PropertyList::writeFile(
        plist, (bundle_.path() / (sheet + "Animation.plist")).string(), platform::PropertyList::Format::Xml));
}

void AmbienceTest::addFrames(const std::string& pattern, int last) {
    // The texture is cached under the pattern as its key, and every frame of this call is cut from
    // it.
    auto* texture = nimbrel2d::CCTextureCache::sharedTextureCache()->addCGImage(whitePicture(), pattern);
    auto* cache = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    for (int number = 1; number <= last; ++number) {
        cache->addSpriteFrame(nimbrel2d::CCSpriteFrame::frameWithTexture(texture, frameRect(number)),
                              numbered(pattern, number));
    }
}

void AmbienceTest::addWeatherFrames() {
    // The snowflake and raindrop patterns have no `%d`, so each adds one frame, at (0, 0).
    addFrames("Leaf%d.png", 12);
    addFrames("Snowflake.png", 1);
    addFrames("Raindrop2.png", 1);
}

int AmbienceTest::shownNumber(const nimbrel2d::CCSprite* sprite) {
    if (!sprite) return 0;
    const platform::CGRect rect = sprite->textureRect();
    // Inverse of `frameRect`: an origin of (0, 4) gives 4 / 4 * 16 + 0 + 1 = 17. A null sprite
    // gives 0, which no frame number uses.
    return int(rect.origin.y) / kFrame * kPerRow + int(rect.origin.x) / kFrame + 1;
}

std::vector<int> AmbienceTest::record(const nimbrel2d::CCSprite* sprite, int count) {
    std::vector<int> shown;
    for (int i = 0; i < count; ++i) {
        // The frame is run before the sample is taken, so the first entry shows the state after
        // one frame.
        runFrames(1);
        shown.push_back(shownNumber(sprite));
    }
    return shown;
}

std::ostream& operator<<(std::ostream& out, const Run& run) {
    return out << run.number << " x" << run.frames;
}

// Folds equal neighbours: {3, 3, 5, 3} gives 3 x2, 5 x1, 3 x1.
std::vector<Run> runsOf(const std::vector<int>& shown) {
    std::vector<Run> runs;
    for (int number : shown) {
        if (!runs.empty() && runs.back().number == number) {
            ++runs.back().frames;
        } else {
            runs.push_back({number, 1});
        }
    }
    return runs;
}

std::vector<Run> runsOf(const std::vector<int>& numbers, float delay) {
    std::vector<Run> runs;
    for (const Run& run : runsOf(numbers))
        runs.push_back({run.number, int(std::lround(run.frames * delay * 60))});
    return runs;
}

testing::AssertionResult playsAs(const std::vector<Run>& actual, const std::vector<Run>& expected) {
    auto describe = [&] {
        std::ostringstream text;
        text << "\n  played:   ";
        for (const Run& run : actual) text << run << ", ";
        text << "\n  expected: ";
        for (const Run& run : expected) text << run << ", ";
        return text.str();
    };
    // A shorter recording is allowed, because it may stop early. Extra stretches are not allowed.
    if (actual.size() > expected.size()) return testing::AssertionFailure() << "more stretches" << describe();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const bool last = i + 1 == actual.size();
        if (actual[i].number != expected[i].number)
            return testing::AssertionFailure() << "stretch " << i << " differs" << describe();
        // Each stretch may run at most two frames over. Only the last may fall short by any
        // amount: expected 12 fails at 15, and passes at 9 only if it is the last stretch.
        const int excess = actual[i].frames - expected[i].frames;
        if (excess > 2 || (!last && excess < -2))
            return testing::AssertionFailure() << "stretch " << i << " has the wrong length" << describe();
    }
    return testing::AssertionSuccess();
}

}  // namespace vantorals::test
