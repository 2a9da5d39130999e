#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Classes/GLESDebugDraw.h"
#include "tests/support/GLFixture.h"

using testsupport::colourNear;
using testsupport::RGBA;
using vantorals::GLESDebugDraw;

namespace {

constexpr RGBA kClear{0, 0, 0, 0};

std::uint8_t byte(float channel) { return std::uint8_t(std::lround(channel * 255)); }
RGBA full(const b2Color& c) { return {byte(c.r), byte(c.g), byte(c.b), 255}; }
RGBA half(const b2Color& c) { return {byte(0.5f * c.r), byte(0.5f * c.g), byte(0.5f * c.b), 128}; }

/// The drawer, telling what the world asked of it.
class SpyDraw : public GLESDebugDraw {
public:
    using GLESDebugDraw::GLESDebugDraw;
    struct Call {
        std::string what;
        b2Color color;
    };
    std::vector<Call> calls;

    const b2Color& colourOf(const std::string& what) const {
        for (const Call& call : calls) {
            if (call.what == what) return call.color;
        }
        ADD_FAILURE() << "no " << what;
        return calls.front().color;
    }

    void DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c) override {
        calls.push_back({"polygon", c});
        GLESDebugDraw::DrawPolygon(v, n, c);
    }
    void DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c) override {
        calls.push_back({"solid polygon", c});
        GLESDebugDraw::DrawSolidPolygon(v, n, c);
    }
    void DrawCircle(const b2Vec2& p, float r, const b2Color& c) override {
        calls.push_back({"circle", c});
        GLESDebugDraw::DrawCircle(p, r, c);
    }
    void DrawSolidCircle(const b2Vec2& p, float r, const b2Vec2& axis, const b2Color& c) override {
        calls.push_back({"solid circle", c});
        GLESDebugDraw::DrawSolidCircle(p, r, axis, c);
    }
    void DrawSegment(const b2Vec2& a, const b2Vec2& b, const b2Color& c) override {
        calls.push_back({"segment", c});
        GLESDebugDraw::DrawSegment(a, b, c);
    }
    void DrawTransform(const b2Transform& xf) override {
        calls.push_back({"transform", {}});
        GLESDebugDraw::DrawTransform(xf);
    }
    void DrawPoint(const b2Vec2& p, float size, const b2Color& c) override {
        calls.push_back({"point", c});
        GLESDebugDraw::DrawPoint(p, size, c);
    }
};

/// A surface cleared to transparent black, in the state the play scene draws its debug data in:
/// pixel projection, blending as every node draws, texturing and the colour arrays off.
class GLESDebugDrawTest : public testsupport::HeadlessGLTest {
protected:
    void SetUp() override { prepareSurface(128); }

    void prepareSurface(int side) {
        createSurface(side, side);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, side, 0, side, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void expectNothingDrawn() {
        testsupport::Pixels pixels = readPixels();
        int drawn = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) drawn += pixels.atGL(x, y) == kClear ? 0 : 1;
        }
        EXPECT_EQ(drawn, 0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }

    static b2Body* staticBody(b2World& world, b2Vec2 at) {
        b2BodyDef def;
        def.position = at;
        return world.CreateBody(&def);
    }

    /// 20 pixels per metre on 128 pixels: a box of 2 m centred at 30.5 px, a circle of radius
    /// 16 px centred at (90.5, 30.5), and a chain along y = 90.5 px from x 4 to 124.
    static void buildWorld(b2World& world) {
        b2PolygonShape box;
        box.SetAsBox(1, 1);
        staticBody(world, {1.525f, 1.525f})->CreateFixture(&box, 0);
        b2CircleShape circle;
        circle.m_radius = 0.8f;
        staticBody(world, {4.525f, 1.525f})->CreateFixture(&circle, 0);
        b2ChainShape chain;
        const b2Vec2 links[] = {{0.2f, 4.525f}, {3.2f, 4.525f}, {6.2f, 4.525f}};
        chain.CreateChain(links, 3, {0, 4.525f}, {6.4f, 4.525f});
        staticBody(world, {0, 0})->CreateFixture(&chain, 0);
    }
};

TEST_F(GLESDebugDrawTest, WithoutFlagsTheWorldAsksNothingAndNothingIsDrawn) {
    b2World world({0, -10});
    buildWorld(world);
    SpyDraw spy(20);
    world.SetDebugDraw(&spy);
    world.DebugDraw();
    EXPECT_TRUE(spy.calls.empty());
    expectNothingDrawn();
}

