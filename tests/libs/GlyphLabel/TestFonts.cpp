/*
 * Each synthetic font is written to its own numbered file in the temporary folder (font0.ttf,
 * font1.ttf, and so on) and then loaded by path. InkBuffer's scans walk the coverage buffer row by
 * row and report where any nonzero pixel fell.
 */
#include "tests/libs/GlyphLabel/TestFonts.h"

#include <algorithm>

namespace glyphlabel::testing {

platform::Ref<platform::Font> TestFonts::load(const SyntheticFont& font) {
    const std::string path = folder_.write("font" + std::to_string(written_++) + ".ttf", font.build());
    return platform::Font::fontWithPath(path);
}

platform::CGRect InkBuffer::inkBounds() const {
    // Left and top start at the far edge and right and bottom at zero, so the first inked pixel
    // sets all four. Right and bottom are exclusive, one past the last inked pixel.
    unsigned left = width, top = height, right = 0, bottom = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            if (at(x, y) == 0) continue;
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    }
    // Right is still 0 only when no pixel had ink.
    if (right == 0) return platform::CGRectZero;
    return platform::CGRectMake(float(left), float(top), float(right - left), float(bottom - top));
}

std::pair<unsigned, unsigned> InkBuffer::inkColumns(unsigned top, unsigned bottom) const {
    unsigned first = width, end = 0;
    for (unsigned y = top; y < bottom && y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            if (at(x, y) == 0) continue;
            first = std::min(first, x);
            end = std::max(end, x + 1);
        }
    }
    return {first, end};
}

}  // namespace glyphlabel::testing
