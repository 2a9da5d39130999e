// Levels of each civilization drawn with the build's bundle on the tablet's headless view, read
// back as a player sees them (screenshots beside the build's bundle).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameLevelHost.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LevelsMap.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"

namespace vantorals::test {
namespace {

/// A level of the bundle's level file, built through the game's own host.
class LevelScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        GameLevel::setHost(&host_);
    }
    void TearDown() override {
        platform::AutoreleasePool pool;
        GameLevel::releaseSharedLevelPointer();
        ScreenTest::TearDown();
        GameLevel::setHost(nullptr);
    }

    /// Starts the level with its civilization's sheets and lets it settle for a few frames; the
    /// level shown before is let go of first. What the level autoreleases goes in a pool of its
    /// own, so no level outlives the host.
    void play(const std::string& civilization, int number) {
        platform::AutoreleasePool pool;
        GameLevel::releaseSharedLevelPointer();
        if (director()->runningScene()) {
            director()->replaceScene(nimbrel2d::CCScene::node());
            runFrames(2);
        }
        GameMechanics::setLevelCivilization(civilization);
        GameMechanics::setLevelNumber(number);
        GameMechanics::loadGameGraphics();
        show<nimbrel2d::CCLayer>(GameLevel::scene());
        runFrames(3);
    }

    GameLevelHost host_;
};

struct LevelShot {
    const char* civilization;
    int number;
};

/// Levels whose decorations once looked like balls, one of each civilization.
constexpr LevelShot kLevels[] = {{"Rome", 7}, {"Vikings", 5}, {"Inca", 7}, {"Bonus", 2}};

std::string shotName(const LevelShot& level) {
    return "level-" + std::string(level.civilization) + "-" + std::to_string(level.number);
}

TEST_F(LevelScreenTest, TheBackgroundReachesTheScreensBottomEdge) {
    for (const LevelShot& level : kLevels) {
        SCOPED_TRACE(shotName(level));
        play(level.civilization, level.number);
        const testsupport::Pixels pixels = draw(shotName(level));
        // The clear colour is black; no scenery is that dark.
        int black = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < device_.width; x += 4) {
                const testsupport::RGBA p = pixels.atGL(x, y);
                if (p.r + p.g + p.b < 12) ++black;
            }
        }
        EXPECT_EQ(black, 0);
    }
}

/// A ball's mark as a grid of cells over its disc: true where the cell shows the mark's white ink
/// once the colours are seen as a deuteranope sees them.
constexpr int kCells = 16;
using InkGrid = std::array<bool, kCells * kCells>;

testsupport::RGBA deuteranopia(testsupport::RGBA p) {
    // Red and green fold onto one axis (Viénot, Brettel and Mollon's projection in RGB).
    const auto channel = [](double v) { return std::uint8_t(std::clamp(v, 0.0, 255.0)); };
    return {channel(0.625 * p.r + 0.375 * p.g), channel(0.7 * p.r + 0.3 * p.g),
            channel(0.3 * p.g + 0.7 * p.b), p.a};
}

/// The cells inside 0.8 of the radius: the rim and the background around it do not count.
bool insideDisc(int cx, int cy) {
    const double x = (cx + 0.5) / kCells * 2 - 1, y = (cy + 0.5) / kCells * 2 - 1;
    return x * x + y * y <= 0.64;
}

InkGrid inkOf(const testsupport::Pixels& pixels, platform::CGPoint centre, float radius) {
    InkGrid grid{};
    for (int cy = 0; cy < kCells; ++cy) {
        for (int cx = 0; cx < kCells; ++cx) {
            if (!insideDisc(cx, cy)) continue;
            const int x = int(centre.x - radius + (cx + 0.5f) * 2 * radius / kCells);
            const int y = int(centre.y - radius + (cy + 0.5f) * 2 * radius / kCells);
            const testsupport::RGBA seen = deuteranopia(pixels.atGL(x, y));
            grid[cy * kCells + cx] = std::min({seen.r, seen.g, seen.b}) > 200;
        }
    }
    return grid;
}

/// The ball's colour as drawn, read off its body between the mark and the rim (lower right, away
/// from the highlight).
std::string colourOf(const testsupport::Pixels& pixels, platform::CGPoint centre, float radius) {
    const testsupport::RGBA p = pixels.atGL(int(centre.x + radius * 0.5f), int(centre.y - radius * 0.5f));
    const int high = std::max({p.r, p.g, p.b}), low = std::min({p.r, p.g, p.b});
    if (high - low < 40) return "grey";
    if (p.r > 150 && p.g > 120 && p.b < 100) return "yellow";
    if (high == p.r) return "red";
    return high == p.g ? "green" : "blue";
}

int difference(const InkGrid& a, const InkGrid& b) {
    int cells = 0, differ = 0;
    for (int i = 0; i < kCells * kCells; ++i) {
        if (!insideDisc(i % kCells, i / kCells)) continue;
        ++cells;
        differ += a[i] != b[i];
    }
    return 100 * differ / cells;
}

