#pragma once

#include <vector>

#include "libs/nimbrel2d/CCActionGrid3D.h"

namespace nimbrel2d {

/// Every tile shaken by random whole numbers of pixels, from -range to range - 1, each update.
class CCShakyTiles3D : public CCTiledGrid3DAction {
public:
    static CCShakyTiles3D* actionWithRange(int range, bool shakeZ, ccGridSize gridSize, ccTime duration);
    /// Asserts a range of at least 1.
    [[nodiscard]] bool initWithRange(int range, bool shakeZ, ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCShakyTiles3D* copy() const override;

protected:
    int randrange_ = 0;
    bool shakeZ_ = false;
};

/// The tiles are thrown apart by random offsets once, at the first update after each start, and
/// stay there.
class CCShatteredTiles3D : public CCShakyTiles3D {
public:
    static CCShatteredTiles3D* actionWithRange(int range, bool shatterZ, ccGridSize gridSize,
                                               ccTime duration);
    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCShatteredTiles3D* copy() const override;

private:
    bool once_ = false;
};

/// The tiles slide to the places of a random order. A seed of -1 leaves the engine's random numbers
/// as they are; any other seeds them, so equal seeds give equal orders.
class CCShuffleTiles : public CCTiledGrid3DAction {
public:
    static CCShuffleTiles* actionWithSeed(int seed, ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithSeed(int seed, ccGridSize gridSize, ccTime duration);
    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCShuffleTiles* copy() const override;
    /// Tile number k's place in the shuffled order, from the last start.
    const std::vector<int>& tilesOrder() const { return tilesOrder_; }

private:
    int seed_ = -1;
    std::vector<int> tilesOrder_;
};

/// The tiles shrink about their centres and vanish, from the bottom-left corner towards the
/// top-right.
class CCFadeOutTRTiles : public CCTiledGrid3DAction {
public:
    static CCFadeOutTRTiles* actionWithSize(ccGridSize gridSize, ccTime duration) {
        return autoreleasedWithSize<CCFadeOutTRTiles>(gridSize, duration);
    }
    void update(ccTime t) override;
    CCFadeOutTRTiles* copy() const override { return ownedWithSize<CCFadeOutTRTiles>(gridSize_, duration_); }

    /// How much of a tile is left at time t: 0 none, 1 or more all of it.
    virtual float testFunc(ccGridSize position, ccTime time) const;
    void turnOnTile(ccGridSize position);
    void turnOffTile(ccGridSize position);
    /// Shrinks the tile about its centre to the share d (0 to 1) of its size.
    virtual void transformTile(ccGridSize position, float distance);
};

/// From the top-right corner towards the bottom-left.
class CCFadeOutBLTiles : public CCFadeOutTRTiles {
public:
    static CCFadeOutBLTiles* actionWithSize(ccGridSize gridSize, ccTime duration) {
        return autoreleasedWithSize<CCFadeOutBLTiles>(gridSize, duration);
    }
    CCFadeOutBLTiles* copy() const override { return ownedWithSize<CCFadeOutBLTiles>(gridSize_, duration_); }
    float testFunc(ccGridSize position, ccTime time) const override;
};

/// From the bottom row upwards; tiles keep their width as they go.
class CCFadeOutUpTiles : public CCFadeOutTRTiles {
public:
    static CCFadeOutUpTiles* actionWithSize(ccGridSize gridSize, ccTime duration) {
        return autoreleasedWithSize<CCFadeOutUpTiles>(gridSize, duration);
    }
    CCFadeOutUpTiles* copy() const override { return ownedWithSize<CCFadeOutUpTiles>(gridSize_, duration_); }
    float testFunc(ccGridSize position, ccTime time) const override;
    void transformTile(ccGridSize position, float distance) override;
};

/// From the top row downwards.
class CCFadeOutDownTiles : public CCFadeOutUpTiles {
public:
    static CCFadeOutDownTiles* actionWithSize(ccGridSize gridSize, ccTime duration) {
        return autoreleasedWithSize<CCFadeOutDownTiles>(gridSize, duration);
    }
    CCFadeOutDownTiles* copy() const override {
        return ownedWithSize<CCFadeOutDownTiles>(gridSize_, duration_);
    }
    float testFunc(ccGridSize position, ccTime time) const override;
};

/// The tiles turn off one by one in a random order, all of them by the end. Made by size, it is
/// seeded with 0, so every such run turns them off in the same order.
class CCTurnOffTiles : public CCTiledGrid3DAction {
public:
    static CCTurnOffTiles* actionWithSize(ccGridSize gridSize, ccTime duration) {
        return actionWithSeed(0, gridSize, duration);
    }
    static CCTurnOffTiles* actionWithSeed(int seed, ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithSeed(int seed, ccGridSize gridSize, ccTime duration);
    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCTurnOffTiles* copy() const override;
    const std::vector<int>& tilesOrder() const { return tilesOrder_; }

private:
    int seed_ = 0;
    std::vector<int> tilesOrder_;
};

/// Waves running across the image lift whole tiles.
class CCWavesTiles3D : public CCAmplitudeEffect<CCTiledGrid3DAction> {
public:
    static CCWavesTiles3D* actionWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCWavesTiles3D* copy() const override;

private:
    int waves_ = 0;
};

/// The tiles jump, a checkerboard's two colours in turn.
class CCJumpTiles3D : public CCAmplitudeEffect<CCTiledGrid3DAction> {
public:
    static CCJumpTiles3D* actionWithJumps(int jumps, float amplitude, ccGridSize gridSize, ccTime duration);
    [[nodiscard]] bool initWithJumps(int jumps, float amplitude, ccGridSize gridSize, ccTime duration);
    void update(ccTime t) override;
    CCJumpTiles3D* copy() const override;

private:
    int jumps_ = 0;
};

/// The image's columns slide apart, odd ones up and even ones down, a window's height by the end.
class CCSplitCols : public CCTiledGrid3DAction {
public:
    static CCSplitCols* actionWithCols(int cols, ccTime duration);
    [[nodiscard]] bool initWithCols(int cols, ccTime duration);
    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCSplitCols* copy() const override;

protected:
    /// The cells moved and how far each goes by the end, odd ones the positive way.
    void splitApart(ccTime t, float ccVertex3F::*coordinate, float distance);

    CGSize winSize_;
};

/// The image's rows slide apart, odd ones right and even ones left, a window's width by the end.
class CCSplitRows : public CCSplitCols {
public:
    static CCSplitRows* actionWithRows(int rows, ccTime duration);
    [[nodiscard]] bool initWithRows(int rows, ccTime duration);
    void update(ccTime t) override;
    CCSplitRows* copy() const override;
};

}  // namespace nimbrel2d
