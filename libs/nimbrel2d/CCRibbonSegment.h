#pragma once

#include <GLES/gl.h>

#include <string>

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// Up to 50 consecutive points of a ribbon, each kept as a pair: the band's two edge vertices there
/// (pixels, z 0), their texture coordinates (u 0 and 1 across the band, v along it) and the ribbon
/// time the pair was added. Pairs fade out oldest first; once all 50 have, the segment is finished
/// and can be reset for reuse.
class CCRibbonSegment : public platform::Object {
public:
    static constexpr unsigned kPairs = 50;

    /// Empty.
    bool init();
    void reset();
    /// Appends a pair with edges `a` and `b` at texture row `v`.
    void addPair(CGPoint a, CGPoint b, float v, float time);
    /// Starts over with a copy of `full`'s last pair, so the band goes on without a gap.
    void continueFrom(const CCRibbonSegment& full);
    /// Draws the pairs not yet faded as one triangle strip: each pair's alpha falls from 255 to 0 over
    /// `fadeTime` of ribbon time, and a pair older than that is passed over from then on. At ribbon
    /// time 0 (never updated) every pair has the colour as it is. Expects the texture bound and the
    /// vertex and texture-coordinate arrays on; leaves the colour array on unless at time 0.
    void draw(float time, float fadeTime, ccColor4B color);
    std::string description() const override;

    GLfloat verts[kPairs * 6] = {};
    GLfloat coords[kPairs * 4] = {};
    GLubyte colors[kPairs * 8] = {};
    float creationTime[kPairs] = {};
    bool finished = false;
    /// Pairs written.
    unsigned end = 0;
    /// The first pair not yet faded out.
    unsigned begin = 0;

protected:
    ~CCRibbonSegment() override = default;
};

}  // namespace nimbrel2d
