// Grids on the director's headless view: their meshes, capture and drawing, the projection given
// back, reuse, the amplitude wrappers and the sizes refused.
#include <gtest/gtest.h>

#include <vector>

#include "libs/nimbrel2d/CCActionGrid.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCGrabber.h"
#include "libs/nimbrel2d/CCGrid.h"
#include "libs/nimbrel2d/CCScene.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/OffscreenFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using testsupport::colourNear;
using testsupport::Pixels;

/// Lifts every vertex by 1 at the end of its time and remembers the amplitude rates it was given.
class LiftVertices : public CCGrid3DAction {
public:
    static LiftVertices* actionWithSize(ccGridSize size, ccTime duration) {
        return autoreleasedWithSize<LiftVertices>(size, duration);
    }
    // Adds t to every vertex's z. The tests expect z to be the grid's original z plus the latest
    // t, not a sum: three wrapper updates ending at 1 leave z at 1. A reused grid starts from its
    // lifted mesh instead, so two effects each updated to 1 give 2.
    void update(ccTime t) override {
        changeVertices([&](int, int, ccVertex3F& v) { v.z += t; });
    }
    // The copy gets the same grid size and duration but an empty list of rates.
    LiftVertices* copy() const override { return ownedWithSize<LiftVertices>(gridSize_, duration_); }
    // Reports the last rate it was given, or 1 before any rate is set.
    float amplitudeRate() const override { return rates.empty() ? 1 : rates.back(); }
    // Appends instead of replacing, so a test can compare every rate a wrapper passed, in order.
    void setAmplitudeRate(float rate) override { rates.push_back(rate); }
    std::vector<float> rates;
};

/// Lifts every tile by 1.
class LiftTiles : public CCTiledGrid3DAction {
public:
    static LiftTiles* actionWithSize(ccGridSize size, ccTime duration) {
        return autoreleasedWithSize<LiftTiles>(size, duration);
    }
    void update(ccTime t) override {
        // Only each tile's bottom-left corner moves. The reuse test relies on this action asking
        // for a tiled grid, so a vertex grid set on the scene refuses it.
        changeTiles([&](int, int, ccQuad3& q) { q.bl.z += t; });
    }
    LiftTiles* copy() const override { return ownedWithSize<LiftTiles>(gridSize_, duration_); }
};

class CCGridTest : public OffscreenTest {
protected:
    // Tag of the blue block at the top right, so a test can remove it and let the clear colour
    // show.
    static constexpr int kTopRightBlock = 4;
    /// A scene of four coloured blocks covering the window.
    CCScene* blocks() {
        CCScene* scene = CCScene::node();
        scene->addChild(block({255, 0, 0}, {32, 24}, {0, 0}));
        scene->addChild(block({0, 255, 0}, {32, 24}, {32, 0}));
        scene->addChild(block({255, 255, 0}, {32, 24}, {0, 24}));
        scene->addChild(block({0, 0, 255}, {32, 24}, {32, 24}), 0, kTopRightBlock);
        return scene;
    }
    // Counts every differing pixel over the view instead of stopping at the first, so a failure
    // reports how many differ.
    void expectSamePixels(const Pixels& expected, const Pixels& actual, int tolerance = 1) {
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!colourNear(actual.atGL(x, y), expected.atGL(x, y), tolerance)) ++differing;
        EXPECT_EQ(0, differing);
    }
    // Null when the node has no grid or has a grid of another kind, such as a tiled one.
    CCGrid3D* grid3DOf(CCNode* node) { return dynamic_cast<CCGrid3D*>(node->grid()); }
};

