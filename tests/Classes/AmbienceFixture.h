#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/support/TempFolder.h"

namespace vantorals::test {

/// The director on a headless 480 x 320 view with the manual clock, running an empty scene, and a
/// bundle folder of the test's own. Pictures are 4 x 4 pixel frames of one white texture per sheet;
/// frame k of a sheet lies at its own place, so the frame a sprite shows tells its number even after
/// the caches have let go of it.
class AmbienceTest : public nimbrel2d::DirectorTest {
protected:
    static constexpr int kWinWidth = 480;
    static constexpr int kWinHeight = 320;

    void SetUp() override;
    void TearDown() override;

    /// Writes the sheet "<sheet>Animation.plist" with its picture, holding the frames "<sheet>k.png"
    /// for each number.
    void writeSheet(const std::string& sheet, const std::vector<int>& numbers);
    /// Puts the frames straight into the shared frame cache, numbered as in a sheet.
    void addFrames(const std::string& pattern, int last);
    /// The frames of the leaves, snowflakes and raindrops.
    void addWeatherFrames();
    /// The number of the frame the sprite shows (0 for none).
    static int shownNumber(const nimbrel2d::CCSprite* sprite);
    /// The frame numbers the sprite shows, one per director frame, for `count` frames.
    std::vector<int> record(const nimbrel2d::CCSprite* sprite, int count);

    nimbrel2d::CCScene* scene_ = nullptr;
    testsupport::TempFolder bundle_;

private:
    std::string previousBundle_;
};

/// A stretch of director frames showing one frame number.
struct Run {
    int number;
    int frames;
    bool operator==(const Run&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Run& run);

/// The stretches of a recording.
std::vector<Run> runsOf(const std::vector<int>& shown);
/// The stretches that frame numbers shown for `delay` seconds each make at 60 frames per second.
std::vector<Run> runsOf(const std::vector<int>& numbers, float delay);
/// The same numbers in the same order, each stretch within two director frames of its length (an
/// animation that follows another may start a frame late, and frame times are summed in floats);
/// the recording may end inside its last stretch.
testing::AssertionResult playsAs(const std::vector<Run>& actual, const std::vector<Run>& expected);

}  // namespace vantorals::test
