/*
 * Grid effects on a CCGrid3D rewrite vertex positions each update. Most start from the original
 * vertices through changeVertices, so every frame is computed from the undistorted mesh rather
 * than piling up. Factories go through autoreleasedEffect with the matching initialiser, and
 * copies rebuild owned instances from the stored parameters. Wave-like effects take a phase of
 * 2π·t·count, so count full cycles pass over the action's time. They scale their motion by the
 * shown amplitude, which amplitude wrappers drive through setAmplitudeRate. The lens ignores time
 * and recomputes only when marked dirty.
 */
#include "libs/nimbrel2d/CCActionGrid3D.h"

#include <cmath>
#include <numbers>

#include "libs/nimbrel2d/Support/CCRandom.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Exception.h"

namespace nimbrel2d {

namespace {

/// The phase of `count` waves (or twirls) at time t.
float phaseOf(ccTime t, int count) { return 2 * std::numbers::pi_v<float> * t * count; }

// Only x and y count; z is ignored, so a vertex is measured by where it sits in the image's plane.
float distance(const ccVertex3F& v, CGPoint c) { return std::hypot(v.x - c.x, v.y - c.y); }

}  // namespace

// ---- waves in depth ----

CCWaves3D* CCWaves3D::actionWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration) {
    return autoreleasedEffect<CCWaves3D>(&CCWaves3D::initWithWaves, waves, amplitude, gridSize, duration);
}

bool CCWaves3D::initWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    waves_ = waves;
    amplitude_ = amplitude;
    // The rate starts at 1 so that, without a wrapper, the full amplitude shows.
    amplitudeRate_ = 1;
    return true;
}

void CCWaves3D::update(ccTime t) {
    const float phase = phaseOf(t, waves_), a = shownAmplitude();
    // The phase shifts by 0.01 rad per pixel of x+y, so crests run diagonally: v.x+v.y=314 adds
    // about π.
    changeVertices([&](int, int, ccVertex3F& v) { v.z += std::sin(phase + (v.x + v.y) * 0.01f) * a; });
}

CCWaves3D* CCWaves3D::copy() const {
    // The copy goes through the initialiser, so it starts again at amplitude rate 1 but keeps the
    // current amplitude.
    return ownedAction<CCWaves3D>(&CCWaves3D::initWithWaves, waves_, amplitude_, gridSize_, duration_);
}

// ---- flips ----

CCFlipX3D* CCFlipX3D::actionWithDuration(ccTime duration) {
    return autoreleasedEffect<CCFlipX3D>(&CCFlipX3D::initWithDuration, duration);
}

// A flip always uses one cell, so its four corners are the only vertices.
bool CCFlipX3D::initWithDuration(ccTime duration) { return initWithSize({1, 1}, duration); }

bool CCFlipX3D::initWithSize(ccGridSize gridSize, ccTime duration) {
    // The size is checked before the base initialiser, so a wrong size raises instead of returning
    // false.
    if (gridSize.x != 1 || gridSize.y != 1) platform::raise("FlipX3D", "Grid size must be (1,1)");
    return CCGrid3DAction::initWithSize(gridSize, duration);
}