TEST_F(CCGridTest, ANodeDrawnThroughAnUndistortedGridLooksTheSameAndTheScreenKeepsItsClearColour) {
    // Grey differs from every block colour, so the check after the grid's capture can tell that
    // the screen's clear colour was left as set.
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    CCScene* scene = blocks();
    director()->runWithScene(scene);
    runFrames(1);
    // The image drawn without a grid, which each grid drawing below must match.
    const Pixels plain = viewPixels();

    Ref<CCGrid3D> grid = CCGrid3D::gridWithSize({4, 3});
    ASSERT_TRUE(grid);
    scene->setGrid(grid);
    grid->setActive(true);
    runFrames(2);
    expectSamePixels(plain, viewPixels());
    // After capturing into its texture, the grid must leave the view's framebuffer bound, or the
    // next frame would not draw to the view.
    EXPECT_EQ(GLint(viewFramebuffer()), GLStateSnapshot::now().framebuffer);
    EXPECT_FLOAT_EQ(0.5f, GLStateSnapshot::now().clearColour[0]) << "the capture's clear leaves the screen's";

    Ref<CCTiledGrid3D> tiles = CCTiledGrid3D::gridWithSize({4, 3});
    scene->setGrid(tiles);
    tiles->setActive(true);
    runFrames(1);
    expectSamePixels(plain, viewPixels());
    // An inactive grid is skipped and the scene draws directly, again matching the plain image.
    tiles->setActive(false);
    runFrames(1);
    expectSamePixels(plain, viewPixels());
    scene->removeChildByTag(kTopRightBlock, true);
    runFrames(1);
    // Removing the top-right block uncovers the clear colour at (60, 46). A tolerance of 6 accepts
    // 0.5 landing on 127 or 128.
    EXPECT_TRUE(colourNear(viewPixels().atGL(60, 46), {128, 128, 128, 255}, 6))
        << "the screen is cleared grey";
}

TEST_F(CCGridTest, DeactivatingAGridPutsTheDirectorsProjectionBack) {
    director()->setProjection(kCCDirectorProjection2D);
    CCScene* scene = blocks();
    director()->runWithScene(scene);
    runFrames(1);
    const GLStateSnapshot director2D = GLStateSnapshot::now();
    // Ten seconds keeps the effect running past the next frame.
    scene->runAction(LiftVertices::actionWithSize({2, 2}, 10));
    runFrames(1);
    EXPECT_NE(director2D.projection, GLStateSnapshot::now().projection) << "the mesh is drawn in 3D";
    // CCStopGrid deactivates the scene's grid. The whole snapshot, not just the projection, must
    // then match the one taken before.
    scene->runAction(CCStopGrid::action());
    runFrames(1);
    EXPECT_FALSE(scene->grid()->active());
    EXPECT_EQ(director2D, GLStateSnapshot::now());
}

