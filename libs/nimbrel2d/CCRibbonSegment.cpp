/*
 * Keeps a segment's pairs in flat arrays, with two xyz vertices, two texture coordinates and one
 * time stamp per pair, so that draw() can hand them to GL as one triangle strip. addPair fills
 * slot end, and continueFrom restarts a segment from another segment's last pair. draw fades pairs
 * by age, moves begin past the faded ones and marks the segment finished once begin reaches
 * kPairs.
 */
#include "libs/nimbrel2d/CCRibbonSegment.h"

#include <algorithm>
#include <cstdint>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

bool CCRibbonSegment::init() {
    reset();
    return true;
}

void CCRibbonSegment::reset() {
    end = 0;
    begin = 0;
    finished = false;
}

void CCRibbonSegment::addPair(CGPoint a, CGPoint b, float v, float time) {
    PF_ASSERT(end < kPairs, "CCRibbonSegment: no room for another pair");
    // Pair i takes floats 6i to 6i+5 of verts and 4i to 4i+3 of coords, so pair 2 starts at
    // verts[12] and coords[8].
    GLfloat* vertex = verts + end * 6;
    const GLfloat edges[] = {a.x, a.y, 0, b.x, b.y, 0};
    std::copy(std::begin(edges), std::end(edges), vertex);
    GLfloat* coord = coords + end * 4;
    // u is 0 at edge a and 1 at edge b, both on row v.
    const GLfloat texture[] = {0, v, 1, v};
    std::copy(std::begin(texture), std::end(texture), coord);
    creationTime[end] = time;
    ++end;
}

void CCRibbonSegment::continueFrom(const CCRibbonSegment& full) {
    reset();
    // Precondition: full holds at least one pair.
    const unsigned last = full.end - 1;
    std::copy_n(full.verts + last * 6, 6, verts);
    std::copy_n(full.coords + last * 4, 4, coords);
    creationTime[0] = full.creationTime[last];
    end = 1;
}

void CCRibbonSegment::draw(float time, float fadeTime, ccColor4B color) {
    // All 50 pairs have faded, so nothing is drawn and the ribbon may set this segment aside.
    if (begin >= kPairs) {
        finished = true;
        return;
    }
    // At time 0 one colour serves every pair, and the colour array stays off.
    if (time == 0) {
        glColor4ub(color.r, color.g, color.b, color.a);
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        for (unsigned i = begin; i < end; ++i) {
            // With fadeTime 2 and a pair aged 0.5, age is 0.25 and alpha is 255 − 63.75, cut to
            // 191.
            const float age = (time - creationTime[i]) / fadeTime;
            GLubyte alpha = 0;
            // Not "age > 1": with no fade time the age is not a number, and the pair is gone too.
            if (age <= 1)
                alpha = static_cast<GLubyte>(255 - 255 * age);
            else
                ++begin;
            const GLubyte pair[] = {color.r, color.g, color.b, alpha, color.r, color.g, color.b, alpha};
            std::copy(std::begin(pair), std::end(pair), colors + i * 8);
        }
        // Colours are read from begin, which has already moved past this frame's faded pairs, so
        // the colour, vertex and texture pointers all start at the same pair.
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors + begin * 8);
    }
    glVertexPointer(3, GL_FLOAT, 0, verts + begin * 6);
    glTexCoordPointer(2, GL_FLOAT, 0, coords + begin * 4);
    // Two vertices per pair; when begin equals end, nothing is drawn.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>((end - begin) * 2));
}

std::string CCRibbonSegment::description() const {
    // The object's address is shown as its low 32 bits in hex.
    return platform::format("<%s = %08X | end = %i, begin = %i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), end, begin);
}

}  // namespace nimbrel2d
