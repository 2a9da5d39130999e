/*
 * Tile effects for a tiled 3D grid: the actions change the four corners of each grid cell's quad,
 * either through changeTiles or by setting tiles on the target's grid. Helpers in the anonymous
 * namespace do the shared corner work: random shakes, moving a whole tile, and a shuffled order of
 * tile numbers. The shuffle and turn-off actions build that order at each start, so their update
 * relies on start having run. The fade-outs ask a virtual testFunc how much of each tile is left
 * and then show, hide or shrink that tile.
 */
#include "libs/nimbrel2d/CCActionTiledGrid.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/Support/CCRandom.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {

// The corners are indexed 0 to 3 from bl, so the loops below rely on the four ccVertex3F fields
// lying next to each other.
ccVertex3F* cornersOf(ccQuad3& tile) { return &tile.bl; }

/// Adds random offsets to the corners' x, then their y, then (when asked) their z.
void shake(ccQuad3& tile, int range, bool alsoZ) {
    ccVertex3F* corners = cornersOf(tile);
    for (float ccVertex3F::*coordinate : {&ccVertex3F::x, &ccVertex3F::y, &ccVertex3F::z}) {
        // z comes last in the list, so breaking here skips only z.
        if (coordinate == &ccVertex3F::z && !alsoZ) break;
        for (int k = 0; k < 4; ++k) corners[k].*coordinate += CCRandom::offset(range);
    }
}

/// Moves every corner of a tile.
void moveTile(ccQuad3& tile, float dx, float dy, float dz = 0) {
    ccVertex3F* corners = cornersOf(tile);
    for (int k = 0; k < 4; ++k) corners[k] = {corners[k].x + dx, corners[k].y + dy, corners[k].z + dz};
}

/// The tile numbers 0 .. count - 1 in a random order: seeded first unless the seed is -1.
std::vector<int> shuffledOrder(int seed, int count) {
    // A seed of −1 keeps the current random state, so such orders differ from run to run.
    if (seed != -1) CCRandom::seed(static_cast<unsigned>(seed));
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Fisher–Yates: each k swaps with a random index in 0..k. A count of 0 gives an empty order.
    for (int k = count - 1; k >= 0; --k) std::swap(order[k], order[CCRandom::next() % (k + 1)]);
    return order;
}

}  // namespace

// ---- shaking and shattering ----

CCShakyTiles3D* CCShakyTiles3D::actionWithRange(int range, bool shakeZ, ccGridSize gridSize,
                                                ccTime duration) {
    return autoreleasedEffect<CCShakyTiles3D>(&CCShakyTiles3D::initWithRange, range, shakeZ, gridSize,
                                              duration);
}

bool CCShakyTiles3D::initWithRange(int range, bool shakeZ, ccGridSize gridSize, ccTime duration) {
    // Checked before the grid is set up, so a bad range is reported however the action is built.
    PF_ASSERT(range >= 1, "The shake range must be at least 1");
    if (!initWithSize(gridSize, duration)) return false;
    randrange_ = range;
    shakeZ_ = shakeZ;
    return true;
}

void CCShakyTiles3D::update(ccTime) {
    // Time is not used: each update shakes with new random offsets.
    changeTiles([&](int, int, ccQuad3& tile) { shake(tile, randrange_, shakeZ_); });
}

CCShakyTiles3D* CCShakyTiles3D::copy() const {
    return ownedAction<CCShakyTiles3D>(&CCShakyTiles3D::initWithRange, randrange_, shakeZ_, gridSize_,
                                       duration_);
}

CCShatteredTiles3D* CCShatteredTiles3D::actionWithRange(int range, bool shatterZ, ccGridSize gridSize,
                                                        ccTime duration) {
    return autoreleasedEffect<CCShatteredTiles3D>(&CCShatteredTiles3D::initWithRange, range, shatterZ,
                                                  gridSize, duration);
}

void CCShatteredTiles3D::startWithTarget(CCNode* target) {
    CCShakyTiles3D::startWithTarget(target);
    // Reset here, so a rerun of the same action shatters once more.
    once_ = false;  // each start shatters its grid afresh
}

void CCShatteredTiles3D::update(ccTime t) {
    // Only the first update after a start shakes the tiles; later updates return without touching
    // them.
    if (once_) return;
    CCShakyTiles3D::update(t);
    once_ = true;
}

