/*
 * Reads the GL framebuffer into pixels, saves them as a PNG beside the bundle folder, and checks
 * those pixels against the node tree. Each label's on-screen box is scanned, and each of its
 * pixels is sorted as the label's ink, the panels' parchment, near-white or anything else. The two
 * checks take the Pixels that readScreenshot returns, and their bounds are the 1024 x 768 screen
 * of kScreenWidth and kScreenHeight.
 */
#include "tests/Classes/Screenshot.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "libs/nimbrel2d/CCLabelTTF.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "tests/support/BuildPaths.h"

namespace vantorals::test {
namespace {

// The panels' parchment as it shows over the darkened level.
constexpr testsupport::RGBA kParchment{244, 230, 196, 255};
constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// Largest per-channel difference, with alpha ignored: (250,235,200) against kParchment gives
// max(6,5,4) = 6.
int distance(testsupport::RGBA a, testsupport::RGBA b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

/// Every text label under the node, however deep.
void collectLabels(nimbrel2d::CCNode* node, std::vector<nimbrel2d::CCLabelTTF*>& labels) {
    nimbrel2d::CCArray* kids = node->children();
    for (unsigned i = 0; kids && i < kids->count(); ++i) {
        auto* child = static_cast<nimbrel2d::CCNode*>(kids->objectAtIndex(i));
        // A label's own children are searched too, so labels come out in depth-first order of the
        // children arrays.
        if (auto* label = dynamic_cast<nimbrel2d::CCLabelTTF*>(child)) labels.push_back(label);
        collectLabels(child, labels);
    }
}

}  // namespace

testsupport::Pixels readScreenshot(unsigned frameBuffer, int width, int height, const std::string& name) {
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, frameBuffer);
    testsupport::Pixels pixels = testsupport::readFramebuffer(width, height);
    std::vector<std::uint8_t> rows;
    rows.reserve(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const testsupport::RGBA p = pixels.atView(x, y);
            // Alpha is forced to 255, so the premultiplied layout below stores the colours
            // unchanged.
            rows.insert(rows.end(), {p.r, p.g, p.b, 255});
        }
    }
    platform::Ref<platform::Image> image = platform::Image::imageWithBitmap(
        rows.data(), unsigned(width), unsigned(height), platform::BitmapLayout::PremultipliedRGBA);
    // The PNG goes to a screenshots folder beside the bundle folder, which is created when it is
    // first needed.
    const std::filesystem::path folder =
        std::filesystem::path(testsupport::bundleFolder()).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> png = platform::encodePng(*image);
    // A failed write fails the test but does not stop it: the pixels are returned either way.
    EXPECT_TRUE(platform::writeFileAtomically(
        (folder / (name + ".png")).string(),
        std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
    return pixels;
}

void expectTextOnItsPanel(nimbrel2d::CCNode* panel, const testsupport::Pixels& pixels) {
    std::vector<nimbrel2d::CCLabelTTF*> labels;
    collectLabels(panel, labels);
    // A panel without any label fails here rather than passing with nothing checked; each ASSERT
    // in this function returns from it on failure.
    ASSERT_FALSE(labels.empty());
    for (nimbrel2d::CCLabelTTF* label : labels) {
        SCOPED_TRACE(label->string());
        const platform::CGSize size = label->contentSize();
        // The label's content box in world points, from its bottom-left corner to its top-right
        // corner.
        const platform::CGPoint low = label->convertToWorldSpace({0, 0});
        const platform::CGPoint high = label->convertToWorldSpace({size.width, size.height});
        ASSERT_GE(low.x, 0);
        ASSERT_LE(high.x, kScreenWidth);
        ASSERT_GE(low.y, 0);
        ASSERT_LE(high.y, kScreenHeight);
        const nimbrel2d::ccColor3B colour = label->color();
        const testsupport::RGBA ink{colour.r, colour.g, colour.b, 255};
        int inked = 0, onParchment = 0, white = 0, others = 0;
        for (int y = int(low.y); y < int(high.y); ++y) {
            for (int x = int(low.x); x < int(high.x); ++x) {
                const testsupport::RGBA p = pixels.atGL(x, y);
                // The tests run in this order, so a pixel close to both the ink and the parchment
                // counts as ink.
                if (distance(p, ink) < 40) {
                    ++inked;
                } else if (distance(p, kParchment) < 45) {
                    ++onParchment;
                } else if (std::min({p.r, p.g, p.b}) > 235) {
                    ++white;
                } else {
                    ++others;
                }
            }
        }
        EXPECT_GT(inked, 20);
        // Example: 100 parchment pixels against 60 others fails, since 100 is not above 120.
        EXPECT_GT(onParchment, 2 * others) << "the text stands off its panel";
        EXPECT_EQ(white, 0) << "the panel's own lettering runs under the text";
    }
}

int parchmentInBottomRows(const testsupport::Pixels& pixels, int rows) {
    int found = 0;
    for (int y = 0; y < rows; ++y) {
        // Each pixel within 45 of the parchment adds one, across all 1024 columns, so the result
        // is at most rows x 1024.
        for (int x = 0; x < kScreenWidth; ++x) found += distance(pixels.atGL(x, y), kParchment) < 45;
    }
    return found;
}

}  // namespace vantorals::test
