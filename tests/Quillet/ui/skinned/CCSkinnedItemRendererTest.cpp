/*
 * Checks the skinned item renderer's static helpers without a fixture. Stretch strings in
 * rectangle notation are turned into fractions of a source rectangle, including malformed strings
 * and sources without area. Drawing goes into an 8 by 8 ARGB cairo surface wrapped in a platform
 * graphics context, and a plain image draw is compared with a stretch image draw by counting what
 * each paints.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Quillet/ui/skinned/CCSkinnedItemRenderer.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/ui/GraphicsContext.h"
#include "tests/support/SolidPng.h"

namespace skinnedtest {
namespace {

using platform::CGRect;
using platform::CGRectMake;
using quillet::CCSkinnedItemRenderer;

// Each expected value is the string's number divided by the source size; the source origin (5, 7)
// plays no part. For "{{20, 10}, {100, 25}}" against 200 by 50, x is 20/200 = 0.1, y is 10/50 =
// 0.2, width 100/200 = 0.5 and height 25/50 = 0.5. The exponent case works the same way: 25/200 =
// 0.125 and 50/200 = 0.25.
TEST(CCSkinnedItemRendererStretch, StretchStringsBecomeFractionsOfTheSource) {
    const CGRect source = CGRectMake(5, 7, 200, 50);
    const struct {
        const char* text;
        CGRect expected;
    } cases[] = {
        {"{{20, 10}, {100, 25}}", CGRectMake(0.1f, 0.2f, 0.5f, 0.5f)},
        {"{{0,0},{200,50}}", CGRectMake(0, 0, 1, 1)},
        {"{{-20, 5}, {400, 100}}", CGRectMake(-0.1f, 0.1f, 2, 2)},
        {"{{2.5e1, 1e1}, {5e1, 2.5e1}}", CGRectMake(0.125f, 0.2f, 0.25f, 0.5f)},
        // Malformed strings are read leniently: numbers in order, missing ones 0.
        {"20 10 100 25", CGRectMake(0.1f, 0.2f, 0.5f, 0.5f)},
        {"{{20, 10}}", CGRectMake(0.1f, 0.2f, 0, 0)},
        {"{{20, 10}, {100", CGRectMake(0.1f, 0.2f, 0.5f, 0)},
        {"", CGRectMake(0, 0, 0, 0)},
        {"stretch", CGRectMake(0, 0, 0, 0)},
        {"{{a, b}, {c, d}}", CGRectMake(0, 0, 0, 0)},
    };
    // The case's string goes into every failure message, so a failing case names itself.
    for (const auto& c : cases) {
        const CGRect got = CCSkinnedItemRenderer::stretchRectFromStretchString(c.text, source);
        EXPECT_FLOAT_EQ(got.origin.x, c.expected.origin.x) << c.text;
        EXPECT_FLOAT_EQ(got.origin.y, c.expected.origin.y) << c.text;
        EXPECT_FLOAT_EQ(got.size.width, c.expected.size.width) << c.text;
        EXPECT_FLOAT_EQ(got.size.height, c.expected.size.height) << c.text;
    }
}

// A zero width or height would divide by zero, so each of the three sources must yield exactly the
// zero rectangle.
TEST(CCSkinnedItemRendererStretch, ASourceWithoutAreaGivesTheZeroRectangle) {
    for (const CGRect source : {CGRectMake(0, 0, 0, 50), CGRectMake(0, 0, 200, 0), platform::CGRectZero}) {
        const CGRect got =
            CCSkinnedItemRenderer::stretchRectFromStretchString("{{20, 10}, {100, 25}}", source);
        EXPECT_EQ(got, platform::CGRectZero) << "not infinities or NaN";
    }
}

TEST(CCSkinnedItemRendererStretch, StretchImagesDrawNothingWhereImagesDraw) {
    platform::AutoreleasePool pool;
    const std::string png = testsupport::solidPng(4, 4, 255, 0, 0);
    platform::ui::Image* image =
        platform::ui::Image::imageWithData({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
    ASSERT_TRUE(image);
    const platform::Value item =
        platform::Value::Dictionary{{"x", 0}, {"y", 0}, {"w", 8}, {"h", 8}, {"stretch", "{{1, 1}, {2, 2}}"}};
    // Counts nonzero bytes rather than pixels over stride times 8 rows, so a fully transparent
    // surface gives 0.
    auto paintedPixels = [&](auto draw) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_t* cairo = cairo_create(surface);
        {
            // The context and its scope live in an inner block, so they end before the surface is
            // flushed and read.
            platform::ui::GraphicsContext context(cairo);
            platform::ui::GraphicsContext::Scope scope(&context);
            draw();
        }
        // Cairo requires a flush before the raw data of an image surface is read directly.
        cairo_surface_flush(surface);
        int painted = 0;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int i = 0; i < cairo_image_surface_get_stride(surface) * 8; ++i) painted += data[i] != 0;
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        return painted;
    };
    // The plain image draw must paint something, so the zero below comes from the stretch path and
    // not from the image, the item or the context.
    EXPECT_GT(
        paintedPixels([&] { CCSkinnedItemRenderer::renderImageItem(item, *image, CGRectMake(0, 0, 8, 8)); }),
        0);
    EXPECT_EQ(paintedPixels([&] {
                  CCSkinnedItemRenderer::renderStretchImageItem(item, *image, CGRectMake(0, 0, 8, 8),
                                                                "{{1, 1}, {2, 2}}");
              }),
              0);
}

}  // namespace
}  // namespace skinnedtest
