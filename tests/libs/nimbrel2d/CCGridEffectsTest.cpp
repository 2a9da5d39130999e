// The vertex and tile effects on real grids of the director's 64 x 48 view: what each update writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCActionGrid3D.h"
#include "libs/nimbrel2d/CCActionPageTurn3D.h"
#include "libs/nimbrel2d/CCActionTiledGrid.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Support/CCRandom.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/OffscreenFixture.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

// Used by the page-curl test to catch a NaN or infinity in any coordinate of a vertex while the
// curl runs to its end.
bool isFinite(const ccVertex3F& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A tile with all four corners at the origin counts as turned off; tilesOff() counts tiles by this
// test.
bool isZero(const ccQuad3& q) {
    for (const ccVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr})
        if (v->x != 0 || v->y != 0 || v->z != 0) return false;
    return true;
}
bool sameQuad(const ccQuad3& a, const ccQuad3& b) {
    // Walks the four corners through pointers to members so both quads are read corner by corner;
    // coordinates are compared exactly, with no tolerance.
    for (auto corner : {&ccQuad3::bl, &ccQuad3::br, &ccQuad3::tl, &ccQuad3::tr}) {
        const ccVertex3F &u = a.*corner, &v = b.*corner;
        if (u.x != v.x || u.y != v.y || u.z != v.z) return false;
    }
    return true;
}

// Each test gets a fresh scene that the director is already running, and every effect is started
// on that same node, so grid() and tiles() always read the grid of the most recently started
// effect.
class CCGridEffectsTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        node_ = CCScene::node();
        // The scene must be running before any effect starts on it, so SetUp hands it to the
        // director right after the offscreen setup.
        director()->runWithScene(node_);
    }
    /// Starts the effect on the node and shows it at time t.
    template <class Effect>
    Effect* run(Effect* effect, ccTime t) {
        effect->startWithTarget(node_);
        effect->update(t);
        return effect;
    }
    // The casts give null for a grid of the other kind, so tiles() != nullptr tells a tiled effect
    // from a vertex one, and grid() is only usable after a vertex effect.
    CCGrid3D* grid() { return dynamic_cast<CCGrid3D*>(node_->grid()); }
    CCTiledGrid3D* tiles() { return dynamic_cast<CCTiledGrid3D*>(node_->grid()); }
    /// Every vertex (i, j) of the node's grid, with its original.
    void forEachVertex(const std::function<void(int, int, ccVertex3F, ccVertex3F)>& visit) {
        // A vertex grid of x by y cells has (x + 1) by (y + 1) vertices, hence the inclusive
        // bounds: {8, 6} visits 9 × 7 = 63 vertices.
        const ccGridSize size = grid()->gridSize();
        for (int i = 0; i <= size.x; ++i)
            for (int j = 0; j <= size.y; ++j)
                visit(i, j, grid()->vertex({i, j}), grid()->originalVertex({i, j}));
    }
    // Tiles are one per cell, so the bounds are exclusive: {12, 8} has 96 tiles, the count
    // expected once every tile is off.
    int tilesOff() {
        int off = 0;
        const ccGridSize size = tiles()->gridSize();
        for (int i = 0; i < size.x; ++i)
            for (int j = 0; j < size.y; ++j) off += isZero(tiles()->tile({i, j}));
        return off;
    }

    Ref<CCScene> node_;
};

