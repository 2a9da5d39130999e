#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/foundation/FileLocations.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"

namespace nimbrel2d::test {

/// The Debian face the bundle's "Newland.ttf" is.
inline constexpr const char* kNewlandSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// Where something was drawn on a black surface: the smallest box of pixels that are not black (GL
/// coordinates, inclusive), or empty when nothing was.
struct LitBox {
    int left = 0, bottom = 0, right = -1, top = -1;
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
    float centreX() const { return (left + right) / 2.0f; }
};

inline LitBox litBox(const testsupport::Pixels& pixels) {
    LitBox box{pixels.width(), pixels.height(), -1, -1};
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const testsupport::RGBA p = pixels.atGL(x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) continue;
            box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x),
                   std::max(box.top, y)};
        }
    }
    return box;
}

/// A sprite test whose bundle is a temporary folder holding "Newland.ttf".
class LabelTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        previousBundle_ = platform::FileLocations::bundlePath();
        platform::FileLocations::setBundlePath(bundle_.path().string());
        std::filesystem::copy_file(kNewlandSource, bundle_.path() / "Newland.ttf");
    }
    void TearDown() override {
        SpriteTest::TearDown();
        platform::FileLocations::setBundlePath(previousBundle_);
    }

    testsupport::TempFolder bundle_;

private:
    std::string previousBundle_;
};

}  // namespace nimbrel2d::test
