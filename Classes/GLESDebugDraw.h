#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "platform/app/OpenGLES.h"

namespace vantorals {

/// Draws the physics world's debug data with GL ES 1.1: world metres times a fixed pixels-per-metre
/// ratio, every primitive from a client-side array of 2D float vertices that the drawer owns. It sets
/// the vertex pointer, colour and point size each primitive needs and leaves them set. Fills are
/// the colour at half intensity and half opacity under a full outline.
class GLESDebugDraw : public b2Draw {
public:
    explicit GLESDebugDraw(float ratio);

    /// What a developer asks for with VANTORALS_DEBUG_DRAW=1: shapes, joints and centres of mass;
    /// otherwise nothing, as the shipped game draws.
    static uint32 flagsFromEnvironment();

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    /// The frame's x axis in red and its y axis in green, each 0.4 m long.
    void DrawTransform(const b2Transform& xf) override;
    /// One point `size` pixels wide.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    float pixelsPerMeter() const { return m_pixelsPerMeter; }

private:
    /// Scales the points into the buffer and points the vertex array at it; false for no points.
    bool loadVertices(const b2Vec2* points, int32 count);
    /// The circle's 16 points, from angle 0 counter-clockwise.
    void loadCircle(const b2Vec2& center, float radius);
    void fillThenOutline(int32 count, const b2Color& color);

    std::vector<GLfloat> vertices_;
    float m_pixelsPerMeter;
};

}  // namespace vantorals