CCShatteredTiles3D* CCShatteredTiles3D::copy() const {
    return ownedAction<CCShatteredTiles3D>(&CCShatteredTiles3D::initWithRange, randrange_, shakeZ_, gridSize_,
                                           duration_);
}

// ---- shuffling ----

CCShuffleTiles* CCShuffleTiles::actionWithSeed(int seed, ccGridSize gridSize, ccTime duration) {
    return autoreleasedEffect<CCShuffleTiles>(&CCShuffleTiles::initWithSeed, seed, gridSize, duration);
}

bool CCShuffleTiles::initWithSeed(int seed, ccGridSize gridSize, ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    seed_ = seed;
    return true;
}

void CCShuffleTiles::startWithTarget(CCNode* target) {
    CCTiledGrid3DAction::startWithTarget(target);
    // Rebuilt at each start; with any seed other than −1 every start gives the same order.
    tilesOrder_ = shuffledOrder(seed_, gridSize_.x * gridSize_.y);
}

void CCShuffleTiles::update(ccTime t) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const CGPoint step = grid->step();
    changeTiles([&](int i, int j, ccQuad3& tile) {
        // From its own cell towards the cell its number has in the order, whole pixels at a time.
        const int place = tilesOrder_[static_cast<std::size_t>(i * gridSize_.y + j)];
        const float cellsX = float(place / gridSize_.y - i) * t, cellsY = float(place % gridSize_.y - j) * t;
        // trunc rounds towards zero. Example: half a cell of 40 pixels at t = 0.5 is 20, and 0.3
        // of 45 pixels is 13.
        moveTile(tile, std::trunc(cellsX * step.x), std::trunc(cellsY * step.y));
    });
}

CCShuffleTiles* CCShuffleTiles::copy() const {
    return ownedAction<CCShuffleTiles>(&CCShuffleTiles::initWithSeed, seed_, gridSize_, duration_);
}

// ---- fading out ----

void CCFadeOutTRTiles::update(ccTime t) {
    for (int i = 0; i < gridSize_.x; ++i) {
        for (int j = 0; j < gridSize_.y; ++j) {
            const float left = testFunc({i, j}, t);
            // Above 1 counts as whole: the tile is restored to its original quad.
            if (left == 0)
                turnOffTile({i, j});
            else if (left < 1)
                transformTile({i, j}, left);
            else
                turnOnTile({i, j});
        }
    }
}

float CCFadeOutTRTiles::testFunc(ccGridSize position, ccTime time) const {
    const float n = (gridSize_.x + gridSize_.y) * time;
    // At t = 0 every tile counts as whole, and this also avoids dividing by zero.
    if (n == 0) return 1;
    // Example: on a 4 × 4 grid at t = 0.5, n is 4. Tile (1, 1) gives (2/4)^6 ≈ 0.016, nearly gone.
    // Tile (3, 3) gives (6/4)^6 > 1, whole. Tile (0, 0) gives 0, off.
    return std::pow((position.x + position.y) / n, 6.0f);
}

void CCFadeOutTRTiles::turnOnTile(ccGridSize position) { setTile(position, originalTile(position)); }

// The value-initialised quad puts all four corners at the origin, so the tile draws nothing.
void CCFadeOutTRTiles::turnOffTile(ccGridSize position) { setTile(position, ccQuad3{}); }

void CCFadeOutTRTiles::transformTile(ccGridSize position, float distance) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const CGPoint step = grid->step();
    // Example: a step of 40 and d = 0.25 give sx = 15, so the tile's width goes from 40 to 10, a
    // quarter of its size.
    const float sx = (1 - distance) * step.x / 2, sy = (1 - distance) * step.y / 2;
    // Starts from the original tile each time, so shrinking does not pile up from one update to
    // the next.
    ccQuad3 tile = grid->originalTile(position);
    tile.bl.x += sx, tile.bl.y += sy;
    tile.br.x -= sx, tile.br.y += sy;
    tile.tl.x += sx, tile.tl.y -= sy;
    tile.tr.x -= sx, tile.tr.y -= sy;
    grid->setTile(position, tile);
}

