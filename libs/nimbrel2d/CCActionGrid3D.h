#pragma once

#include "libs/nimbrel2d/CCActionGrid.h"
#include "libs/nimbrel2d/ccMacros.h"

namespace nimbrel2d {

/// What the effects with an amplitude share: the amplitude, and the rate of it that shows (driven by
/// the amplitude wrappers).
template <class Base>
class CCAmplitudeEffect : public Base {
public:
    float amplitude() const { return amplitude_; }
    void setAmplitude(float amplitude) { amplitude_ = amplitude; }
    float amplitudeRate() const override { return amplitudeRate_; }
    void setAmplitudeRate(float rate) override { amplitudeRate_ = rate; }

protected:
    /// How far an update moves at the most.
    float shownAmplitude() const { return amplitude_ * amplitudeRate_; }

    float amplitude_ = 0;
    float amplitudeRate_ = 1;
};

/// What the effects around a point share: the point, kept in points and in pixels.
template <class Base>
class CCCentredEffect : public Base {
public:
    CGPoint position() const { return position_; }
    virtual void setPosition(CGPoint position) {
        position_ = position;
        positionInPixels_ = {position.x * CC_CONTENT_SCALE_FACTOR(), position.y * CC_CONTENT_SCALE_FACTOR()};
    }

protected:
    CGPoint position_;
    CGPoint positionInPixels_;
};

/// Waves running across the image in depth.
class CCWaves3D : public CCAmplitudeEffect<CCGrid3DAction> {
public:
    static CCWaves3D* actionWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCWaves3D* copy() const override;

private:
    int waves_ = 0;
};

/// The image turns over about its vertical middle. Its grid is one cell.
class CCFlipX3D : public CCGrid3DAction {
public:
    static CCFlipX3D* actionWithDuration(ccTime duration);
    [[nodiscard]] bool initWithDuration(ccTime duration);
    /// Raises "FlipX3D" "Grid size must be (1,1)" for any other size.
    [[nodiscard]] bool initWithSize(ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCFlipX3D* copy() const override;

protected:
    /// The coordinate the image turns across: x here.
    virtual float ccVertex3F::*turnedCoordinate() const { return &ccVertex3F::x; }
};

/// The image turns over about its horizontal middle.
class CCFlipY3D : public CCFlipX3D {
public:
    static CCFlipY3D* actionWithDuration(ccTime duration);
    CCFlipY3D* copy() const override;

protected:
    float ccVertex3F::*turnedCoordinate() const override { return &ccVertex3F::y; }
};

/// A lens over the image: a bulge of a radius (pixels) around a point. It does not change with time,
/// so the mesh is computed once per start and per change of position.
class CCLens3D : public CCCentredEffect<CCGrid3DAction> {
public:
    static CCLens3D* actionWithPosition(CGPoint position, float radius, ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithPosition(CGPoint position, float radius, ccGridSize gridSize, ccTime duration);
    float lensEffect() const { return lensEffect_; }
    void setLensEffect(float effect) { lensEffect_ = effect; }
    /// A new position is computed at the next update.
    void setPosition(CGPoint position) override;
    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCLens3D* copy() const override;

private:
    float radius_ = 0;
    float lensEffect_ = 0.7f;
    bool dirty_ = true;
};

/// Rings of waves in depth spreading from a point within a radius (pixels).
class CCRipple3D : public CCAmplitudeEffect<CCCentredEffect<CCGrid3DAction>> {
public:
    static CCRipple3D* actionWithPosition(CGPoint position, float radius, int waves, float amplitude,
                                          ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithPosition(CGPoint position, float radius, int waves, float amplitude,
                                        ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCRipple3D* copy() const override;

private:
    float radius_ = 0;
    int waves_ = 0;
};

/// Every vertex shaken by a random whole number of pixels, from -range to range - 1, each update.
class CCShaky3D : public CCGrid3DAction {
public:
    static CCShaky3D* actionWithRange(int range, bool shakeZ, ccGridSize gridSize, ccTime duration);
    /// Asserts a range of at least 1.
    [[nodiscard]] bool initWithRange(int range, bool shakeZ, ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCShaky3D* copy() const override;

private:
    int randrange_ = 0;
    bool shakeZ_ = false;
};

/// The image wobbles like liquid; its edges stay straight.
class CCLiquid : public CCAmplitudeEffect<CCGrid3DAction> {
public:
    static CCLiquid* actionWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCLiquid* copy() const override;

private:
    int waves_ = 0;
};

/// Waves in the image's plane: `vertical` moves vertices sideways along waves running up, then
/// `horizontal` moves them up and down along waves running across.
class CCWaves : public CCAmplitudeEffect<CCGrid3DAction> {
public:
    static CCWaves* actionWithWaves(int waves, float amplitude, bool horizontal, bool vertical,
                                    ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithWaves(int waves, float amplitude, bool horizontal, bool vertical,
                                     ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCWaves* copy() const override;

private:
    int waves_ = 0;
    bool vertical_ = false;
    bool horizontal_ = false;
};

/// The image twisted about a point, more the further from the grid's middle.
class CCTwirl : public CCAmplitudeEffect<CCCentredEffect<CCGrid3DAction>> {
public:
    static CCTwirl* actionWithPosition(CGPoint position, int twirls, float amplitude, ccGridSize gridSize,
                                       ccTime duration);
    [[nodiscard]] bool initWithPosition(CGPoint position, int twirls, float amplitude, ccGridSize gridSize,
                                        ccTime duration);
    void update(ccTime t) override;
    CCTwirl* copy() const override;

private:
    int twirls_ = 0;
};

}  // namespace nimbrel2d