/// Through a deuteranope's eyes red and green balls look alike; their marks do not. Every ball of
/// the levels drawn is read back, and balls of different colours differ in the ink of their marks.
TEST_F(LevelScreenTest, BallsStayApartByTheirMarksForADeuteranope) {
    std::map<std::string, InkGrid> marks;
    for (const LevelShot& level : kLevels) {
        play(level.civilization, level.number);
        const testsupport::Pixels pixels = draw(shotName(level));
        GameLevel* layer = GameLevel::sharedLevel();
        ASSERT_TRUE(layer);
        for (b2Body* body = layer->world()->GetBodyList(); body; body = body->GetNext()) {
            const BodyInfo* info = BodyInfo::of(body);
            if (!info || info->bodyType != "vantoral" || !info->sprite) continue;
            const platform::CGPoint at = info->sprite->convertToWorldSpaceAR({0, 0});
            const float radius = info->sprite->contentSize().width * info->sprite->scaleX() / 2;
            marks.emplace(colourOf(pixels, at, radius), inkOf(pixels, at, radius));
        }
    }
    ASSERT_GE(marks.size(), 3u) << "too few colours of balls in the levels drawn";
    for (auto a = marks.begin(); a != marks.end(); ++a) {
        for (auto b = std::next(a); b != marks.end(); ++b) {
            EXPECT_GE(difference(a->second, b->second), 12) << a->first << " and " << b->first;
        }
    }
}

/// What of the screen beneath shows through a modal panel, the most of any channel: the screen drawn
/// with the panel over it, less the same panel drawn with all the screen had before it hidden; apart
/// for the panel's body (where nothing may show) and for the rest, under its dimming.
struct ShowingThrough {
    int underBody = 0;
    int underDimming = 0;
};

/// A rectangle of GL points (x, y up).
struct Box {
    int left, bottom, right, top;
    bool holds(int x, int y) const { return x >= left && x < right && y >= bottom && y < top; }
};

std::vector<nimbrel2d::CCNode*> childrenNow(nimbrel2d::CCNode* layer) {
    std::vector<nimbrel2d::CCNode*> children;
    nimbrel2d::CCArray* all = layer->children();
    for (unsigned i = 0; all && i < all->count(); ++i)
        children.push_back(static_cast<nimbrel2d::CCNode*>(all->objectAtIndex(i)));
    return children;
}

class ModalPanelTest : public LevelScreenTest {
protected:
    ShowingThrough showingThrough(const std::vector<nimbrel2d::CCNode*>& beneath, const Box& body,
                                  const std::string& name) {
        const testsupport::Pixels over = draw(name);
        for (nimbrel2d::CCNode* child : beneath) child->setVisible(false);
        const testsupport::Pixels alone = draw(name + "-alone");
        for (nimbrel2d::CCNode* child : beneath) child->setVisible(true);
        ShowingThrough seen;
        for (int y = 0; y < device_.height; ++y) {
            for (int x = 0; x < device_.width; ++x) {
                const testsupport::RGBA a = over.atGL(x, y), b = alone.atGL(x, y);
                const int more = std::max({a.r - b.r, a.g - b.g, a.b - b.b});
                int& worst = body.holds(x, y) ? seen.underBody : seen.underDimming;
                worst = std::max(worst, more);
            }
        }
        return seen;
    }
};

// The highest channel the darkness (black at 60%) lets through: 40%, with room for rounding.
constexpr int kDimmedAtMost = 110;

TEST_F(ModalPanelTest, EveryPanelDimsTheWholeLevelAndNothingOfItShowsThroughThePanel) {
    const struct {
        const char* name;
        LevelShot level;
        void (*open)(GameLevel&);
        double settle;
        Box body;
    } panels[] = {
        {"skip", {"Rome", 6}, [](GameLevel& level) { level.showPanelSkipLevel(); }, 0.3, {360, 80, 735, 590}},
        {"mistake", {"Rome", 6}, [](GameLevel& level) { level.showMistake(); }, 0.45, {280, 310, 745, 458}},
        {"pause", {"Vikings", 3}, [](GameLevel& level) { level.showGameMenu(); }, 0.1, {0, 0, 0, 0}},
        {"complete",
         {"Inca", 4},
         [](GameLevel& level) { level.setIsLevelComplete(true); },
         1.0,
         {0, 0, 0, 0}},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        play(panel.level.civilization, panel.level.number);
        runFor(1);
        GameLevel* level = GameLevel::sharedLevel();
        ASSERT_TRUE(level);
        const std::vector<nimbrel2d::CCNode*> beneath = childrenNow(level);
        panel.open(*level);
        runFor(panel.settle);
        const ShowingThrough seen = showingThrough(beneath, panel.body, std::string("modal-") + panel.name);
        EXPECT_LE(seen.underBody, 1);
        EXPECT_LE(seen.underDimming, kDimmedAtMost);
        director()->resume();
    }
}

TEST_F(ModalPanelTest, TheBonusOfferDimsTheWholeMapAndNothingOfItShowsThroughThePanel) {
    LevelsMap* map = show<LevelsMap>(LevelsMap::scene());
    runFor(1);
    const std::vector<nimbrel2d::CCNode*> beneath = childrenNow(map);
    tap(oMacros::m_ccp_IPHONE_IPAD_X(125, 43, oMacros::m_MULTIPLIER_IPHONE_IPAD(125),
                                     oMacros::m_MULTIPLIER_IPHONE_IPAD(43) + 45));
    runFor(0.3);
    const ShowingThrough seen = showingThrough(beneath, {222, 129, 802, 609}, "modal-bonus-offer");
    EXPECT_LE(seen.underBody, 1);
    EXPECT_LE(seen.underDimming, kDimmedAtMost);
}

}  // namespace
}  // namespace vantorals::test