TEST_F(CCGridTest, MeshesCoverTheWindowInCellsOfTheTexture) {
    director()->end();
    // At 480 by 320 the grid's sizes come out in whole numbers.
    open(480, 320);
    Ref<CCGrid3D> grid = CCGrid3D::gridWithSize({15, 10});
    ASSERT_TRUE(grid);
    // The texture is 512 on each side, a power of two that holds both 480 and 320, while its
    // content size stays the window's.
    EXPECT_EQ(512u, grid->texture()->pixelsWide());
    EXPECT_EQ(512u, grid->texture()->pixelsHigh());
    EXPECT_EQ(CGSizeMake(480, 320), grid->texture()->contentSizeInPixels());
    // The step is the content size over the cell count: 480 / 15 = 32 and 320 / 10 = 32.
    EXPECT_EQ(CGPointMake(32, 32), grid->step());
    // A 15 by 10 grid has 16 by 11 vertices, so (15, 10) is the top-right corner at (480, 320).
    const ccVertex3F corner = grid->vertex({15, 10});
    EXPECT_EQ(480, corner.x);
    EXPECT_EQ(320, corner.y);
    EXPECT_EQ(0, corner.z);
    EXPECT_EQ(32, grid->originalVertex({1, 1}).x);

    Ref<CCTiledGrid3D> tiles = CCTiledGrid3D::gridWithSize({15, 10});
    ASSERT_TRUE(tiles);
    // The last tile, (14, 9), spans from (14 * 32, 9 * 32) = (448, 288) to the window's corner.
    const ccQuad3 last = tiles->tile({14, 9});
    EXPECT_EQ(448, last.bl.x);
    EXPECT_EQ(288, last.bl.y);
    EXPECT_EQ(480, last.tr.x);
    EXPECT_EQ(320, last.tr.y);
    EXPECT_EQ(480, last.br.x);
    EXPECT_EQ(320, last.tl.y);
    // Tiles run from 0 to 14 across and vertices from 0 to 15, so 15 and 16 are each one past the
    // end. A negative index is refused too.
    EXPECT_ASSERTION(tiles->tile({15, 0}), "Invalid grid position");
    EXPECT_ASSERTION(grid->vertex({16, 0}), "Invalid grid position");
    EXPECT_ASSERTION(grid->setVertex({0, -1}, {}), "Invalid grid position");

    // Texture coordinates reach the content's edge; a flipped texture reads rows bottom-up.
    const auto texCoordOf = [](CCGrid3D* g, int i, int j) { return g->texCoordinates()[i * 11 + j]; };
    // Texture coordinates are stored column by column, 11 to a column, hence i * 11 + j. The
    // corner reads the content's share of the texture: 480 / 512 across and 320 / 512 up.
    EXPECT_FLOAT_EQ(480.0f / 512, texCoordOf(grid, 15, 10).x);
    EXPECT_FLOAT_EQ(320.0f / 512, texCoordOf(grid, 15, 10).y);
    EXPECT_FLOAT_EQ(0, texCoordOf(grid, 0, 0).y);
    Ref<CCTexture2D> texture = grid->texture();
    // With the same texture flipped, row 0 reads the content's top at 320 / 512 and the top row
    // reads 0, while x is unchanged.
    Ref<CCGrid3D> flipped = CCGrid3D::gridWithSize({15, 10}, texture, true);
    EXPECT_FLOAT_EQ(320.0f / 512, texCoordOf(flipped, 0, 0).y);
    EXPECT_FLOAT_EQ(0, texCoordOf(flipped, 15, 10).y);
    EXPECT_EQ(texCoordOf(grid, 3, 4).x, texCoordOf(flipped, 3, 4).x);
    // Tile coordinates come four per tile, with tiles column by column at 10 to a column. Tile
    // (14, 9) therefore starts at 4 * (14 * 10 + 9), and its fourth entry is its top-right corner.
    const ccVertex2F lastTileTopRight = tiles->texCoordinates()[4 * (14 * 10 + 9) + 3];
    EXPECT_FLOAT_EQ(480.0f / 512, lastTileTopRight.x);
    EXPECT_FLOAT_EQ(320.0f / 512, lastTileTopRight.y);
    EXPECT_EQ("<CCGrid3D = ", flipped->description().substr(0, 12));
    EXPECT_NE(std::string::npos, flipped->description().find("| Dimensions = 15x10>"));
    flipped->setIsTextureFlipped(false);
    EXPECT_FALSE(flipped->isTextureFlipped());
    EXPECT_FLOAT_EQ(0, texCoordOf(flipped, 0, 0).y) << "the mesh is built again";
}

TEST_F(CCGridTest, ReuseLetsTheNextEffectStartFromTheMeshAsItIs) {
    CCScene* scene = blocks();
    director()->runWithScene(scene);
    Ref<LiftVertices> first = LiftVertices::actionWithSize({4, 3}, 1);
    // Started and updated by hand rather than through frames, so the lift is exactly 1.
    first->startWithTarget(scene);
    first->update(1);
    CCGrid3D* grid = grid3DOf(scene);
    ASSERT_TRUE(grid);
    EXPECT_EQ(1, grid->vertex({2, 2}).z);

    // One reuse is granted to the active grid, and the next grid action to start uses it up.
    Ref<CCReuseGrid> reuse = CCReuseGrid::actionWithTimes(1);
    reuse->startWithTarget(scene);
    EXPECT_EQ(1, grid->reuseGrid());
    Ref<LiftVertices> second = LiftVertices::actionWithSize({4, 3}, 1);
    // The second effect has the same size and kind, so it takes the grid as it stands and the
    // count drops to 0.
    second->startWithTarget(scene);
    EXPECT_EQ(grid, scene->grid()) << "the same grid";
    EXPECT_EQ(0, grid->reuseGrid());
    second->update(1);
    // 1 from the first effect plus 1 from the second.
    EXPECT_EQ(2, grid->vertex({2, 2}).z);

    // Without reuses left, a new grid starts undistorted.
    Ref<LiftVertices> third = LiftVertices::actionWithSize({4, 3}, 1);
    // No reuses are left, so starting builds a fresh, undistorted grid.
    third->startWithTarget(scene);
    EXPECT_NE(grid, scene->grid());
    EXPECT_EQ(0, grid3DOf(scene)->vertex({2, 2}).z);

    // Reuses granted to a grid the next effect cannot take.
    struct Refusal {
        const char* what;
        CCGridAction* action;
        bool active;
    };
    const Refusal refusals[] = {
        {"another size", LiftVertices::actionWithSize({4, 4}, 1), true},
        {"another kind", LiftTiles::actionWithSize({4, 3}, 1), true},
        {"an inactive grid", LiftVertices::actionWithSize({4, 3}, 1), false},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Each case starts from a fresh 4 by 3 grid granted one reuse, so only the named
        // difference makes starting raise.
        scene->setGrid(CCGrid3D::gridWithSize({4, 3}));
        scene->grid()->setActive(r.active);
        scene->grid()->setReuseGrid(1);
        EXPECT_RAISES(r.action->startWithTarget(scene), "GridBase", "Cannot reuse grid");
    }
    // The grid from the last case still holds its reuse of 1. A CCReuseGrid of 3 started on it
    // while inactive must leave that count unchanged.
    scene->grid()->setActive(false);
    Ref<CCReuseGrid> ignored = CCReuseGrid::actionWithTimes(3);
    ignored->startWithTarget(scene);
    EXPECT_EQ(1, scene->grid()->reuseGrid()) << "an inactive grid gets no reuses";
}

