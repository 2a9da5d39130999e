/*
 * Tests GraphicsContext by drawing straight into a cairo image surface and reading raw pixels
 * back. ContextCanvas owns the surface and the cairo context through unique_ptrs that call their
 * destroy functions. Its members are declared surface, cairo, context, so each is built after what
 * it draws into and destroyed before it.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/ui/GraphicsContext.h"
#include "tests/support/GLFixture.h"

namespace platform::ui {
namespace {

using testsupport::RGBA;

constexpr Color kContextGreen{0, 1, 0, 1};
constexpr Color kContextRed{1, 0, 0, 1};
constexpr RGBA kGreenPixel{0, 255, 0, 255};
constexpr RGBA kRedPixel{255, 0, 0, 255};
// What an untouched pixel of the cleared ARGB32 surface reads as.
constexpr RGBA kNoPixel{0, 0, 0, 0};

/// A transparent 40 x 40 surface, one pixel a point, and a context drawing into it.
class ContextCanvas {
public:
    ContextCanvas()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40), cairo_surface_destroy),
          cairo_(cairo_create(surface_.get()), cairo_destroy),
          context_(cairo_.get()) {}

    GraphicsContext& context() { return context_; }

    /// The pixel whose top-left corner is (x, y), as RGBA.
    RGBA at(int x, int y) {
        // cairo requires a flush before the surface's data is read directly, so pending drawing
        // reaches memory first.
        cairo_surface_flush(surface_.get());
        // Rows are stride bytes apart, and the stride can exceed width * 4.
        const unsigned char* row =
            cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get());
        // ARGB32 stores each pixel as a native-endian 32-bit word with alpha in the top byte, so
        // shifting extracts the channels whatever the byte order; the values are premultiplied.
        const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb),
                std::uint8_t(argb >> 24)};
    }

private:
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cairo_;
    GraphicsContext context_;
};

TEST(GraphicsContextTest, ARoundedRectangleLeavesItsCornersOutAndFillsTheRest) {
    ContextCanvas canvas;
    canvas.context().setFillColor(kContextGreen);
    // The rectangle spans pixels 10..29 with radius 6. Edge midpoints are filled, the four extreme
    // corner pixels fall inside the rounded-off area, and pixels 9 and 30 are outside.
    canvas.context().fillRoundedRect(CGRectMake(10, 10, 20, 20), 6);
    EXPECT_EQ(kGreenPixel, canvas.at(20, 20)) << "the middle";
    for (const auto& [x, y] : {std::pair{10, 20}, {29, 20}, {20, 10}, {20, 29}})
        EXPECT_EQ(kGreenPixel, canvas.at(x, y)) << "an edge's middle at " << x << ", " << y;
    for (const auto& [x, y] : {std::pair{10, 10}, {29, 10}, {10, 29}, {29, 29}})
        EXPECT_EQ(kNoPixel, canvas.at(x, y)) << "the corner at " << x << ", " << y;
    EXPECT_EQ(kNoPixel, canvas.at(9, 20)) << "outside";
    EXPECT_EQ(kNoPixel, canvas.at(30, 20)) << "outside";
}

TEST(GraphicsContextTest, LineSegmentsJoinPointsInPairsInTheirOwnColourAndTheFillColourStays) {
    ContextCanvas canvas;
    canvas.context().setFillColor(kContextGreen);
    // One across, one down, and a lone last point that draws nothing.
    const CGPoint points[] = {{5, 5.5f}, {35, 5.5f}, {20.5f, 10}, {20.5f, 30}, {2, 38}};
    // Points are joined in pairs, (5,5.5)-(35,5.5) and (20.5,10)-(20.5,30), and the fifth point
    // has no partner. Coordinates at .5 centre a 1-point line on a single pixel row or column,
    // which is why rows 4 and 6 stay clear.
    canvas.context().strokeLineSegments(points, kContextRed, 1);
    EXPECT_EQ(kRedPixel, canvas.at(5, 5));
    EXPECT_EQ(kRedPixel, canvas.at(34, 5));
    EXPECT_EQ(kNoPixel, canvas.at(4, 5)) << "before its start";
    EXPECT_EQ(kNoPixel, canvas.at(20, 4)) << "one pixel wide";
    EXPECT_EQ(kNoPixel, canvas.at(20, 6)) << "one pixel wide";
    EXPECT_EQ(kRedPixel, canvas.at(20, 10));
    EXPECT_EQ(kRedPixel, canvas.at(20, 29));
    EXPECT_EQ(kNoPixel, canvas.at(27, 7)) << "the first segment's end does not join the second's start";
    EXPECT_EQ(kNoPixel, canvas.at(20, 31));
    EXPECT_EQ(kNoPixel, canvas.at(2, 37)) << "the lone point";

    // Filling after the stroke must still use green, showing the stroke's colour did not replace
    // the fill colour.
    canvas.context().fillRect(CGRectMake(0, 36, 4, 4));
    EXPECT_EQ(kGreenPixel, canvas.at(1, 37));
}

}  // namespace
}  // namespace platform::ui