/// One of each effect, for what every effect does alike.
struct Made {
    const char* name;
    std::function<CCGridAction*()> make;
    bool tiled;
};
std::vector<Made> everyEffect() {
    // Effects that take a size share a 4 × 3 grid. The flips and splits pass none, since they
    // choose their own grid, and a flip refuses any size other than (1, 1).
    const ccGridSize g{4, 3};
    return {
        {"waves 3D", [=] { return CCWaves3D::actionWithWaves(2, 5, g, 1); }, false},
        {"flip x", [] { return CCFlipX3D::actionWithDuration(1); }, false},
        {"flip y", [] { return CCFlipY3D::actionWithDuration(1); }, false},
        {"lens",
         [=] {
             return CCLens3D::actionWithPosition({32, 24}, 20, g, 1);
         },
         false},
        {"ripple",
         [=] {
             return CCRipple3D::actionWithPosition({32, 24}, 20, 2, 5, g, 1);
         },
         false},
        {"shaky", [=] { return CCShaky3D::actionWithRange(3, true, g, 1); }, false},
        {"liquid", [=] { return CCLiquid::actionWithWaves(2, 5, g, 1); }, false},
        {"waves", [=] { return CCWaves::actionWithWaves(2, 5, true, true, g, 1); }, false},
        {"twirl",
         [=] {
             return CCTwirl::actionWithPosition({32, 24}, 1, 2, g, 1);
         },
         false},
        {"page turn", [=] { return CCPageTurn3D::actionWithSize(g, 1); }, false},
        {"shaky tiles", [=] { return CCShakyTiles3D::actionWithRange(3, true, g, 1); }, true},
        {"shattered tiles", [=] { return CCShatteredTiles3D::actionWithRange(3, true, g, 1); }, true},
        {"shuffle", [=] { return CCShuffleTiles::actionWithSeed(5, g, 1); }, true},
        {"fade out TR", [=] { return CCFadeOutTRTiles::actionWithSize(g, 1); }, true},
        {"fade out BL", [=] { return CCFadeOutBLTiles::actionWithSize(g, 1); }, true},
        {"fade out up", [=] { return CCFadeOutUpTiles::actionWithSize(g, 1); }, true},
        {"fade out down", [=] { return CCFadeOutDownTiles::actionWithSize(g, 1); }, true},
        {"turn off", [=] { return CCTurnOffTiles::actionWithSize(g, 1); }, true},
        {"waves tiles", [=] { return CCWavesTiles3D::actionWithWaves(2, 5, g, 1); }, true},
        {"jump tiles", [=] { return CCJumpTiles3D::actionWithJumps(2, 5, g, 1); }, true},
        {"split cols", [] { return CCSplitCols::actionWithCols(3, 1); }, true},
        {"split rows", [] { return CCSplitRows::actionWithRows(3, 1); }, true},
    };
}

TEST_F(CCGridEffectsTest, EveryEffectCopiesItselfAndDrawsThroughItsKindOfGrid) {
    for (const Made& made : everyEffect()) {
        SCOPED_TRACE(made.name);
        Ref<CCGridAction> effect = made.make();
        ASSERT_TRUE(effect);
        // The test then runs only the copy, so any field the copy fails to carry over shows up in
        // what it draws.
        Ref<CCGridAction> copied = Ref<CCGridAction>::adopt(effect->copy());
        EXPECT_EQ(effect->className(), copied->className());
        EXPECT_EQ(effect->gridSize().x, copied->gridSize().x);
        EXPECT_EQ(effect->gridSize().y, copied->gridSize().y);
        EXPECT_EQ(effect->duration(), copied->duration());
        // Start, middle and end; each run restarts the copy, so every time is drawn from a fresh
        // start.
        for (ccTime t : {0.0f, 0.3f, 1.0f}) run(copied.get(), t);
        ASSERT_TRUE(node_->grid());
        EXPECT_TRUE(node_->grid()->active());
        EXPECT_EQ(made.tiled, tiles() != nullptr);
        // Drawn in a frame without a fault.
        runFrames(1);

        // With no grid to be had, an update changes nothing and draws the node as it is.
        CCConfiguration::sharedConfiguration()->setSupportsFramebufferObjects(false);
        node_->setGrid(nullptr);
        Ref<CCGridAction> ungridded = made.make();
        run(ungridded.get(), 0.5f);
        EXPECT_EQ(nullptr, node_->grid());
        runFrames(1);
        CCConfiguration::sharedConfiguration()->setSupportsFramebufferObjects(true);
    }
}

TEST_F(CCGridEffectsTest, APageCurlStartsFlatAndEndsTurnedOverAlongItsEdge) {
    Ref<CCPageTurn3D> curl = CCPageTurn3D::actionWithSize({8, 6}, 1);
    // At time 0 every vertex stays on its original x and y and is lifted to a z of exactly 0.5.
    run(curl.get(), 0);
    forEachVertex([](int i, int j, ccVertex3F v, ccVertex3F o) {
        SCOPED_TRACE(testing::Message() << i << "," << j);
        EXPECT_NEAR(o.x, v.x, 1e-3f);
        EXPECT_NEAR(o.y, v.y, 1e-3f);
        EXPECT_EQ(0.5f, v.z);
    });
    // 0.999 is checked next to 1.0 so that a value blowing up just short of the end is caught as
    // well as one at the end.
    for (ccTime t : {0.5f, 0.999f, 1.0f}) {
        curl->update(t);
        forEachVertex([&](int i, int j, ccVertex3F v, ccVertex3F) {
            EXPECT_TRUE(isFinite(v)) << t << " at " << i << "," << j;
            EXPECT_GE(v.z, 0.5f);
        });
    }
    // After update(1), the last time in the loop, every vertex has an x of exactly 0.
    forEachVertex(
        [](int, int, ccVertex3F v, ccVertex3F) { EXPECT_EQ(0, v.x) << "the whole page on its edge"; });
}

