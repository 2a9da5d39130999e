// The grid and render-texture transitions through the real director on the manual clock: what the
// view shows on the way, and how each one ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCGrid.h"
#include "libs/nimbrel2d/CCTransitionCrossFade.h"
#include "libs/nimbrel2d/CCTransitionPageTurn.h"
#include "libs/nimbrel2d/CCTransitionRadial.h"
#include "libs/nimbrel2d/CCTransitionTiles.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/TransitionFixture.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using testsupport::colourNear;
using testsupport::Pixels;
using testsupport::RGBA;

constexpr RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

/// How much of the view shows each scene's colour.
struct Shares {
    float out = 0, in = 0;
};
Shares sharesOf(const Pixels& pixels) {
    Shares s;
    const float all = float(pixels.width() * pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const RGBA p = pixels.atGL(x, y);
            s.out += colourNear(p, kRed, 8) ? 1 / all : 0;
            s.in += colourNear(p, kGreen, 8) ? 1 / all : 0;
        }
    }
    return s;
}

/// What a transition's view must show at a quarter, the half and three quarters of its time.
using Check = std::function<void(const std::vector<Pixels>& shown)>;
constexpr float kTimes[] = {0.25f, 0.5f, 0.75f};

struct Case {
    const char* name;
    std::function<CCTransitionScene*(CCScene*)> make;
    Check check;
};

/// The incoming scene's share grows as the outgoing scene's tiles go, one by one.
void expectTilesTurningOff(const std::vector<Pixels>& shown) {
    for (size_t k = 0; k < shown.size(); ++k) {
        const Shares s = sharesOf(shown[k]);
        EXPECT_NEAR(kTimes[k], s.in, 0.02f) << kTimes[k];
        EXPECT_NEAR(1 - kTimes[k], s.out, 0.02f) << kTimes[k];
    }
}

/// A place in the view as shares of its width and height, y up.
struct Place {
    float x, y;
    RGBA in(const Pixels& p) const { return p.atGL(int(x * (p.width() - 1)), int(y * (p.height() - 1))); }
};

/// From the half on, the incoming colour where the outgoing scene goes first, the outgoing one
/// where it goes last.
Check goneFirstAt(Place gone, Place last) {
    return [=](const std::vector<Pixels>& shown) {
        for (size_t k = 1; k < shown.size(); ++k) {
            EXPECT_TRUE(colourNear(gone.in(shown[k]), kGreen, 8)) << kTimes[k];
            EXPECT_TRUE(colourNear(last.in(shown[k]), kRed, 8)) << kTimes[k];
        }
        EXPECT_LT(sharesOf(shown[0]).in, sharesOf(shown[2]).in);
    };
}

/// Only the outgoing colour (and the uncovered black) before the half, only the incoming one after.
void expectOneSceneAtATime(const std::vector<Pixels>& shown) {
    const Shares before = sharesOf(shown[0]), after = sharesOf(shown[2]);
    EXPECT_EQ(0, before.in);
    EXPECT_GT(before.out, 0.5f);
    EXPECT_EQ(0, after.out);
    EXPECT_GT(after.in, 0.5f);
}

/// Both scenes show, the incoming one more and more.
void expectBothGrowingIn(const std::vector<Pixels>& shown) {
    const Shares first = sharesOf(shown[0]), last = sharesOf(shown[2]);
    EXPECT_GT(first.out, 0.1f);
    EXPECT_GT(last.in, 0.1f);
    EXPECT_LT(first.in, last.in);
}

/// The outgoing colour over the incoming one, fading.
void expectBlend(const std::vector<Pixels>& shown) {
    for (size_t k = 0; k < shown.size(); ++k) {
        const RGBA c = Place{0.5f, 0.5f}.in(shown[k]);
        EXPECT_NEAR(255 * (1 - kTimes[k]), c.r, 12) << kTimes[k];
        EXPECT_NEAR(255 * kTimes[k], c.g, 12) << kTimes[k];
    }
}

/// The quarters of the view in the order a wipe uncovers them: after a quarter of the time the
/// first, after the half two, after three quarters three.
Check wipedInOrder(std::vector<Place> quarterCentres) {
    return [=](const std::vector<Pixels>& shown) {
        for (size_t k = 0; k < shown.size(); ++k) {
            for (size_t q = 0; q < quarterCentres.size(); ++q) {
                const RGBA p = quarterCentres[q].in(shown[k]);
                EXPECT_TRUE(colourNear(p, q <= k ? kGreen : kRed, 8)) << kTimes[k] << ", quarter " << q;
            }
        }
    };
}

std::vector<Case> everyTransition() {
    const Place topLeft{0.25f, 0.75f}, topRight{0.75f, 0.75f}, bottomLeft{0.25f, 0.25f},
        bottomRight{0.75f, 0.25f};
    return {
        {"turn off tiles", build<CCTransitionTurnOffTiles>, expectTilesTurningOff},
        {"fade TR", build<CCTransitionFadeTR>, goneFirstAt({0, 0}, {1, 1})},
        {"fade BL", build<CCTransitionFadeBL>, goneFirstAt({1, 1}, {0, 0})},
        {"fade up", build<CCTransitionFadeUp>, goneFirstAt({0.5f, 0}, {0.5f, 1})},
        {"fade down", build<CCTransitionFadeDown>, goneFirstAt({0.5f, 1}, {0.5f, 0})},
        {"split cols", build<CCTransitionSplitCols>, expectOneSceneAtATime},
        {"split rows", build<CCTransitionSplitRows>, expectOneSceneAtATime},
        {"page turn", build<CCTransitionPageTurn>, expectBothGrowingIn},
        {"page turn backwards",
         [](CCScene* in) { return CCTransitionPageTurn::transitionWithDuration(1, in, true); },
         expectBothGrowingIn},
        {"cross-fade", build<CCTransitionCrossFade>, expectBlend},
        {"radial CCW", build<CCTransitionRadialCCW>,
         wipedInOrder({topRight, bottomRight, bottomLeft, topLeft})},
        {"radial CW", build<CCTransitionRadialCW>,
         wipedInOrder({topLeft, bottomLeft, bottomRight, topRight})},
    };
}

