// Ribbons: the pairs their points make (also at content scale 2), segments continued, faded and
// reused, and a band drawn into a headless surface fading along its length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCRibbon.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "tests/libs/nimbrel2d/DrawStateFixture.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using platform::Ref;

class RibbonTest : public test::DrawStateTest {
protected:
    // Writes an 8 x 8 all-white PNG as the band's image, so the drawn colour comes from the
    // ribbon's colour and fade alone.
    void SetUp() override {
        DrawStateTest::SetUp();
        white_ = folder_.write("band.png", testing_support::pngFile(
                                               8, 8,
                                               [](unsigned, unsigned) {
                                                   return testing_support::Colour{255, 255, 255, 255};
                                               },
                                               true));
    }
    /// Bands 4 points wide, the image repeated every 10 pixels, fading in 2 s.
    CCRibbon* ribbon() { return CCRibbon::ribbonWithWidth(4, white_, 10, {255, 255, 255, 255}, 2); }
    /// The two vertices of pair `i`, (x, y) each.
    static std::vector<float> pair(const CCRibbonSegment& segment, unsigned i) {
        const float* v = segment.verts + i * 6;
        return {v[0], v[1], v[3], v[4]};
    }
    // Each pair takes 8 colour bytes, two RGBA vertices. Byte i × 8 + 3 is the first vertex's
    // alpha.
    static GLubyte alphaOf(const CCRibbonSegment& segment, unsigned i) { return segment.colors[i * 8 + 3]; }

    testsupport::TempFolder folder_;
    std::string white_;
};