TEST_F(CCGridEffectsTest, VertexEffectsMoveWhatTheyShouldAndNothingElse) {
    // Ripple: centred on a vertex, radius 20 pixels; at and past the radius nothing moves.
    Ref<CCRipple3D> ripple = run(CCRipple3D::actionWithPosition({32, 24}, 20, 1, 10, {8, 6}, 1), 0.1f);
    forEachVertex([](int i, int j, ccVertex3F v, ccVertex3F o) {
        // The distance is measured from the original vertex, because the ripple's reach is decided
        // by where the vertex started.
        const float d = std::hypot(o.x - 32, o.y - 24);
        if (d >= 20) {
            EXPECT_EQ(o.z, v.z) << i << "," << j;
        }
    });
    // At the centre the distance is 0, so the lift is the full amplitude of 10 times the sine of
    // the phase for one wave at t = 0.1.
    EXPECT_FLOAT_EQ(std::sin(2 * float(M_PI) * 0.1f + 2) * 10, grid()->vertex({4, 3}).z)
        << "the centre, fully";

    // Liquid: the border stays, the inside moves.
    run(CCLiquid::actionWithWaves(1, 10, {8, 6}, 1), 0.3f);
    int innerMoved = 0;
    forEachVertex([&](int i, int j, ccVertex3F v, ccVertex3F o) {
        // On an 8 × 6 grid the inner vertices run from 1 to 7 across and from 1 to 5 up, which
        // gives the 7 × 5 = 35 expected to move.
        const bool border = i == 0 || j == 0 || i == 8 || j == 6;
        if (border) {
            EXPECT_TRUE(v.x == o.x && v.y == o.y) << i << "," << j;
        }
        innerMoved += !border && (v.x != o.x || v.y != o.y);
    });
    EXPECT_EQ(7 * 5, innerMoved);

    // Waves with both flags: the move along y follows the x already moved.
    run(CCWaves::actionWithWaves(1, 10, true, true, {8, 6}, 1), 0.2f);
    const ccVertex3F o = grid()->originalVertex({3, 2});
    // One wave at t = 0.2 gives a phase of 2π × 0.2 ≈ 1.257. The x shift uses the original y, and
    // the y shift uses the x already shifted, so the order of the two moves is tested.
    const float phase = 2 * float(M_PI) * 0.2f;
    const float x = o.x + std::sin(phase + o.y * 0.01f) * 10;
    EXPECT_FLOAT_EQ(x, grid()->vertex({3, 2}).x);
    EXPECT_FLOAT_EQ(o.y + std::sin(phase + x * 0.01f) * 10, grid()->vertex({3, 2}).y);

    // Shaking: whole pixels from -range to range - 1; a range below 1 is refused.
    run(CCShaky3D::actionWithRange(2, true, {8, 6}, 1), 0.5f);
    forEachVertex([](int, int, ccVertex3F v, ccVertex3F o) {
        for (float d : {v.x - o.x, v.y - o.y, v.z - o.z}) {
            EXPECT_EQ(d, std::round(d));
            EXPECT_TRUE(d >= -2 && d <= 1) << d;
        }
    });
    // The check must hold for each constructor that takes a range: 0 and -1 both fail with the
    // same message.
    EXPECT_ASSERTION(CCShaky3D::actionWithRange(0, false, {2, 2}, 1), "The shake range must be at least 1");
    EXPECT_ASSERTION(CCShakyTiles3D::actionWithRange(0, false, {2, 2}, 1),
                     "The shake range must be at least 1");
    EXPECT_ASSERTION(CCShatteredTiles3D::actionWithRange(-1, false, {2, 2}, 1),
                     "The shake range must be at least 1");
}