float CCFadeOutBLTiles::testFunc(ccGridSize position, ccTime time) const {
    const float n = (gridSize_.x + gridSize_.y) * (1 - time);
    // Guards against dividing by zero: the bottom-left tile always reads 1 and stays whole.
    if (position.x + position.y == 0) return 1;
    // n shrinks as time goes on, so tiles with the largest x + y fall below 1 first. At t = 1, n
    // is 0 and every tile other than (0, 0) is off.
    return std::pow(n / (position.x + position.y), 6.0f);
}

float CCFadeOutUpTiles::testFunc(ccGridSize position, ccTime time) const {
    const float n = gridSize_.y * time;
    if (n == 0) return 1;
    // Example: 4 rows at t = 0.5 give n = 2. Row 1 gives (1/2)^6, nearly gone, and row 3 gives
    // (3/2)^6, whole.
    return std::pow(position.y / n, 6.0f);
}

void CCFadeOutUpTiles::transformTile(ccGridSize position, float distance) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    // Only the height shrinks; x is left as it was.
    const float sy = (1 - distance) * grid->step().y / 2;
    ccQuad3 tile = grid->originalTile(position);
    tile.bl.y += sy;
    tile.br.y += sy;
    tile.tl.y -= sy;
    tile.tr.y -= sy;
    grid->setTile(position, tile);
}

float CCFadeOutDownTiles::testFunc(ccGridSize position, ccTime time) const {
    const float n = gridSize_.y * (1 - time);
    // Row 0 would divide by zero, so it always reads 1.
    if (position.y == 0) return 1;
    return std::pow(n / position.y, 6.0f);
}

// ---- turning off ----

CCTurnOffTiles* CCTurnOffTiles::actionWithSeed(int seed, ccGridSize gridSize, ccTime duration) {
    return autoreleasedEffect<CCTurnOffTiles>(&CCTurnOffTiles::initWithSeed, seed, gridSize, duration);
}

bool CCTurnOffTiles::initWithSeed(int seed, ccGridSize gridSize, ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    seed_ = seed;
    return true;
}

void CCTurnOffTiles::startWithTarget(CCNode* target) {
    CCTiledGrid3DAction::startWithTarget(target);
    tilesOrder_ = shuffledOrder(seed_, gridSize_.x * gridSize_.y);
}

void CCTurnOffTiles::update(ccTime t) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    // Example: 12 tiles at t = 0.5 give 6, so the first six numbers in the order are off. At t = 1
    // all 12 are off.
    const auto off = static_cast<std::size_t>(t * tilesOrder_.size());
    for (std::size_t k = 0; k < tilesOrder_.size(); ++k) {
        const ccGridSize position{tilesOrder_[k] / gridSize_.y, tilesOrder_[k] % gridSize_.y};
        // Every tile is set on each update, so tiles not yet due are restored even if t goes back
        // down.
        grid->setTile(position, k < off ? ccQuad3{} : grid->originalTile(position));
    }
}

CCTurnOffTiles* CCTurnOffTiles::copy() const {
    return ownedAction<CCTurnOffTiles>(&CCTurnOffTiles::initWithSeed, seed_, gridSize_, duration_);
}

// ---- waves and jumps ----

CCWavesTiles3D* CCWavesTiles3D::actionWithWaves(int waves, float amplitude, ccGridSize gridSize,
                                                ccTime duration) {
    return autoreleasedEffect<CCWavesTiles3D>(&CCWavesTiles3D::initWithWaves, waves, amplitude, gridSize,
                                              duration);
}

bool CCWavesTiles3D::initWithWaves(int waves, float amplitude, ccGridSize gridSize, ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    waves_ = waves;
    amplitude_ = amplitude;
    amplitudeRate_ = 1;
    return true;
}

void CCWavesTiles3D::update(ccTime t) {
    // The 0.01 factor turns a corner's position into a phase offset, so the wave moves across the
    // image.
    const float phase = 2 * std::numbers::pi_v<float> * t * waves_, a = shownAmplitude();
    changeTiles([&](int, int, ccQuad3& tile) {
        const float z = std::sin(phase + (tile.bl.x + tile.bl.y) * 0.01f) * a;
        // All four corners get the same z, so each tile rises flat rather than bending.
        tile.bl.z = tile.br.z = tile.tl.z = tile.tr.z = z;
    });
}