void CCFlipX3D::update(ccTime t) {
    CCGrid3D* grid = targetGrid();
    if (!grid) return;
    // angle runs from 0 to π over the action. mz peaks at t=0.5, and mx falls from 1 to 0, so d
    // grows from 0 to extent.
    const float angle = std::numbers::pi_v<float> * t;
    const float mz = std::sin(angle), mx = std::cos(angle / 2);
    float ccVertex3F::*const turned = turnedCoordinate();
    // The corners low and high along the turned coordinate.
    const bool acrossX = turned == &ccVertex3F::x;
    // For the x flip the low pair is the left column (0,0),(0,1) and the high pair is (1,0),(1,1);
    // for y the pairs are the bottom and top rows.
    const ccGridSize low[2] = {{0, 0}, acrossX ? ccGridSize{0, 1} : ccGridSize{1, 0}};
    const ccGridSize high[2] = {acrossX ? ccGridSize{1, 0} : ccGridSize{0, 1}, {1, 1}};
    const float atHigh = grid->originalVertex({1, 1}).*turned, atLow = grid->originalVertex({0, 0}).*turned;
    // The pair that turns towards the viewer is pinned at the moving edge, the other goes back.
    const bool upright = atHigh > atLow;
    // extent is the larger original coordinate. For example, with 0 and 100 at t=0.5: mx≈0.707
    // gives d≈29.3, and mz=1 gives dZ=|floor(25)|=25.
    const float extent = upright ? atHigh : atLow;
    const float d = extent - extent * mx;
    const float dZ = std::fabs(std::floor(extent * mz / 4));
    for (int k = 0; k < 2; ++k) {
        ccVertex3F front = grid->originalVertex(upright ? low[k] : high[k]);
        // The front pair's turned coordinate is set to d outright, while the back pair is shifted
        // by −d from its original.
        front.*turned = d;
        // The front pair comes up by dZ and the back pair goes down by the same amount, so the
        // image tilts about its middle.
        front.z += dZ;
        grid->setVertex(upright ? low[k] : high[k], front);
        ccVertex3F back = grid->originalVertex(upright ? high[k] : low[k]);
        back.*turned -= d;
        back.z -= dZ;
        grid->setVertex(upright ? high[k] : low[k], back);
    }
}

CCFlipX3D* CCFlipX3D::copy() const { return ownedAction<CCFlipX3D>(&CCFlipX3D::initWithDuration, duration_); }

CCFlipY3D* CCFlipY3D::actionWithDuration(ccTime duration) {
    return autoreleasedEffect<CCFlipY3D>(&CCFlipY3D::initWithDuration, duration);
}

// CCFlipY3D inherits the initialisers and update; only turnedCoordinate differs, so the same code
// swaps rows for columns.
CCFlipY3D* CCFlipY3D::copy() const { return ownedAction<CCFlipY3D>(&CCFlipY3D::initWithDuration, duration_); }

// ---- lens ----

CCLens3D* CCLens3D::actionWithPosition(CGPoint position, float radius, ccGridSize gridSize, ccTime duration) {
    return autoreleasedEffect<CCLens3D>(&CCLens3D::initWithPosition, position, radius, gridSize, duration);
}

bool CCLens3D::initWithPosition(CGPoint position, float radius, ccGridSize gridSize, ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    position_ = {-1, -1};  // so the first position counts as a change
    setPosition(position);
    radius_ = radius;
    lensEffect_ = 0.7f;
    // Set regardless of setPosition, so the first update always computes the mesh.
    dirty_ = true;
    return true;
}

void CCLens3D::setPosition(CGPoint position) {
    // An equal position returns early and keeps the mesh already computed.
    if (position == position_) return;
    CCCentredEffect::setPosition(position);
    dirty_ = true;
}

void CCLens3D::startWithTarget(CCNode* target) {
    CCGrid3DAction::startWithTarget(target);
    // A start may bring an undistorted grid.
    dirty_ = true;
}

void CCLens3D::update(ccTime) {
    // The computed mesh stays on the grid between updates, so updates while clean do nothing.
    if (!dirty_) return;
    const CGPoint c = positionInPixels_;
    changeVertices([&](int, int, ccVertex3F& v) {
        const float d = distance(v, c);
        // Vertices at the centre or at or beyond the radius keep their original position.
        if (d <= 0 || d >= radius_) return;
        float share = (radius_ - d) / radius_;
        // Keeps the log below away from zero.
        if (share == 0) share = 0.001f;
        // exp(log(share)·lensEffect) is share^lensEffect. With radius 100, d=50 and 0.7:
        // 0.5^0.7≈0.616, so lifted≈61.6 and z rises by about 43.1.
        const float lifted = std::exp(std::log(share) * lensEffect_) * radius_;
        v.z += lifted * lensEffect_;
    });
    dirty_ = false;
}