TEST_F(CCGridTest, AmplitudeWrappersDriveTheRateOfTheEffectTheyRun) {
    CCScene* scene = blocks();
    director()->runWithScene(scene);
    struct Case {
        const char* name;
        CCAmplitudeAction* (*make)(CCActionInterval*);
        float rate;
        std::vector<ccTime> times;
        std::vector<float> rates;
    };
    // The expected rates are t raised to the rate for the accelerating wrapper (0.5 squared is
    // 0.25) and 1 - t for the decelerating one at rate 1 (0.25 gives 0.75). The accel-decel
    // wrapper rises to 1 at the half and falls back to 0.
    const Case cases[] = {
        {"accel",
         [](CCActionInterval* a) -> CCAmplitudeAction* { return CCAccelAmplitude::actionWithAction(a, 1); },
         2,
         {0, 0.5f, 1},
         {0, 0.25f, 1}},
        {"deccel",
         [](CCActionInterval* a) -> CCAmplitudeAction* { return CCDeccelAmplitude::actionWithAction(a, 1); },
         1,
         {0, 0.25f, 1},
         {1, 0.75f, 0}},
        {"accel-deccel",
         [](CCActionInterval* a) -> CCAmplitudeAction* {
             return CCAccelDeccelAmplitude::actionWithAction(a, 1);
         },
         1,
         {0, 0.25f, 0.5f, 0.75f, 1},
         {0, 0.5f, 1, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<LiftVertices> effect = LiftVertices::actionWithSize({2, 2}, 1);
        Ref<CCAmplitudeAction> wrapper = c.make(effect);
        EXPECT_EQ(1, wrapper->rate());
        wrapper->setRate(c.rate);
        // Starting the wrapper starts the effect on the scene, which gives the scene its grid.
        wrapper->startWithTarget(scene);
        EXPECT_TRUE(scene->grid()) << "the effect started on the same node";
        for (ccTime t : c.times) wrapper->update(t);
        // One rate is expected per update, so the counts must agree before the values are
        // compared.
        ASSERT_EQ(c.rates.size(), effect->rates.size());
        for (size_t i = 0; i < c.rates.size(); ++i) EXPECT_FLOAT_EQ(c.rates[i], effect->rates[i]) << i;
        EXPECT_EQ(c.times.back(), grid3DOf(scene)->vertex({1, 1}).z) << "and was updated";
        // Reversing and copying must each give a wrapper of the same class.
        CCActionInterval* reversed = wrapper->reverse();
        EXPECT_EQ(wrapper->className(), reversed->className());
        Ref<CCActionInterval> copied = Ref<CCActionInterval>::adopt(wrapper->copy());
        EXPECT_EQ(wrapper->className(), copied->className());
    }
    // A move has no amplitude rate to drive, so updating the wrapper raises the abstract-class
    // error.
    Ref<CCAccelAmplitude> noAmplitude =
        CCAccelAmplitude::actionWithAction(CCMoveBy::actionWithDuration(1, {1, 1}), 1);
    noAmplitude->startWithTarget(scene);
    EXPECT_RAISES(noAmplitude->update(0.5f), "IntervalAction (Amplitude)",
                  "Abstract class needs implementation");
}

TEST_F(CCGridTest, GridsThatCannotBeDrawnAreRefusedAndTheNodeIsDrawnAsItIs) {
    struct Size {
        ccGridSize size;
        bool vertexGrid, tileGrid;
    };
    // A size with a zero or negative side is refused by both kinds. The other sizes straddle 65536
    // vertices: 255 by 255 has 256 * 256 = 65536 and is accepted, while 256 by 255 has 257 * 256
    // and is refused. At four vertices a tile, 128 by 128 tiles also make 65536, and 129 by 128 go
    // past it.
    const Size sizes[] = {
        {{0, 3}, false, false},    {{3, 0}, false, false},     {{-1, 2}, false, false},
        {{255, 255}, true, false}, {{256, 255}, false, false}, {{128, 128}, true, true},
        {{129, 128}, true, false},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.size.x << "x" << s.size.y);
        testsupport::LogCapture log;
        EXPECT_EQ(s.vertexGrid, CCGrid3D::gridWithSize(s.size) != nullptr);
        EXPECT_EQ(s.tileGrid, CCTiledGrid3D::gridWithSize(s.size) != nullptr);
        // Each refused grid logs one line, so the count equals the refusals for this size.
        EXPECT_EQ(std::size_t(!s.vertexGrid) + !s.tileGrid, log.lines().size());
    }

    CCScene* scene = blocks();
    director()->runWithScene(scene);
    runFrames(1);
    const Pixels plain = viewPixels();
    for (bool withFramebuffers : {true, false}) {
        SCOPED_TRACE(withFramebuffers);
        // With framebuffer objects, the 0 by 0 size is refused. Without them, even a 2 by 2 grid
        // is refused.
        CCConfiguration::sharedConfiguration()->setSupportsFramebufferObjects(withFramebuffers);
        // Refused either by its size or for want of framebuffer objects.
        Ref<LiftVertices> effect =
            LiftVertices::actionWithSize(withFramebuffers ? ccGridSize{0, 0} : ccGridSize{2, 2}, 1);
        testsupport::LogCapture log;
        scene->runAction(effect);
        EXPECT_EQ(1u, log.lines().size());
        EXPECT_EQ(nullptr, scene->grid());
        // With no grid, updating and touching vertices must not fail: vertex reads back 0, and the
        // scene still draws as before.
        effect->update(0.5f);
        EXPECT_EQ(0, effect->vertex({1, 1}).z);
        effect->setVertex({1, 1}, {1, 2, 3});
        runFrames(1);
        expectSamePixels(plain, viewPixels());
        scene->stopAllActions();
    }
}

TEST_F(CCGridTest, AnIncompleteFramebufferRaisesWithTheScreensFramebufferBoundAgain) {
    // An alpha-only texture is no colour attachment.
    Ref<CCTexture2D> alphaOnly = platform::makeRef<CCTexture2D>();
    // A single alpha texel, zeroed.
    const std::uint8_t pixel[4] = {};
    ASSERT_TRUE(alphaOnly->initWithData(pixel, kCCTexture2DPixelFormat_A8, 1, 1, CGSizeMake(1, 1)));
    Ref<CCGrabber> grabber = platform::makeRef<CCGrabber>();
    ASSERT_TRUE(grabber->init());
    // Grabbing raises, yet the view's framebuffer is bound again afterwards.
    EXPECT_RAISES(grabber->grab(alphaOnly), "Frame Grabber", "Could not attach texture to framebuffer");
    EXPECT_EQ(GLint(viewFramebuffer()), GLStateSnapshot::now().framebuffer);
    // Building a tiled grid on that texture raises the grabber's error and also leaves the view's
    // framebuffer bound.
    EXPECT_RAISES(CCTiledGrid3D::gridWithSize({2, 2}, alphaOnly, false), "Frame Grabber",
                  "Could not attach texture to framebuffer");
    EXPECT_EQ(GLint(viewFramebuffer()), GLStateSnapshot::now().framebuffer);
}

}  // namespace
}  // namespace nimbrel2d::test
