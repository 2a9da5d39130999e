#pragma once

#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Geometry.h"

namespace nimbrel2d {

using namespace platform;

/// Time in seconds.
using ccTime = float;

struct ccColor3B {
    GLubyte r = 0, g = 0, b = 0;
};
struct ccColor4B {
    GLubyte r = 0, g = 0, b = 0, a = 0;
};
struct ccColor4F {
    GLfloat r = 0, g = 0, b = 0, a = 0;
};

inline bool operator==(ccColor3B l, ccColor3B r) { return l.r == r.r && l.g == r.g && l.b == r.b; }
inline bool operator==(ccColor4B l, ccColor4B r) {
    return l.r == r.r && l.g == r.g && l.b == r.b && l.a == r.a;
}
inline bool operator==(ccColor4F l, ccColor4F r) {
    return l.r == r.r && l.g == r.g && l.b == r.b && l.a == r.a;
}

constexpr ccColor3B ccc3(GLubyte r, GLubyte g, GLubyte b) { return {r, g, b}; }
constexpr ccColor4B ccc4(GLubyte r, GLubyte g, GLubyte b, GLubyte a) { return {r, g, b, a}; }
constexpr ccColor4F ccc4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { return {r, g, b, a}; }
constexpr ccColor4F ccc4FFromccc3B(ccColor3B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f}; }
constexpr ccColor4F ccc4FFromccc4B(ccColor4B c) {
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

inline constexpr ccColor3B ccWHITE{255, 255, 255};
inline constexpr ccColor3B ccYELLOW{255, 255, 0};
inline constexpr ccColor3B ccBLUE{0, 0, 255};
inline constexpr ccColor3B ccGREEN{0, 255, 0};
inline constexpr ccColor3B ccRED{255, 0, 0};
inline constexpr ccColor3B ccMAGENTA{255, 0, 255};
inline constexpr ccColor3B ccBLACK{0, 0, 0};
inline constexpr ccColor3B ccORANGE{255, 127, 0};
inline constexpr ccColor3B ccGRAY{166, 166, 166};

/// A source/destination blend pair as given to glBlendFunc.
struct ccBlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
};
inline bool operator==(ccBlendFunc l, ccBlendFunc r) { return l.src == r.src && l.dst == r.dst; }

/// The blend every node's draw starts from and restores.
inline constexpr GLenum CC_BLEND_SRC = GL_ONE;
inline constexpr GLenum CC_BLEND_DST = GL_ONE_MINUS_SRC_ALPHA;

struct ccVertex2F {
    GLfloat x = 0, y = 0;
};
struct ccVertex3F {
    GLfloat x = 0, y = 0, z = 0;
};
struct ccTex2F {
    GLfloat u = 0, v = 0;
};
/// One corner of a textured, coloured quad, in the layout the GL reads as interleaved client arrays:
/// 24 bytes, position at 0, colour at 12, texture coordinates at 16.
struct ccV3F_C4B_T2F {
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};
/// One textured rectangle as sprites and atlases draw it: 96 bytes, corners in this order.
struct ccV3F_C4B_T2F_Quad {
    ccV3F_C4B_T2F tl;
    ccV3F_C4B_T2F bl;
    ccV3F_C4B_T2F tr;
    ccV3F_C4B_T2F br;
};
static_assert(sizeof(ccV3F_C4B_T2F) == 24 && offsetof(ccV3F_C4B_T2F, colors) == 12 &&
              offsetof(ccV3F_C4B_T2F, texCoords) == 16);
static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96);

/// One corner of a particle or progress-timer quad: 32 bytes, position at 0, colour at 8, texture
/// coordinates at 24.
struct ccV2F_C4F_T2F {
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
};
/// Four corners in this order: 128 bytes.
struct ccV2F_C4F_T2F_Quad {
    ccV2F_C4F_T2F bl;
    ccV2F_C4F_T2F br;
    ccV2F_C4F_T2F tl;
    ccV2F_C4F_T2F tr;
};
static_assert(sizeof(ccV2F_C4F_T2F) == 32 && offsetof(ccV2F_C4F_T2F, colors) == 8 &&
              offsetof(ccV2F_C4F_T2F, texCoords) == 24);
static_assert(sizeof(ccV2F_C4F_T2F_Quad) == 128);

struct ccGridSize {
    int x = 0, y = 0;
};
inline constexpr ccGridSize ccg(int x, int y) { return {x, y}; }

}  // namespace nimbrel2d