CCLens3D* CCLens3D::copy() const {
    // lensEffect_ is not passed on, so a copy has the initialiser's 0.7.
    return ownedAction<CCLens3D>(&CCLens3D::initWithPosition, position_, radius_, gridSize_, duration_);
}

// ---- ripple ----

CCRipple3D* CCRipple3D::actionWithPosition(CGPoint position, float radius, int waves, float amplitude,
                                           ccGridSize gridSize, ccTime duration) {
    return autoreleasedEffect<CCRipple3D>(&CCRipple3D::initWithPosition, position, radius, waves, amplitude,
                                          gridSize, duration);
}

bool CCRipple3D::initWithPosition(CGPoint position, float radius, int waves, float amplitude,
                                  ccGridSize gridSize, ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    // CCCentredEffect::setPosition stores any value, so no sentinel is needed here, unlike the
    // lens.
    setPosition(position);
    radius_ = radius;
    waves_ = waves;
    amplitude_ = amplitude;
    amplitudeRate_ = 1;
    return true;
}

void CCRipple3D::update(ccTime t) {
    const float phase = phaseOf(t, waves_), a = shownAmplitude();
    const CGPoint c = positionInPixels_;
    changeVertices([&](int, int, ccVertex3F& v) {
        const float d = distance(v, c);
        // Only vertices inside the radius ripple.
        if (d >= radius_) return;
        const float fromRim = radius_ - d;
        // The weight is the squared share from the rim: with radius 100 and d=50, fromRim is 50
        // and rate is 0.25, rising to 1 at the centre.
        const float rate = (fromRim / radius_) * (fromRim / radius_);
        // The phase advances 0.1 rad per pixel from the rim, which makes the rings.
        v.z += std::sin(phase + fromRim * 0.1f) * a * rate;
    });
}

CCRipple3D* CCRipple3D::copy() const {
    return ownedAction<CCRipple3D>(&CCRipple3D::initWithPosition, position_, radius_, waves_, amplitude_,
                                   gridSize_, duration_);
}

// ---- shaking ----

CCShaky3D* CCShaky3D::actionWithRange(int range, bool shakeZ, ccGridSize gridSize, ccTime duration) {
    return autoreleasedEffect<CCShaky3D>(&CCShaky3D::initWithRange, range, shakeZ, gridSize, duration);
}

bool CCShaky3D::initWithRange(int range, bool shakeZ, ccGridSize gridSize, ccTime duration) {
    // Checked before the base initialiser; with 0 the class's range of −range to range−1 would be
    // empty.
    PF_ASSERT(range >= 1, "The shake range must be at least 1");
    if (!initWithSize(gridSize, duration)) return false;
    randrange_ = range;
    shakeZ_ = shakeZ;
    return true;
}

void CCShaky3D::update(ccTime) {
    // The offsets are applied to the original vertices each update, so the shaking jitters in
    // place and does not drift.
    changeVertices([&](int, int, ccVertex3F& v) {
        v.x += CCRandom::offset(randrange_);
        v.y += CCRandom::offset(randrange_);
        if (shakeZ_) v.z += CCRandom::offset(randrange_);
    });
}

CCShaky3D* CCShaky3D::copy() const {
    return ownedAction<CCShaky3D>(&CCShaky3D::initWithRange, randrange_, shakeZ_, gridSize_, duration_);
}

// ---- liquid ----

CCLiquid* CCLiquid::actionWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration) {
    return autoreleasedEffect<CCLiquid>(&CCLiquid::initWithWaves, waves, amplitude, gridSize, duration);
}

bool CCLiquid::initWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    waves_ = waves;
    amplitude_ = amplitude;
    amplitudeRate_ = 1;
    return true;
}