CCWavesTiles3D* CCWavesTiles3D::copy() const {
    return ownedAction<CCWavesTiles3D>(&CCWavesTiles3D::initWithWaves, waves_, amplitude_, gridSize_,
                                       duration_);
}

CCJumpTiles3D* CCJumpTiles3D::actionWithJumps(int jumps, float amplitude, ccGridSize gridSize,
                                              ccTime duration) {
    return autoreleasedEffect<CCJumpTiles3D>(&CCJumpTiles3D::initWithJumps, jumps, amplitude, gridSize,
                                             duration);
}

bool CCJumpTiles3D::initWithJumps(int jumps, float amplitude, ccGridSize gridSize, ccTime duration) {
    if (!initWithSize(gridSize, duration)) return false;
    jumps_ = jumps;
    amplitude_ = amplitude;
    amplitudeRate_ = 1;
    return true;
}

void CCJumpTiles3D::update(ccTime t) {
    const float a = shownAmplitude();
    const float even = std::sin(2 * std::numbers::pi_v<float> * t * jumps_) * a;
    // sin(x + π) = −sin x, so odd cells are always the negative of even cells: one colour rises
    // while the other sinks.
    const float odd = std::sin(std::numbers::pi_v<float> * (2 * t * jumps_ + 1)) * a;
    // (i + j) % 2 picks the checkerboard colour.
    changeTiles([&](int i, int j, ccQuad3& tile) { moveTile(tile, 0, 0, (i + j) % 2 == 0 ? even : odd); });
}

CCJumpTiles3D* CCJumpTiles3D::copy() const {
    return ownedAction<CCJumpTiles3D>(&CCJumpTiles3D::initWithJumps, jumps_, amplitude_, gridSize_,
                                      duration_);
}

// ---- splitting ----

CCSplitCols* CCSplitCols::actionWithCols(int cols, ccTime duration) {
    return autoreleasedEffect<CCSplitCols>(&CCSplitCols::initWithCols, cols, duration);
}

// One row of cells, so j is always 0 and i numbers the column.
bool CCSplitCols::initWithCols(int cols, ccTime duration) { return initWithSize({cols, 1}, duration); }

void CCSplitCols::startWithTarget(CCNode* target) {
    CCTiledGrid3DAction::startWithTarget(target);
    // Read at each start. CCSplitRows inherits this start, so its width comes from here too.
    winSize_ = CCDirector::sharedDirector()->winSizeInPixels();
}

void CCSplitCols::splitApart(ccTime t, float ccVertex3F::*coordinate, float distance) {
    changeTiles([&](int i, int j, ccQuad3& tile) {
        // One of i and j is always 0: the number of the column or row.
        const float direction = (i + j) % 2 == 1 ? 1 : -1;
        ccVertex3F* corners = cornersOf(tile);
        // The offset grows in proportion to t, reaching the full distance at t = 1.
        for (int k = 0; k < 4; ++k) corners[k].*coordinate += direction * distance * t;
    });
}

// Columns move along y, by the window's height.
void CCSplitCols::update(ccTime t) { splitApart(t, &ccVertex3F::y, winSize_.height); }

CCSplitCols* CCSplitCols::copy() const {
    // gridSize_.x holds the column count given to initWithCols.
    return ownedAction<CCSplitCols>(&CCSplitCols::initWithCols, gridSize_.x, duration_);
}

CCSplitRows* CCSplitRows::actionWithRows(int rows, ccTime duration) {
    return autoreleasedEffect<CCSplitRows>(&CCSplitRows::initWithRows, rows, duration);
}

// One column of cells, so i is always 0 and j numbers the row.
bool CCSplitRows::initWithRows(int rows, ccTime duration) { return initWithSize({1, rows}, duration); }

// Rows move along x, by the window's width.
void CCSplitRows::update(ccTime t) { splitApart(t, &ccVertex3F::x, winSize_.width); }

CCSplitRows* CCSplitRows::copy() const {
    // gridSize_.y holds the row count given to initWithRows.
    return ownedAction<CCSplitRows>(&CCSplitRows::initWithRows, gridSize_.y, duration_);
}

}  // namespace nimbrel2d
