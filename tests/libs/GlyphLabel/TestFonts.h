#pragma once

#include <string>
#include <vector>

#include "libs/GlyphLabel/ZAttributeRun.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Font.h"
#include "tests/libs/GlyphLabel/SyntheticFont.h"
#include "tests/support/TempFolder.h"

namespace glyphlabel::testing {

/// The Debian font the tests use as a real font (and the platform's system font).
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// Writes synthetic fonts into a temporary folder and loads them.
class TestFonts {
public:
    platform::Ref<platform::Font> load(const SyntheticFont& font);
    const testsupport::TempFolder& folder() const { return folder_; }

private:
    testsupport::TempFolder folder_;
    int written_ = 0;
};

/// An 8-bit coverage buffer the text is drawn into, and what the tests read back from it.
struct InkBuffer {
    unsigned width, height;
    std::vector<std::uint8_t> pixels;

    InkBuffer(unsigned width, unsigned height)
        : width(width), height(height), pixels(std::size_t{width} * height) {}
    std::uint8_t at(unsigned x, unsigned y) const { return pixels[std::size_t{y} * width + x]; }
    /// The smallest rectangle holding every pixel with ink (empty when there is none).
    platform::CGRect inkBounds() const;
    /// Ink columns of the rows from `top` (inclusive) to `bottom` (exclusive): first and one past the last.
    std::pair<unsigned, unsigned> inkColumns(unsigned top, unsigned bottom) const;
};

}  // namespace glyphlabel::testing
