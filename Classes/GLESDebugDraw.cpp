/*
 * Implements the physics library's debug-draw callbacks with GL ES 1.1 client-side arrays. Each
 * Draw method first loads its points through loadVertices, which scales metres to pixels into the
 * shared vertices_ buffer and points GL at it. It then sets the colour and issues glDrawArrays.
 * Circles are 16-point approximations from loadCircle, and solid shapes go through
 * fillThenOutline. A draw must follow its own load, because the next load rewrites and may move
 * the buffer the vertex pointer names.
 */
#include "Classes/GLESDebugDraw.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vantorals {

namespace {

constexpr int kCircleSegments = 16;
// Sixteen steps cover the circle. The last point sits at 15 steps (about 5.89 rad), and the line
// loop or fan closes it back to the point at angle 0.
constexpr float kCircleStep = 0.3926991f;  // 2 pi / 16, summed in single precision
constexpr float kAxisLength = 0.4f;

// Outlines always use alpha 1, whatever alpha the colour carries.
void fullColour(const b2Color& color) { glColor4f(color.r, color.g, color.b, 1); }

}  // namespace

GLESDebugDraw::GLESDebugDraw(float ratio) : m_pixelsPerMeter(ratio) {}

uint32 GLESDebugDraw::flagsFromEnvironment() {
    const char* wanted = std::getenv("VANTORALS_DEBUG_DRAW");
    // Only the exact text "1" turns drawing on; "true", "2" or an empty value give 0.
    if (!wanted || std::strcmp(wanted, "1") != 0) return 0;
    return e_shapeBit | e_jointBit | e_centerOfMassBit;
}

bool GLESDebugDraw::loadVertices(const b2Vec2* points, int32 count) {
    // With no points nothing is loaded and the vertex pointer keeps its old target. The polygon
    // callbacks return early on false, so they never draw stale vertices.
    if (count <= 0 || !points) return false;
    // The buffer holds two floats per point. At a ratio of 32, the point (1.5, -2) becomes 48,
    // -64.
    vertices_.resize(std::size_t(count) * 2);
    for (int32 i = 0; i < count; ++i) {
        vertices_[2 * i] = points[i].x * m_pixelsPerMeter;
        vertices_[2 * i + 1] = points[i].y * m_pixelsPerMeter;
    }
    // The pointer is set after the resize, since resizing can move the buffer's storage.
    glVertexPointer(2, GL_FLOAT, 0, vertices_.data());
    return true;
}

void GLESDebugDraw::loadCircle(const b2Vec2& center, float radius) {
    std::array<b2Vec2, kCircleSegments> points;
    float theta = 0;
    for (b2Vec2& point : points) {
        point.Set(center.x + radius * std::cos(theta), center.y + radius * std::sin(theta));
        theta += kCircleStep;
    }
    loadVertices(points.data(), kCircleSegments);
}

void GLESDebugDraw::fillThenOutline(int32 count, const b2Color& color) {
    // The fill halves each channel and the opacity, so red (1, 0, 0) fills as (0.5, 0, 0, 0.5)
    // under a solid red outline.
    glColor4f(0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
    glDrawArrays(GL_TRIANGLE_FAN, 0, count);
    fullColour(color);
    glDrawArrays(GL_LINE_LOOP, 0, count);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!loadVertices(vertices, vertexCount)) return;
    fullColour(color);
    glDrawArrays(GL_LINE_LOOP, 0, vertexCount);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!loadVertices(vertices, vertexCount)) return;
    fillThenOutline(vertexCount, color);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    loadCircle(center, radius);
    fullColour(color);
    glDrawArrays(GL_LINE_LOOP, 0, kCircleSegments);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                    const b2Color& color) {
    loadCircle(center, radius);
    fillThenOutline(kCircleSegments, color);
    // The radius line reloads the vertex buffer, so it must come after fillThenOutline has drawn
    // the circle's points.
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    const b2Vec2 ends[] = {p1, p2};
    loadVertices(ends, 2);
    fullColour(color);
    glDrawArrays(GL_LINES, 0, 2);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    DrawSegment(xf.p, xf.p + kAxisLength * xf.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(xf.p, xf.p + kAxisLength * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    loadVertices(&p, 1);
    fullColour(color);
    // The point size stays set for any later points drawn in this GL context.
    glPointSize(size);
    glDrawArrays(GL_POINTS, 0, 1);
}

}  // namespace vantorals