TEST_F(GLESDebugDrawTest, ShapesAreHalfFilledInsideFullOutlinesWithTheirAxes) {
    b2World world({0, -10});
    buildWorld(world);
    SpyDraw spy(20);
    spy.SetFlags(b2Draw::e_shapeBit | b2Draw::e_centerOfMassBit);
    world.SetDebugDraw(&spy);
    world.DebugDraw();
    ASSERT_FALSE(spy.calls.empty());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    testsupport::Pixels pixels = readPixels();
    // Every body is static, so all are drawn in the world's one colour for static bodies.
    const b2Color box = spy.colourOf("solid polygon"), circle = spy.colourOf("solid circle"), chain = box;

    // The box spans 10.5 to 50.5 pixels: filled inside, outlined on its edges, nothing outside.
    EXPECT_TRUE(colourNear(pixels.atGL(20, 45), half(box), 1));
    EXPECT_TRUE(colourNear(pixels.atGL(10, 45), full(box), 1));
    EXPECT_TRUE(colourNear(pixels.atGL(50, 20), full(box), 1));
    EXPECT_TRUE(colourNear(pixels.atGL(5, 45), kClear));
    // Its centre's axes run 0.4 m x 20 = 8 pixels: red to the right, green upwards.
    EXPECT_TRUE(colourNear(pixels.atGL(36, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(colourNear(pixels.atGL(40, 30), half(box), 1));
    EXPECT_TRUE(colourNear(pixels.atGL(30, 36), {0, 255, 0, 255}));
    EXPECT_TRUE(colourNear(pixels.atGL(30, 40), half(box), 1));

    // The circle: filled, its top vertex on the outline, its radius line along its x axis beyond
    // the red axis.
    EXPECT_TRUE(colourNear(pixels.atGL(84, 36), half(circle), 1));
    EXPECT_TRUE(colourNear(pixels.atGL(90, 46), full(circle), 1));
    EXPECT_TRUE(colourNear(pixels.atGL(102, 30), full(circle), 1));
    EXPECT_TRUE(colourNear(pixels.atGL(90, 50), kClear));

    // The chain: a line in full colour, nothing beside it.
    EXPECT_TRUE(colourNear(pixels.atGL(60, 90), full(chain), 1));
    EXPECT_TRUE(colourNear(pixels.atGL(60, 94), kClear));
}

TEST_F(GLESDebugDrawTest, CirclesHaveSixteenSegmentsFromAngleZero) {
    prepareSurface(256);
    GLESDebugDraw draw(10);
    const b2Color blue(0, 0, 1);
    draw.DrawSolidCircle({12.8f, 12.8f}, 12, {1, 0}, blue);  // 120 pixels about the middle
    testsupport::Pixels pixels = readPixels();
    auto at = [&](float distance, float degrees) {
        float rad = degrees * std::numbers::pi_v<float> / 180;
        return pixels.atGL(int(std::lround(128 + distance * std::cos(rad))),
                           int(std::lround(128 + distance * std::sin(rad))));
    };
    // Towards a corner the fan reaches nearly 120 pixels; halfway between two corners its edge is
    // at 120 cos(11.25) = 117.7, short of the true circle.
    for (float corner : {22.5f, 90.f, 157.5f, 247.5f}) {
        EXPECT_TRUE(colourNear(at(117, corner), half(blue), 1)) << corner;
    }
    for (float between : {11.25f, 101.25f, 191.25f, 281.25f}) {
        EXPECT_TRUE(colourNear(at(114, between), half(blue), 1)) << between;
        EXPECT_TRUE(colourNear(at(119.5f, between), kClear)) << between;
    }
}

TEST_F(GLESDebugDrawTest, NoPointsDrawNothing) {
    GLESDebugDraw draw(20);
    const b2Vec2 square[] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    const b2Color white(1, 1, 1);
    for (int32 count : {0, -1, -4}) {
        SCOPED_TRACE(count);
        draw.DrawPolygon(square, count, white);
        draw.DrawSolidPolygon(square, count, white);
        draw.DrawSolidPolygon(nullptr, count, white);
        expectNothingDrawn();
    }
}

TEST_F(GLESDebugDrawTest, TheVertexArrayLeftSetIsTheDrawersOwnCopy) {
    GLESDebugDraw draw(20);
    std::vector<b2Vec2> square = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    draw.DrawSolidPolygon(square.data(), 4, b2Color(1, 0, 0));
    void* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    EXPECT_NE(pointer, static_cast<void*>(square.data()));

    // The caller's array goes; drawing again from the state left behind (the outline's colour) gives
    // the same square.
    square.assign(4, {0, 0});
    square.clear();
    square.shrink_to_fit();
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    EXPECT_TRUE(colourNear(readPixels().atGL(40, 40), {255, 0, 0, 255}));
    EXPECT_TRUE(colourNear(readPixels().atGL(10, 10), kClear));
}

TEST_F(GLESDebugDrawTest, PointIsOneSquareOfItsSize) {
    GLESDebugDraw draw(20);
    draw.DrawPoint({2.025f, 2.025f}, 5, b2Color(1, 1, 0));  // centre 40.5 pixels
    testsupport::Pixels pixels = readPixels();
    for (int d : {-2, 0, 2}) {
        EXPECT_TRUE(colourNear(pixels.atGL(40 + d, 40 - d), {255, 255, 0, 255})) << d;
    }
    for (int d : {-4, 4}) EXPECT_TRUE(colourNear(pixels.atGL(40 + d, 40), kClear)) << d;
}

}  // namespace
