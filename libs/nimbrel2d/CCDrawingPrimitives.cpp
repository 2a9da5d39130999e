#include "libs/nimbrel2d/CCDrawingPrimitives.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>

#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/OpenGLES.h"

namespace nimbrel2d {

void ccDrawCircle(CGPoint center, float radius, float angle, unsigned segments, bool drawLineToCenter) {
    // The step is a full turn divided by the segments: zero segments have no circle to draw. A fan
    // of more points than a draw can count is refused before its size is worked out.
    if (segments == 0 || segments > std::numeric_limits<GLsizei>::max() - 2u) return;
    const unsigned additionalSegment = drawLineToCenter ? 1 : 0;
    std::unique_ptr<GLfloat[]> vertices(new (std::nothrow) GLfloat[2 * (std::size_t{segments} + 2)]());
    if (!vertices) return;

    const float scale = CC_CONTENT_SCALE_FACTOR();
    const float coef = 6.2831855f / segments;
    for (unsigned i = 0; i <= segments; ++i) {
        float rads = i * coef;
        vertices[i * 2] = (radius * std::cos(rads + angle) + center.x) * scale;
        vertices[i * 2 + 1] = (radius * std::sin(rads + angle) + center.y) * scale;
    }
    vertices[(segments + 1) * 2] = center.x * scale;
    vertices[(segments + 1) * 2 + 1] = center.y * scale;

    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices.get());
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(segments + 1 + additionalSegment));
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace nimbrel2d