class GridTransitionTest : public TransitionTest {};

int count(const Log& log, const std::string& line) { return int(std::count(log.begin(), log.end(), line)); }

TEST_F(GridTransitionTest, GridAndImageTransitionsShowBothScenesOnTheWayAndHandOverOnce) {
    for (const Case& c : everyTransition()) {
        SCOPED_TRACE(c.name);
        Ref<RecordingScene> a = filled("A", {255, 0, 0});
        Ref<RecordingScene> b = filled("B", {0, 255, 0});
        director()->runWithScene(a);
        runFrames(1);
        take();
        Ref<CCTransitionScene> transition = c.make(b);
        director()->replaceScene(transition);
        runFrames(2);  // the transition starts; its first step shows the start
        std::vector<Pixels> seen;
        for (int quarter = 0; quarter < 3; ++quarter) {
            runFrames(15);
            seen.push_back(shown());
            EXPECT_FALSE(dispatching());
        }
        c.check(seen);
        ASSERT_TRUE(runUntilRunning(b, 60));
        runFrames(1);
        EXPECT_EQ(1, count(take(), "B entered")) << "one hand-over";
        EXPECT_TRUE(dispatching());
        EXPECT_TRUE(colourNear(centre(), kGreen, 8));
        for (CCNode* node : {static_cast<CCNode*>(transition.get()), static_cast<CCNode*>(a.get()),
                             static_cast<CCNode*>(b.get())})
            if (node->grid()) {
                EXPECT_FALSE(node->grid()->active());
            }
        EXPECT_EQ(nullptr, transition->getChildByTag(kSceneFade));
        EXPECT_EQ(nullptr, transition->getChildByTag(kSceneRadial));
        director()->end();
        open();
    }
}

TEST_F(GridTransitionTest, ABackwardsPageTurnKeepsTheIncomingSceneHiddenUntilItsCurlStarts) {
    RecordingScene* a = filled("A", {255, 0, 0});
    RecordingScene* b = filled("B", {0, 255, 0});
    director()->runWithScene(a);
    runFrames(1);
    Ref<CCTransitionPageTurn> turn = CCTransitionPageTurn::transitionWithDuration(1, b, true);
    EXPECT_TRUE(turn->inSceneOnTop());
    EXPECT_FALSE(
        CCTransitionPageTurn::transitionWithDuration(1, filled("C", {0, 0, 255}), false)->inSceneOnTop());
    director()->replaceScene(turn);
    runFrames(1);
    EXPECT_FALSE(b->visible());
    EXPECT_TRUE(colourNear(centre(), kRed, 8));
    runFrames(1);
    EXPECT_TRUE(b->visible());
}

TEST_F(GridTransitionTest, GridSizesFollowTheWindowsShape) {
    EXPECT_EQ(16, CCTransitionTileScene::gridSizeFor({1024, 768}).x);
    EXPECT_EQ(12, CCTransitionTileScene::gridSizeFor({1024, 768}).y);
    EXPECT_EQ(9, CCTransitionTileScene::gridSizeFor({768, 1024}).x);
    EXPECT_EQ(12, CCTransitionTileScene::gridSizeFor({768, 1024}).y);
    EXPECT_EQ(16, CCTransitionPageTurn::gridSizeFor({1024, 768}).x);
    EXPECT_EQ(12, CCTransitionPageTurn::gridSizeFor({1024, 768}).y);
    EXPECT_EQ(12, CCTransitionPageTurn::gridSizeFor({768, 1024}).x);
    EXPECT_EQ(16, CCTransitionPageTurn::gridSizeFor({768, 1024}).y);
}

TEST_F(GridTransitionTest, WithoutImagesTheImageTransitionsEndAtOnce) {
    const std::function<CCTransitionScene*(CCScene*)> makers[] = {
        build<CCTransitionCrossFade>, build<CCTransitionRadialCCW>, build<CCTransitionRadialCW>};
    for (const auto& make : makers) {
        RecordingScene* a = filled("A", {255, 0, 0});
        RecordingScene* b = filled("B", {0, 255, 0});
        director()->runWithScene(a);
        runFrames(1);
        CCConfiguration::sharedConfiguration()->setSupportsFramebufferObjects(false);
        testsupport::LogCapture quiet;
        director()->replaceScene(make(b));
        runFrames(2);
        EXPECT_EQ(b, director()->runningScene());
        EXPECT_TRUE(dispatching());
        EXPECT_TRUE(colourNear(centre(), kGreen, 8));
        CCConfiguration::sharedConfiguration()->setSupportsFramebufferObjects(true);
        director()->end();
        open();
    }
}

}  // namespace
}  // namespace nimbrel2d