TEST_F(CCGridEffectsTest, ALensIsComputedOncePerPositionAndAgainAtEachStart) {
    Ref<CCLens3D> lens = run(CCLens3D::actionWithPosition({32, 24}, 20, {8, 6}, 1), 0.1f);
    // Vertex (4, 2) sits at (32, 16), 8 pixels from the centre and inside the radius of 20. Vertex
    // (0, 0) is 40 pixels away, outside it.
    const float lifted = grid()->vertex({4, 2}).z;  // 8 pixels below the centre
    EXPECT_GT(lifted, 0);
    EXPECT_EQ(0, grid()->vertex({4, 3}).z) << "the centre itself has no direction to bulge";
    EXPECT_EQ(0, grid()->vertex({0, 0}).z);

    // Unchanged: no work, whatever is in the mesh stays.
    grid()->setVertex({4, 2}, {1, 2, 3});
    lens->update(0.5f);
    lens->setPosition({32, 24});
    lens->update(0.6f);
    EXPECT_EQ(3, grid()->vertex({4, 2}).z);

    // A new position is computed at the next update.
    lens->setPosition({40, 24});
    lens->update(0.7f);
    EXPECT_NE(3, grid()->vertex({4, 2}).z);
    EXPECT_EQ(0.7f, lens->lensEffect());

    // Started again (as in a repeat), on a new undistorted grid: the lens is there again.
    lens->setPosition({32, 24});
    lens->update(0.8f);
    // Starting again gives a flat grid and makes the next update recompute, even though the
    // position matches the last one computed.
    lens->startWithTarget(node_);
    EXPECT_EQ(0, grid()->vertex({4, 2}).z);
    lens->update(0);
    EXPECT_FLOAT_EQ(lifted, grid()->vertex({4, 2}).z);
}

