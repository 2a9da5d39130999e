#include <gtest/gtest.h>

#include <cmath>

#include "libs/nimbrel2d/CCDrawingPrimitives.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "tests/libs/nimbrel2d/DrawStateFixture.h"

namespace nimbrel2d {
namespace {

using testsupport::colourNear;
using testsupport::RGBA;

constexpr RGBA kWhite{255, 255, 255, 255};
constexpr RGBA kBlack{0, 0, 0, 255};

class CCDrawCircleTest : public test::DrawStateTest {
protected:
    // The pixel at `distance` from (cx, cy) in direction `degrees`.
    RGBA at(float cx, float cy, float distance, float degrees) {
        float rad = CC_DEGREES_TO_RADIANS(degrees);
        return readPixels().atGL(static_cast<int>(std::lround(cx + distance * std::cos(rad))),
                                 static_cast<int>(std::lround(cy + distance * std::sin(rad))));
    }
};

TEST_F(CCDrawCircleTest, FillsThePolygonOfItsSegments) {
    // As the game draws its trail: five segments from 45 degrees.
    ccDrawCircle(CGPointMake(32, 32), 24, static_cast<float>(M_PI / 4), 5, false);
    EXPECT_TRUE(colourNear(at(32, 32, 0, 0), kWhite));
    for (float corner : {45.f, 117.f, 189.f, 261.f, 333.f}) {
        EXPECT_TRUE(colourNear(at(32, 32, 20, corner), kWhite)) << "towards corner " << corner;
        EXPECT_TRUE(colourNear(at(32, 32, 27, corner), kBlack)) << "beyond corner " << corner;
    }
    // Between two corners the edge is at 24 cos 36 = 19.4: a point at 22 is in the circle but
    // outside the pentagon.
    EXPECT_TRUE(colourNear(at(32, 32, 17, 81), kWhite));
    EXPECT_TRUE(colourNear(at(32, 32, 22, 81), kBlack));
    EXPECT_TRUE(colourNear(readPixels().atGL(2, 2), kBlack));
    expectDrawStateRestored();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(CCDrawCircleTest, ManySegmentsMakeARoundDisc) {
    glColor4f(1, 0, 0, 1);
    ccDrawCircle(CGPointMake(32, 32), 20, 0, 64, true);
    for (float degrees = 0; degrees < 360; degrees += 30) {
        EXPECT_TRUE(colourNear(at(32, 32, 18, degrees), RGBA{255, 0, 0, 255})) << degrees;
        EXPECT_TRUE(colourNear(at(32, 32, 22, degrees), kBlack)) << degrees;
    }
}

TEST_F(CCDrawCircleTest, PointsAreScaledToPixels) {
    __ccContentScaleFactor = 2;
    ccDrawCircle(CGPointMake(16, 16), 10, 0, 32, false);
    EXPECT_TRUE(colourNear(at(32, 32, 18, 0), kWhite));
    EXPECT_TRUE(colourNear(at(32, 32, 22, 0), kBlack));
}

TEST_F(CCDrawCircleTest, SegmentCountsWithoutACircleDrawNothingAndLeaveTheStateAlone) {
    // No segments: no step round the circle. More than a GL draw can count: no room for the points.
    for (unsigned segments : {0u, 0x7FFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(segments);
        const GLfloat callersVertices[2] = {0, 0};
        glVertexPointer(2, GL_FLOAT, 0, callersVertices);
        ccDrawCircle(CGPointMake(32, 32), 24, 0, segments, true);
        GLvoid* vertexPointer = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertexPointer);
        EXPECT_EQ(static_cast<const void*>(callersVertices), vertexPointer);  // no vertices were sent
        testsupport::Pixels pixels = readPixels();
        for (int y = 0; y < height_; y += 4)
            for (int x = 0; x < width_; x += 4)
                ASSERT_TRUE(colourNear(pixels.atGL(x, y), kBlack)) << x << "," << y;
        expectDrawStateRestored();
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
}

}  // namespace
}  // namespace nimbrel2d
