/*
 * Builds the vertices for the part of an image shown at a percentage, a triangle fan for the
 * radial types or a four-vertex strip for the bars, and draws them from a node that holds a
 * sprite. ccProgressShape picks the builder: radialShape follows a ray from the anchor to where it
 * meets the image's border, and barShape moves one edge of the rectangle. The node keeps the built
 * shape in vertexData_, which only setPercentage builds again, through updateProgress; setType and
 * setSprite clear it, and draw copies it into drawn_ each frame with the sprite's current colour,
 * opacity and flips.
 */
#include "libs/nimbrel2d/CCProgressTimer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/CGPointExtension.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "platform/app/GLState.h"

namespace nimbrel2d {

namespace {

constexpr float kTwoPi = 6.2831855f;

bool isRadial(int type) {
    return type == kCCProgressTimerTypeRadialCCW || type == kCCProgressTimerTypeRadialCW;
}

/// A texture point as a vertex: its texture coordinates and its position in pixels.
ccV2F_C4F_T2F vertexAt(CGPoint tex, const CCProgressImage& image) {
    ccV2F_C4F_T2F vertex;
    vertex.texCoords = {tex.x, tex.y};
    // x grows with s, and y is measured up from the bottom row because t = 0 is the top row. With
    // texMax (0.5, 1) and 100 by 50 pixels, tex (0.25, 0) becomes (50, 50).
    vertex.vertices = {tex.x * image.pixels.width / image.texMax.x,
                       image.pixels.height * (1 - tex.y / image.texMax.y)};
    return vertex;
}

/// Corner i (0 to 3) of the image in the order a sweep meets them, in units of the image's extent.
CGPoint corner(int type, int i) {
    // In texture units t = 0 is the top, so clockwise starts at the top right, and
    // counter-clockwise at the top left.
    static constexpr CGPoint clockwise[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    static constexpr CGPoint counterClockwise[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return type == kCCProgressTimerTypeRadialCW ? clockwise[i] : counterClockwise[i];
}

std::vector<ccV2F_C4F_T2F> radialShape(int type, float percentage, CGPoint anchor,
                                       const CCProgressImage& image) {
    const CGPoint tMax = image.texMax;
    const CGPoint m = ccpCompMult(anchor, tMax);
    const float alpha = percentage / 100;
    // A fraction of 0.25 turns by 0.25 of a full circle for clockwise and by 0.75 for
    // counter-clockwise.
    const float angle = kTwoPi * (type == kCCProgressTimerTypeRadialCW ? alpha : 1 - alpha);
    // The point of the top row straight above the anchor, where every fan starts.
    const CGPoint topMid = {m.x, 0};
    // Only the direction from m to p is used; the hit is found along that ray.
    const CGPoint p = ccpRotateByAngle(topMid, m, angle);
    auto cornerAt = [&](int i) { return ccpCompMult(corner(type, i), tMax); };

    CGPoint hit = topMid;
    // At 100 % all four corners are listed and the fan closes on topMid, 7 vertices; at 0 % none
    // are, and the fan is one flat triangle.
    int index = alpha == 1 ? 4 : 0;
    if (alpha != 0 && alpha != 1) {
        // The nearest edge the ray from m through p meets. The top edge is split at twelve o'clock,
        // so a sweep that has passed every corner ends on its second half (edge 4).
        const CGPoint topHalf = ccpLerp(cornerAt(0), cornerAt(3), 0.5f);
        const CGPoint edges[5][2] = {{cornerAt(0), topHalf},
                                     {cornerAt(1), cornerAt(0)},
                                     {cornerAt(2), cornerAt(1)},
                                     {cornerAt(3), cornerAt(2)},
                                     {topHalf, cornerAt(3)}};
        float minT = FLT_MAX;
        for (int edge = 0; edge < 5; ++edge) {
            float s = 0, t = 0;
            // s runs along the edge, t along the ray from m through p; parallel lines give no hit.
            if (!ccpLineIntersect(edges[edge][0], edges[edge][1], m, p, &s, &t)) continue;
            const bool halfEdge = edge == 0 || edge == 4;
            // Both halves of the top lie on one line and give the same t, so the segment test
            // decides which half is met; the full sides are taken as whole lines.
            if (halfEdge && (s < 0 || s > 1)) continue;
            // t >= 0 keeps hits ahead of m. A ray through a corner meets two edges at the same t;
            // the lower edge index wins, so that corner becomes the hit and is not listed among
            // the corners passed.
            if (t >= 0 && t < minT) {
                minT = t;
                index = edge;
            }
        }
        hit = {m.x + (p.x - m.x) * minT, m.y + (p.y - m.y) * minT};
    }

    std::vector<ccV2F_C4F_T2F> shape;
    // m, topMid, the corners passed, and the hit: index + 3 vertices.
    shape.reserve(index + 3);
    shape.push_back(vertexAt(m, image));
    shape.push_back(vertexAt(topMid, image));
    for (int i = 0; i < index; ++i) shape.push_back(vertexAt(cornerAt(i), image));
    shape.push_back(vertexAt(hit, image));
    return shape;
}

std::vector<ccV2F_C4F_T2F> barShape(int type, float percentage, const CCProgressImage& image) {
    const float S = image.texMax.x, T = image.texMax.y;
    const float alpha = percentage / 100;
    // Strip order: the fixed edge and the moving edge, as two pairs of the rectangle's corners.
    CGPoint points[4];
    switch (type) {
        case kCCProgressTimerTypeHorizontalBarLR:
            // At 40 % with S = 1 the moving edge is at s = 0.4; each pair spans the full height or
            // width, so the strip covers the rectangle between the two pairs.
            points[0] = {0, 0}, points[1] = {0, T}, points[2] = {alpha * S, 0}, points[3] = {alpha * S, T};
            break;
        case kCCProgressTimerTypeHorizontalBarRL:
            points[0] = {(1 - alpha) * S, T}, points[1] = {(1 - alpha) * S, 0}, points[2] = {S, T},
            points[3] = {S, 0};
            break;
        case kCCProgressTimerTypeVerticalBarBT:
            points[0] = {0, (1 - alpha) * T}, points[1] = {0, T}, points[2] = {S, (1 - alpha) * T},
            points[3] = {S, T};
            break;
        // Only type 5 reaches here, as ccProgressShape passes only the four bar types.
        default:  // top to bottom
            points[0] = {0, 0}, points[1] = {0, alpha * T}, points[2] = {S, 0}, points[3] = {S, alpha * T};
            break;
    }
    std::vector<ccV2F_C4F_T2F> shape;
    for (const CGPoint& point : points) shape.push_back(vertexAt(point, image));
    return shape;
}

}  // namespace

std::vector<ccV2F_C4F_T2F> ccProgressShape(int type, float percentage, CGPoint anchor,
                                           CCProgressImage image) {
    if (isRadial(type)) return radialShape(type, percentage, anchor, image);
    if (type >= kCCProgressTimerTypeHorizontalBarLR && type <= kCCProgressTimerTypeVerticalBarTB)
        return barShape(type, percentage, image);
    return {};
}

// ---- the node ----

CCProgressTimer* CCProgressTimer::progressWithFile(const std::string& filename) {
    return ccAutoreleasedIfInitialised<CCProgressTimer>(
        [&](CCProgressTimer& timer) { return timer.initWithFile(filename); });
}

CCProgressTimer* CCProgressTimer::progressWithTexture(CCTexture2D* texture) {
    return ccAutoreleasedIfInitialised<CCProgressTimer>(
        [&](CCProgressTimer& timer) { return timer.initWithTexture(texture); });
}

bool CCProgressTimer::initWithFile(const std::string& filename) {
    // A file the cache cannot load gives no texture, and initialisation fails.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(filename);
    return texture && initWithTexture(texture);
}

bool CCProgressTimer::initWithTexture(CCTexture2D* texture) {
    if (!CCNode::init()) return false;
    setSprite(CCSprite::spriteWithTexture(texture));
    // With the shape cleared and the percentage 0, a later setPercentage(0) changes nothing, so
    // nothing is drawn until another value is set.
    percentage_ = 0;
    vertexData_.clear();
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite_->contentSize());
    type_ = kCCProgressTimerTypeRadialCCW;
    return true;
}

CCProgressTimer::~CCProgressTimer() = default;

void CCProgressTimer::setType(int type) {
    if (type == type_) return;
    vertexData_.clear();
    type_ = type;
}

void CCProgressTimer::setPercentage(float percentage) {
    // The comparison comes before the clamp: with 100 stored, 150 still passes and builds the same
    // shape again.
    if (percentage == percentage_) return;
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
    updateProgress();
}

void CCProgressTimer::setSprite(CCSprite* sprite) {
    if (sprite == sprite_.get()) return;
    sprite_ = sprite;
    vertexData_.clear();
}

void CCProgressTimer::updateProgress() {
    CCTexture2D* texture = sprite_ ? sprite_->texture() : nullptr;
    // Without a texture there is no shape, so draw shows nothing.
    if (!texture) {
        vertexData_.clear();
        return;
    }
    // maxS and maxT give the part of the texture the content covers.
    const CCProgressImage image{{texture->maxS(), texture->maxT()}, texture->contentSizeInPixels()};
    // The anchor point is the radial centre; a new anchor shows only when the shape is next built.
    vertexData_ = ccProgressShape(type_, percentage_, anchorPoint_, image);
}

void CCProgressTimer::prepareVertices() {
    CCTexture2D* texture = sprite_->texture();
    const ccColor3B colour = sprite_->color();
    const float a = sprite_->opacity() / 255.0f;
    // With premultiplied alpha the colour is scaled by the opacity: colour (255, 128, 0) at
    // opacity 128 gives about (0.502, 0.252, 0, 0.502).
    const float premultiply = texture->hasPremultipliedAlpha() ? a : 1;
    const ccColor4F vertexColour = {colour.r / 255.0f * premultiply, colour.g / 255.0f * premultiply,
                                    colour.b / 255.0f * premultiply, a};
    // A fresh copy each draw, so colour and flips are never applied twice to vertexData_.
    drawn_ = vertexData_;
    for (ccV2F_C4F_T2F& vertex : drawn_) {
        vertex.colors = vertexColour;
        // A flip mirrors within the image's extent, not the whole texture.
        if (sprite_->flipX()) vertex.texCoords.u = texture->maxS() - vertex.texCoords.u;
        if (sprite_->flipY()) vertex.texCoords.v = texture->maxT() - vertex.texCoords.v;
    }
}

void CCProgressTimer::draw() {
    if (vertexData_.empty() || !sprite_ || !sprite_->texture()) return;
    prepareVertices();
    const ccBlendFunc blend = sprite_->blendFunc();
    // The sprite's blend is set only when it differs from a value-initialised ccBlendFunc; the
    // default pair is put back after the draw.
    const bool newBlend = !(blend == ccBlendFunc{});
    if (newBlend) platform::GLState::current().blendFunc(blend.src, blend.dst);
    platform::GLState::current().bindTexture2D(sprite_->texture()->name());
    constexpr GLsizei stride = sizeof(ccV2F_C4F_T2F);
    glVertexPointer(2, GL_FLOAT, stride, &drawn_[0].vertices);
    glTexCoordPointer(2, GL_FLOAT, stride, &drawn_[0].texCoords);
    glColorPointer(4, GL_FLOAT, stride, &drawn_[0].colors);
    // The radial shape fans around the anchor; the bar's four vertices form two triangles as a
    // strip.
    glDrawArrays(isRadial(type_) ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP, 0,
                 static_cast<GLsizei>(drawn_.size()));
    if (newBlend) platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);
}

}  // namespace nimbrel2d