void CCLiquid::update(ccTime t) {
    // Vertices run from 0 to gridSize on each axis, so the range 1 to gridSize−1 skips only the
    // outer ring, and a 1×1 grid moves nothing.
    const float phase = phaseOf(t, waves_), a = shownAmplitude();
    // The border stays where it is.
    changeVertices({1, 1}, {gridSize_.x - 1, gridSize_.y - 1}, [&](int, int, ccVertex3F& v) {
        const float x = v.x, y = v.y;
        // Each axis moves by a wave over its own coordinate: x=157 adds 1.57 rad to the phase of
        // the x shift.
        v.x += std::sin(phase + x * 0.01f) * a;
        v.y += std::sin(phase + y * 0.01f) * a;
    });
}

CCLiquid* CCLiquid::copy() const {
    return ownedAction<CCLiquid>(&CCLiquid::initWithWaves, waves_, amplitude_, gridSize_, duration_);
}

// ---- waves in the plane ----

CCWaves* CCWaves::actionWithWaves(int waves, float amplitude, bool horizontal, bool vertical,
                                  ccGridSize gridSize, ccTime duration) {
    return autoreleasedEffect<CCWaves>(&CCWaves::initWithWaves, waves, amplitude, horizontal, vertical,
                                       gridSize, duration);
}

bool CCWaves::initWithWaves(int waves, float amplitude, bool horizontal, bool vertical, ccGridSize gridSize,
                            ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    waves_ = waves;
    amplitude_ = amplitude;
    amplitudeRate_ = 1;
    horizontal_ = horizontal;
    vertical_ = vertical;
    return true;
}

void CCWaves::update(ccTime t) {
    const float phase = phaseOf(t, waves_), a = shownAmplitude();
    changeVertices([&](int, int, ccVertex3F& v) {
        // vertical shifts x by a wave over y; y=157, for example, adds 1.57 rad to its phase.
        if (vertical_) v.x += std::sin(phase + v.y * 0.01f) * a;
        if (horizontal_) v.y += std::sin(phase + v.x * 0.01f) * a;  // from the x just moved
    });
}

CCWaves* CCWaves::copy() const {
    return ownedAction<CCWaves>(&CCWaves::initWithWaves, waves_, amplitude_, horizontal_, vertical_,
                                gridSize_, duration_);
}

// ---- twirl ----

CCTwirl* CCTwirl::actionWithPosition(CGPoint position, int twirls, float amplitude, ccGridSize gridSize,
                                     ccTime duration) {
    return autoreleasedEffect<CCTwirl>(&CCTwirl::initWithPosition, position, twirls, amplitude, gridSize,
                                       duration);
}

bool CCTwirl::initWithPosition(CGPoint position, int twirls, float amplitude, ccGridSize gridSize,
                               ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    setPosition(position);
    twirls_ = twirls;
    amplitude_ = amplitude;
    amplitudeRate_ = 1;
    return true;
}

void CCTwirl::update(ccTime t) {
    // No shownAmplitude here; amplitude_ and amplitudeRate_ enter the angle directly below.
    const float phase = phaseOf(t, twirls_);
    const CGPoint c = positionInPixels_;
    changeVertices([&](int i, int j, ccVertex3F& v) {
        // Cells from the grid's middle.
        const float r = std::hypot(i - gridSize_.x / 2.0f, j - gridSize_.y / 2.0f);
        // cos(π/2+phase) equals −sin(phase), so the angle is 0 at t=0 and swings within
        // ±r·amplitude·0.1·rate each twirl. For example, r=5 and amplitude 1 give at most 0.5 rad.
        const float a =
            r * std::cos(std::numbers::pi_v<float> / 2 + phase) * amplitude_ * 0.1f * amplitudeRate_;
        const float dx = v.x - c.x, dy = v.y - c.y;
        // Rotates the vertex's offset from the point by angle a, keeping its distance to the
        // point. r is counted in cells from the grid's middle, not from the point.
        v.x = c.x + std::cos(a) * dx + std::sin(a) * dy;
        v.y = c.y + std::cos(a) * dy - std::sin(a) * dx;
    });
}

CCTwirl* CCTwirl::copy() const {
    return ownedAction<CCTwirl>(&CCTwirl::initWithPosition, position_, twirls_, amplitude_, gridSize_,
                                duration_);
}

}  // namespace nimbrel2d
