/*
 * Tests BitmapContext::fillRect: which pixels a fractional rectangle covers, how a
 * half-transparent colour blends in each layout, that restoreGState undoes both the colour and the
 * translation, and that rectangles beyond the buffer are cut.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/BitmapContext.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// A 4 x 2 buffer after filling the rectangle (0.4, 0.6) to (2.5, 2.0), moved one pixel right, in
/// half-transparent red: the pixels whose centres lie inside are x 1 to 2 of row 1. Restoring the
/// state brings back black.
Bytes fillOnce(BitmapLayout layout) {
    Bytes buffer(4 * 2 * bytesPerPixel(layout), 0);
    BitmapContext context(buffer.data(), 4, 2, layout);
    context.clear();
    context.saveGState();
    context.setFillColor({1, 0, 0, 0.5f});
    context.translate(1, 0);
    // Translated, x runs 1.4 to 3.5 and holds the centres 1.5 and 2.5 (x 1 and 2; 3.5 itself is
    // out); y runs 0.6 to 2.0 and holds only the centre 1.5 (row 1).
    context.fillRect(CGRectMake(0.4f, 0.6f, 2.1f, 1.4f));
    context.restoreGState();
    // After restore the fill colour is the default black again.
    EXPECT_EQ(Color::black(), context.fillColor());
    return buffer;
}

TEST(BitmapContextFill, FillsPixelCentresInsideTheRectangleSourceOver) {
    // Alpha 0.5 becomes 128. Premultiplied red goes over the cleared transparent pixel as 128, 0,
    // 0, 128; RGBX clears to opaque black, so red at half over black is 128 with alpha 255; A8
    // keeps only the 128.
    const Bytes none4{0, 0, 0, 0}, red{128, 0, 0, 128}, redOverBlack{128, 0, 0, 255}, black{0, 0, 0, 255};
    struct Case {
        BitmapLayout layout;
        Bytes outside, inside;
    } cases[] = {
        {BitmapLayout::PremultipliedRGBA, none4, red},
        {BitmapLayout::RGBX, black, redOverBlack},
        {BitmapLayout::A8, {0}, {128}},
    };
    for (const Case& c : cases) {
        Bytes expected;
        for (unsigned y = 0; y < 2; ++y) {
            for (unsigned x = 0; x < 4; ++x) {
                const Bytes& pixel = (y == 1 && (x == 1 || x == 2)) ? c.inside : c.outside;
                expected.insert(expected.end(), pixel.begin(), pixel.end());
            }
        }
        EXPECT_EQ(expected, fillOnce(c.layout)) << int(c.layout);
    }
}

TEST(BitmapContextFill, RectanglesPastTheEdgesAreCut) {
    Bytes buffer(3 * 2, 0);
    BitmapContext context(buffer.data(), 3, 2, BitmapLayout::A8);
    // Without clear and with the default black fill: x -5 to 95 is cut to 0 to 3 and y 1 to 101 to
    // row 1, so bytes 3 to 5 become 255. The second rectangle lies wholly right of the buffer and
    // changes nothing.
    context.fillRect(CGRectMake(-5, 1, 100, 100));
    context.fillRect(CGRectMake(10, -10, 5, 5));
    EXPECT_EQ((Bytes{0, 0, 0, 255, 255, 255}), buffer);
}

}  // namespace
}  // namespace platform