TEST_F(CCGridEffectsTest, FlipsTurnTheirCornersAboutTheMiddle) {
    // At the half, X = 64 (or Y = 48): the pinned pair at X - X cos 45°, the other pair back by as much,
    // z out and in by a quarter of X.
    struct Corner {
        ccGridSize at;
        float turned, z;
    };
    // At t = 0.5 the turn is 45°: dX = 64 − 64 cos 45° ≈ 18.75 and dY = 48 − 48 cos 45° ≈ 14.06.
    // The z of ±16 and ±12 are a quarter of 64 and 48.
    const float dX = 64 - 64 * std::cos(float(M_PI) / 4), dY = 48 - 48 * std::cos(float(M_PI) / 4);
    struct Case {
        const char* name;
        std::function<CCGridAction*()> make;
        // Points at the coordinate each flip turns, x for FlipX3D and y for FlipY3D, so one loop
        // checks both cases.
        float ccVertex3F::*turned;
        std::vector<Corner> corners;
    };
    const Case cases[] = {
        {"x",
         [] { return CCFlipX3D::actionWithDuration(1); },
         &ccVertex3F::x,
         {{{0, 0}, dX, 16}, {{0, 1}, dX, 16}, {{1, 0}, 64 - dX, -16}, {{1, 1}, 64 - dX, -16}}},
        {"y",
         [] { return CCFlipY3D::actionWithDuration(1); },
         &ccVertex3F::y,
         {{{0, 0}, dY, 12}, {{1, 0}, dY, 12}, {{0, 1}, 48 - dY, -12}, {{1, 1}, 48 - dY, -12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<CCGridAction> flip = run(c.make(), 0.5f);
        for (const Corner& corner : c.corners) {
            const ccVertex3F v = grid()->vertex(corner.at);
            EXPECT_NEAR(corner.turned, v.*c.turned, 1e-3f) << corner.at.x << "," << corner.at.y;
            EXPECT_EQ(corner.z, v.z) << corner.at.x << "," << corner.at.y;
        }
    }
    auto flip = platform::makeRef<CCFlipX3D>();
    // Made empty and then sized {2, 1}, the flip raises instead of accepting a grid other than one
    // cell.
    EXPECT_RAISES((void)flip->initWithSize({2, 1}, 1), "FlipX3D", "Grid size must be (1,1)");
}

TEST_F(CCGridEffectsTest, TilesTurnOffFadeOutAndSplitAsTheTimeGoes) {
    Ref<CCTurnOffTiles> off = run(CCTurnOffTiles::actionWithSize({12, 8}, 1), 0);
    EXPECT_EQ(0, tilesOff());
    off->update(0.5f);
    // Half of 96 tiles are off at t = 0.5, and all of them at t = 1.
    EXPECT_EQ(48, tilesOff());
    off->update(1);
    EXPECT_EQ(96, tilesOff());
    // Made by size, every run turns them off in the same order, whatever came before.
    const std::vector<int> order = off->tilesOrder();
    // Advancing the shared generator between runs must not change the order of an effect made by
    // size alone.
    CCRandom::next();
    Ref<CCTurnOffTiles> again = run(CCTurnOffTiles::actionWithSize({12, 8}, 1), 0);
    EXPECT_EQ(order, again->tilesOrder());

    // Fading out: whole at 0; then the first tile of each direction is off or shrinking.
    struct Fade {
        const char* name;
        std::function<CCGridAction*()> make;
        ccGridSize first;  // the first to go
        ccGridSize last;   // still whole at the half
        bool offAtHalf;
    };
    const Fade fades[] = {
        {"TR",
         [] {
             return CCFadeOutTRTiles::actionWithSize({12, 8}, 1);
         },
         {0, 0},
         {11, 7},
         true},
        {"BL",
         [] {
             return CCFadeOutBLTiles::actionWithSize({12, 8}, 1);
         },
         {11, 7},
         {0, 0},
         false},
        {"up",
         [] {
             return CCFadeOutUpTiles::actionWithSize({12, 8}, 1);
         },
         {5, 0},
         {5, 7},
         true},
        {"down",
         [] {
             return CCFadeOutDownTiles::actionWithSize({12, 8}, 1);
         },
         {5, 7},
         {5, 0},
         false},
    };
    for (const Fade& f : fades) {
        SCOPED_TRACE(f.name);
        Ref<CCGridAction> fade = run(f.make(), 0);
        EXPECT_EQ(0, tilesOff());
        // At time 0 every tile still matches its original exactly.
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 8; ++j)
                EXPECT_TRUE(sameQuad(tiles()->originalTile({i, j}), tiles()->tile({i, j})));
        fade->update(0.5f);
        const ccQuad3 first = tiles()->tile(f.first);
        // TR and up have already removed their first tile at the half. BL and down are still
        // shrinking theirs, so its height lies strictly between 0 and the original.
        if (f.offAtHalf) {
            EXPECT_TRUE(isZero(first));
        } else {
            const ccQuad3 whole = tiles()->originalTile(f.first);
            EXPECT_GT(first.tl.y - first.bl.y, 0);
            EXPECT_LT(first.tl.y - first.bl.y, whole.tl.y - whole.bl.y);
        }
        EXPECT_TRUE(sameQuad(tiles()->originalTile(f.last), tiles()->tile(f.last)));
    }
    // Up: a shrinking tile keeps its width and loses height on both sides alike.
    Ref<CCFadeOutUpTiles> up = run(CCFadeOutUpTiles::actionWithSize({12, 8}, 1), 0.5f);
    // Tile (2, 3) of the up fade keeps its width, and its bottom rises by the same amount its top
    // drops.
    const ccQuad3 o = tiles()->originalTile({2, 3}), q = tiles()->tile({2, 3});
    EXPECT_EQ(o.br.x - o.bl.x, q.br.x - q.bl.x);
    EXPECT_GT(q.bl.y, o.bl.y);
    EXPECT_FLOAT_EQ(q.bl.y - o.bl.y, o.tl.y - q.tl.y);

    // Split columns: at the half the middle one is up by half the window's height, the outer ones down.
    Ref<CCSplitCols> split = run(CCSplitCols::actionWithCols(3, 1), 0.5f);
    EXPECT_EQ(24, tiles()->tile({1, 0}).bl.y - tiles()->originalTile({1, 0}).bl.y);
    EXPECT_EQ(-24, tiles()->tile({0, 0}).tr.y - tiles()->originalTile({0, 0}).tr.y);
    EXPECT_EQ(-24, tiles()->tile({2, 0}).tl.y - tiles()->originalTile({2, 0}).tl.y);
    Ref<CCSplitRows> rows = run(CCSplitRows::actionWithRows(3, 1), 0.5f);
    EXPECT_EQ(32, tiles()->tile({0, 1}).br.x - tiles()->originalTile({0, 1}).br.x);
    EXPECT_EQ(-32, tiles()->tile({0, 2}).bl.x - tiles()->originalTile({0, 2}).bl.x);
}

TEST_F(CCGridEffectsTest, ShufflesFollowTheirSeedAndShatteringHappensOncePerStart) {
    const auto orderOf = [&](int seed) {
        // Each call makes and starts a new shuffle on the node, so the orders compared come from
        // independent runs.
        Ref<CCShuffleTiles> shuffle = run(CCShuffleTiles::actionWithSeed(seed, {6, 4}, 1), 0);
        return shuffle->tilesOrder();
    };
    EXPECT_EQ(orderOf(7), orderOf(7));
    EXPECT_NE(orderOf(7), orderOf(8));
    // -1 leaves the generator where it is: after seeding it with 7 the order is seed 7's.
    CCRandom::seed(7);
    EXPECT_EQ(orderOf(7), orderOf(-1));
    CCRandom::seed(8);
    EXPECT_EQ(orderOf(8), orderOf(-1));
    // At the end each tile stands in the cell its number has.
    Ref<CCShuffleTiles> shuffle = run(CCShuffleTiles::actionWithSeed(3, {6, 4}, 1), 1);
    const CGPoint step = tiles()->step();
    for (int n = 0; n < 24; ++n) {
        const int place = shuffle->tilesOrder()[n];
        // With a 6 × 4 grid, tile n is column n / 4 and row n % 4. Its x shift is trunc((target
        // column − own column) × step.x). For example, tile 0 sent to place 5 lands in column 1,
        // shifted trunc(64 / 6) = 10 pixels.
        const ccGridSize own{n / 4, n % 4};
        EXPECT_NEAR(std::trunc((place / 4 - own.x) * step.x),
                    tiles()->tile(own).bl.x - tiles()->originalTile(own).bl.x, 1e-4f);
    }

    Ref<CCShatteredTiles3D> shatter = run(CCShatteredTiles3D::actionWithRange(5, false, {6, 4}, 1), 0.1f);
    const ccQuad3 thrown = tiles()->tile({2, 2});
    EXPECT_FALSE(sameQuad(thrown, tiles()->originalTile({2, 2})));
    // A later update leaves the thrown tiles exactly where they are, and only a new start throws
    // them again.
    shatter->update(0.5f);
    EXPECT_TRUE(sameQuad(thrown, tiles()->tile({2, 2}))) << "the tiles stay where they were thrown";
    shatter->startWithTarget(node_);
    shatter->update(0.1f);
    EXPECT_FALSE(sameQuad(tiles()->originalTile({2, 2}), tiles()->tile({2, 2})))
        << "thrown again after a start";
}

TEST_F(CCGridEffectsTest, EffectsLeaveTheProcesssRandomNumbersAlone) {
    // Reseeding the C library generator with 5 and reading its first value leaves the second value
    // next. The effects must not call rand(), or that second value would change.
    std::srand(5);
    const int first = std::rand(), second = std::rand();
    std::srand(5);
    EXPECT_EQ(first, std::rand());
    run(CCTurnOffTiles::actionWithSize({12, 8}, 1), 0.5f);
    run(CCShuffleTiles::actionWithSeed(0, {12, 8}, 1), 0.5f);
    run(CCShakyTiles3D::actionWithRange(4, true, {12, 8}, 1), 0.5f);
    run(CCShaky3D::actionWithRange(4, true, {12, 8}, 1), 0.5f);
    EXPECT_EQ(second, std::rand());
}

TEST_F(CCGridEffectsTest, AmplitudesAreDrivenThroughTheirRate) {
    Ref<CCWaves3D> waves = CCWaves3D::actionWithWaves(1, 10, {4, 3}, 1);
    EXPECT_EQ(1, waves->amplitudeRate());
    Ref<CCDeccelAmplitude> fading = CCDeccelAmplitude::actionWithAction(waves, 1);
    fading->startWithTarget(node_);
    // At t = 1 the deceleration has driven the wrapped waves' rate to 0, so every vertex keeps its
    // original z.
    fading->update(1);
    EXPECT_EQ(0, waves->amplitudeRate());
    forEachVertex([](int, int, ccVertex3F v, ccVertex3F o) { EXPECT_EQ(o.z, v.z); });
    // The copy keeps the amplitude of 10, but its rate reads 1 again instead of the 0 that was
    // set.
    Ref<CCWaves3D> copied = Ref<CCWaves3D>::adopt(waves->copy());
    EXPECT_EQ(1, copied->amplitudeRate()) << "the rate is not copied";
    EXPECT_EQ(10, copied->amplitude());
}

}  // namespace
}  // namespace nimbrel2d::test