TEST_F(RibbonTest, TheSecondPointMakesTheFirstTwoPairsInPixels) {
    const struct {
        float scale;
        std::vector<float> first, second;  // the edges at (10, 10) and at (20, 10), in pixels
    } cases[] = {
        {1, {10, 12, 10, 8}, {20, 12, 20, 8}},
        // Both the places and the width are in pixels: the band is as wide on the screen.
        {2, {20, 24, 20, 16}, {40, 24, 40, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // The content scale is global and left at each case's value. The fixture base is relied on
        // to restore it.
        __ccContentScaleFactor = c.scale;
        CCRibbon* band = ribbon();
        band->addPointAt({10, 10}, 4);
        EXPECT_EQ(0u, band->segments().front()->end) << "the first point only starts the band";
        band->addPointAt({20, 10}, 4);
        const CCRibbonSegment& segment = *band->segments().front();
        // Once the second point arrives, it builds the pairs for both points, so end is 2 at once.
        ASSERT_EQ(2u, segment.end);
        for (int i = 0; i < 4; ++i) {
            // At scale 1 the edges sit at y = 10 ± 2, half the width of 4. At scale 2 both the
            // places and the half width double: 20 and 24 / 16.
            EXPECT_NEAR(c.first[i], pair(segment, 0)[i], 1e-4) << i;
            EXPECT_NEAR(c.second[i], pair(segment, 1)[i], 1e-4) << i;
        }
        // v grows by one per texture length of band: 10 or 20 pixels here.
        EXPECT_EQ((std::vector<float>{0, 0, 1, 0}), std::vector<float>(segment.coords, segment.coords + 4));
        // Pair 1's v is the pixel distance over the texture length. At scale 1 that is 10 / 10 =
        // 1. At scale 2 it is 20 / 10 = 2.
        EXPECT_FLOAT_EQ(c.scale, segment.coords[5]);
        EXPECT_EQ(0.0f, segment.verts[2]) << "z";
    }
}

TEST_F(RibbonTest, The51stPointStartsASegmentRepeatingThe50thsPair) {
    CCRibbon* band = ribbon();
    // Fifty points fill one segment, one pair per point.
    for (int point = 1; point <= 50; ++point) band->addPointAt({float(point), 0}, 4);
    ASSERT_EQ(1u, band->segments().size());
    const CCRibbonSegment& first = *band->segments()[0];
    EXPECT_EQ(50u, first.end);
    // Advances the clock to 0.5 s before the 51st point, so its pair gets a different creation
    // time from the 50th.
    band->update(0.5f);
    band->addPointAt({51, 0}, 4);
    ASSERT_EQ(2u, band->segments().size());
    const CCRibbonSegment& second = *band->segments()[1];
    EXPECT_EQ(2u, second.end);
    // The new segment's first pair repeats the last pair of the full one, positions and texture
    // coordinates alike, so the band has no gap at the join.
    EXPECT_EQ(pair(first, 49), pair(second, 0));
    EXPECT_EQ(std::vector<float>(first.coords + 49 * 4, first.coords + 50 * 4),
              std::vector<float>(second.coords, second.coords + 4));
    EXPECT_FLOAT_EQ(0, second.creationTime[0]) << "the 50th point's time comes too";
    EXPECT_FLOAT_EQ(0.5f, second.creationTime[1]);
    EXPECT_NEAR(51, pair(second, 1)[0], 1e-4);
}

TEST_F(RibbonTest, APairFadesOverTheFadeTimeAndIsThenDropped) {
    CCRibbon* band = ribbon();
    band->update(1);
    band->addPointAt({10, 10}, 4);
    band->addPointAt({20, 10}, 4);  // pair 0 dates from time 0, pair 1 from time 1
    const CCRibbonSegment& segment = *band->segments().front();
    const struct {
        float time;
        GLubyte alpha;  // of pair 1
        unsigned begin;
    } cases[] = {{1, 255, 0}, {2, 127, 0}, {3, 0, 1}, {3.5f, 0, 2}};
    float now = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        band->update(c.time - now);
        now = c.time;
        // Alpha and begin are updated by draw, not by update, so each step draws.
        band->draw();
        EXPECT_EQ(c.alpha, alphaOf(segment, 1));
        EXPECT_EQ(c.begin, segment.begin);
    }
    EXPECT_FALSE(segment.finished) << "only a segment whose 50 pairs faded is finished";
    expectDrawStateRestored();
}

TEST_F(RibbonTest, FadedSegmentsAreReused) {
    CCRibbon* band = ribbon();
    float x = 0;
    auto addPoints = [&](int count) {
        for (int i = 0; i < count; ++i) band->addPointAt({x += 1, 0}, 4);
    };
    // 51 points: a full first segment and a second segment holding the repeated pair and the new
    // one.
    addPoints(51);
    const CCRibbonSegment* first = band->segments()[0].get();
    // Five seconds is past the 2 s fade for every pair.
    band->update(5);
    band->draw();
    EXPECT_EQ(50u, first->begin) << "every pair faded";
    EXPECT_FALSE(first->finished);
    band->draw();
    EXPECT_TRUE(first->finished) << "at the next draw";
    // The finished segment is taken out of the live list when the next point is added.
    addPoints(1);
    ASSERT_EQ(1u, band->segments().size()) << "set aside at the next point";
    EXPECT_EQ(first, band->deletedSegments().at(0).get());
    // The second segment holds 3 pairs and reaches 50 at the 47th of these points. The 48th needs
    // a new segment, and the one set aside is reused with the repeated pair plus the new one,
    // giving end 2.
    addPoints(48);
    ASSERT_EQ(2u, band->segments().size());
    EXPECT_EQ(first, band->segments()[1].get()) << "taken back when the next one is full";
    EXPECT_TRUE(band->deletedSegments().empty());
    EXPECT_EQ(2u, first->end);
    EXPECT_EQ(0u, first->begin);
    EXPECT_FALSE(first->finished);
}

TEST_F(RibbonTest, ABandFadesAlongItsLength) {
    CCRibbon* band = ribbon();
    // A texture length of 1000 keeps the texture coordinate nearly constant, so brightness along
    // the band comes from the fade alone.
    band->setTextureLength(1000);
    // A band 16 wide across the surface at y = 32, a point every quarter second from the left.
    for (float x = 0; x <= 64; x += 8) {
        band->addPointAt({x, 32}, 16);
        band->update(0.25f);
    }
    band->draw();
    expectDrawStateRestored();
    // Drawing puts back the framework's default blend function.
    EXPECT_EQ(blendFunction(), std::make_pair(GLint(CC_BLEND_SRC), GLint(CC_BLEND_DST)));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    const testsupport::Pixels pixels = readPixels();
    std::vector<int> along;
    // Samples the middle of each 8-pixel step along the band's centre line.
    for (int x = 4; x < 64; x += 8) along.push_back(pixels.atGL(x, 32).g);
    for (std::size_t i = 1; i < along.size(); ++i)
        EXPECT_GT(along[i], along[i - 1]) << testing::PrintToString(along);
    EXPECT_GT(along.back(), 180) << "the newest end";
    EXPECT_LT(along.front(), 60) << "the oldest end";
    // y = 45 is 13 above the centre line, beyond the band's half width of 8.
    EXPECT_EQ(0, pixels.atGL(32, 45).g) << "outside the band";
}

TEST_F(RibbonTest, WithoutItsImageARibbonDrawsNothing) {
    CCRibbon* band = nullptr;
    const auto logged = testsupport::linesLoggedBy([&] {
        // A missing image still yields a ribbon. It logs a single line and then draws nothing.
        band = CCRibbon::ribbonWithWidth(4, "missing.png", 10, {255, 255, 255, 255}, 2);
    });
    ASSERT_TRUE(band);
    EXPECT_EQ(std::vector<std::string>{"nimbrel2d: Ribbon: no image missing.png; nothing is drawn"}, logged);
    band->addPointAt({0, 32}, 16);
    band->addPointAt({64, 32}, 16);
    band->update(0.1f);
    band->draw();
    EXPECT_EQ(0, readPixels().atGL(32, 32).g);
    expectDrawStateRestored();
}

TEST_F(RibbonTest, PointsTurnAndSideOfALine) {
    // 1.5707964 is π/2 as a float, which turns (2, 0) to (0, 2).
    const CGPoint turned = CCRibbon::rotatePoint({2, 0}, 1.5707964f);
    EXPECT_NEAR(0, turned.x, 1e-6);
    EXPECT_NEAR(2, turned.y, 1e-6);
    const CGPoint from{0, 0}, to{10, 0};
    // For a line running along +x, a point above gives a negative side and a point below gives a
    // positive one. A point on the line gives 0, even beyond the segment.
    EXPECT_LT(CCRibbon::sideOfLine({5, 3}, from, to), 0);
    EXPECT_GT(CCRibbon::sideOfLine({5, -3}, from, to), 0);
    EXPECT_EQ(0, CCRibbon::sideOfLine({20, 0}, from, to));
}

}  // namespace
}  // namespace nimbrel2d
