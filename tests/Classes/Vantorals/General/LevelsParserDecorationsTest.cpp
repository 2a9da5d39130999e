/*
 * Loads levels from a Levels.xml written into the test bundle, builds a GameLevel in a running
 * scene, and checks the decorations the parser adds: weather at z 180 chosen by civilization and
 * level number, weather added by kind name, and special animations with their placement.
 * AnyLevelHost reports whichever civilization and number a case sets, so the parser picks that
 * level's weather. Each load first leaves the previous level through cleanup and the shared level
 * pointer, then writes one level entry with the given elements and lets the host build it with the
 * stem. Children are picked out by z order, so each decoration is given a distinct depth.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/Animations/ChineseLantern.h"
#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/Animations/IdleAndBurstAnim.h"
#include "Classes/Vantorals/Animations/Leaffall.h"
#include "Classes/Vantorals/Animations/Raindrop.h"
#include "Classes/Vantorals/Animations/Raining.h"
#include "Classes/Vantorals/Animations/RepeatAnim.h"
#include "Classes/Vantorals/Animations/Snowing.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Classes/AmbienceFixture.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/RecordingHost.h"

using namespace vantorals;

namespace {

/// A host for a level of any civilization and number.
class AnyLevelHost : public test::RecordingHost {
public:
    std::string levelCivilization = "Rome";
    int number = 3;
    std::string civilization() const override { return levelCivilization; }
    int levelNumber() const override { return number; }
};

/// Levels read from a level file in the test's bundle, in a running scene.
class LevelDecorationsTest : public test::AmbienceTest {
protected:
    void SetUp() override {
        // The base setup runs before the weather frames are added.
        AmbienceTest::SetUp();
        addWeatherFrames();
    }
    void TearDown() override {
        // The level is cleaned up before the base teardown runs.
        leave();
        AmbienceTest::TearDown();
    }

    /// Builds the level of the civilization and number from an entry of the stem holding the elements.
    GameLevel* load(const std::string& civilization, int number, const std::string& stem,
                    const std::string& elements = "") {
        // The previous level is cleaned up and its shared pointer released before a new one is
        // built.
        leave();
        host_.levelCivilization = civilization;
        host_.number = number;
        // The level is named through LevelsParser::levelName, so the entry matches the stem the
        // host builds with.
        bundle_.writeText("Levels.xml", "<levels><level name=\"" + LevelsParser::levelName(stem) + "\">" +
                                            elements + "</level></levels>");
        // Captures the stem by value, since the lambda is called after load returns.
        host_.build = [stem](GameLevel& level) { return LevelsParser::parseLevelWithStem(level, stem); };
        platform::AutoreleasePool pool;  // the level is held by the test alone
        level_ = GameLevel::node();
        return level_.get();
    }

    void leave() {
        if (level_) level_->cleanup();
        // Releases the level's shared pointer even when no level was loaded.
        GameLevel::releaseSharedLevelPointer();
        level_ = nullptr;
    }

    std::vector<nimbrel2d::CCNode*> childrenAt(int z) const {
        std::vector<nimbrel2d::CCNode*> nodes;
        nimbrel2d::CCArray* children = level_->children();
        // A level without children gives a null array, which yields an empty list.
        for (unsigned i = 0; children && i < children->count(); ++i) {
            auto* node = static_cast<nimbrel2d::CCNode*>(children->objectAtIndex(i));
            if (node->zOrder() == z) nodes.push_back(node);
        }
        return nodes;
    }

    // Positions are checked as authored.
    test::ScopedIdiom phone_{platform::UserInterfaceIdiom::Phone};
    // Holds the civilization and number the host reports; load sets both before building.
    AnyLevelHost host_;
    platform::Ref<GameLevel> level_;
};

TEST_F(LevelDecorationsTest, WeatherOfThirtyPartsByCivilizationAndLevel) {
    struct Case {
        const char* civilization;
        int number;
        const char* stem;
        const char* weather;
    };
    for (Case c : {Case{"Vikings", 5, "VikingsLevel5", "snow"}, Case{"Vikings", 20, "VikingsLevel20", "snow"},
                   Case{"Rome", 7, "RomeLevel7", "rain"}, Case{"Rome", 14, "RomeLevel14", "rain"},
                   Case{"Rome", 19, "RomeLevel19", "rain"}, Case{"Inca", 4, "IncaLevel4", "rain"},
                   Case{"Inca", 15, "IncaLevel15", "rain"}, Case{"Rome", 3, "RomeLevel3", ""},
                   Case{"Inca", 16, "IncaLevel16", ""}, Case{"Bonus", 7, "BonusLevel7", ""}}) {
        SCOPED_TRACE(std::string(c.civilization) + " " + std::to_string(c.number));
        load(c.civilization, c.number, c.stem);
        // The weather node, if there is one, is the only child at z 180.
        const std::vector<nimbrel2d::CCNode*> weather = childrenAt(180);
        if (std::string(c.weather).empty()) {
            EXPECT_TRUE(weather.empty());
            continue;
        }
        ASSERT_EQ(weather.size(), 1u);
        // Each weather node has 30 parts.
        EXPECT_EQ(weather[0]->children()->count(), 30u);
        if (std::string(c.weather) == "snow") {
            EXPECT_NE(dynamic_cast<Snowing*>(weather[0]), nullptr);
            continue;
        }
        auto* rain = dynamic_cast<Raining*>(weather[0]);
        ASSERT_NE(rain, nullptr);
        // Raindrops are tagged 0 to 29, and each one falls to the right.
        for (int tag = 0; tag < 30; ++tag)
            EXPECT_EQ(static_cast<Raindrop*>(rain->getChildByTag(tag))->dir(), "right");
    }
}

TEST_F(LevelDecorationsTest, WeatherKindsAddedByName) {
    // Rome level 3 brings no weather of its own, so any weather comes from the calls below.
    GameLevel* level = load("Rome", 3, "RomeLevel3");
    LevelsParser::addWeatherAnim(*level, "leaffall", 5);
    LevelsParser::addWeatherAnim(*level, "hail", 5);
    // An unknown kind name and an empty one add nothing.
    LevelsParser::addWeatherAnim(*level, "", 5);
    const std::vector<nimbrel2d::CCNode*> weather = childrenAt(180);
    ASSERT_EQ(weather.size(), 1u);
    EXPECT_NE(dynamic_cast<Leaffall*>(weather[0]), nullptr);
    EXPECT_EQ(weather[0]->children()->count(), 5u);
}

TEST_F(LevelDecorationsTest, SpecialAnimTypesMakeTheirDecorations) {
    struct Case {
        const char* type;
        const char* sheet;
        int lastFrame;
        bool (*isKind)(nimbrel2d::CCNode*);
        // For the repeat animations: the frames of a pass, their delay and the replay interval.
        std::size_t frames = 0;
        float delay = 0;
        float replay = 0;
    };
    const Case cases[] = {
        {"chineseLantern", "ChineseLantern", 19,
         [](nimbrel2d::CCNode* n) { return !!dynamic_cast<ChineseLantern*>(n); }},
        {"spiderAnim", "Spider", 46, [](nimbrel2d::CCNode* n) { return !!dynamic_cast<SpiderAnim*>(n); }},
        {"antAnim", "Ant", 26, [](nimbrel2d::CCNode* n) { return !!dynamic_cast<AntAnim*>(n); }},
        {"butterflyAnim", "Butterfly", 16,
         [](nimbrel2d::CCNode* n) { return !!dynamic_cast<ButterflyAnim*>(n); }},
        {"flagOneAnim", "FlagOne", 10, [](nimbrel2d::CCNode* n) { return !!dynamic_cast<RepeatAnim*>(n); },
         20, 0.12f},
        {"flagTwoAnim", "FlagTwo", 18, [](nimbrel2d::CCNode* n) { return !!dynamic_cast<RepeatAnim*>(n); },
         18, 0.1f},
        {"shieldHighlightAnim", "ShieldHighlight", 11,
         [](nimbrel2d::CCNode* n) { return !!dynamic_cast<RepeatAnim*>(n); }, 11, 0.08f, 8},
        {"brickHighlightAnim", "BrickHighlight", 16,
         [](nimbrel2d::CCNode* n) { return !!dynamic_cast<RepeatAnim*>(n); }, 16, 0.08f, 8},
    };
    // dragonAnim is not a known type; its depth of 40 lets the test check that nothing was made.
    std::string elements = R"(<specialAnim type="dragonAnim" x="1" y="1" deep="40"/>)";
    int z = 41;
    for (const Case& c : cases) {
        // Each sheet holds the frames 1 to lastFrame under the case's sheet name.
        writeSheet(c.sheet, FrameAnimations::numbers(1, c.lastFrame));
        // The cases get depths from 41 upward in table order, so each one can be found alone by z.
        elements += "<specialAnim type=\"" + std::string(c.type) + "\" x=\"1\" y=\"1\" deep=\"" +
                    std::to_string(z++) + "\"/>";
    }
    load("Rome", 3, "RomeLevel3", elements);
    EXPECT_TRUE(childrenAt(40).empty());  // an unknown type makes nothing
    // Walks the cases again in the same order, so each depth meets its own case.
    z = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<nimbrel2d::CCNode*> made = childrenAt(z++);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(c.isKind(made[0]));
        auto* repeat = dynamic_cast<RepeatAnim*>(made[0]);
        if (!repeat) continue;
        EXPECT_EQ(repeat->name(), c.sheet);
        // A pass can count more frames than the sheet holds, as flagOneAnim's 20 from 10.
        EXPECT_EQ(repeat->anim()->frames().size(), c.frames);
        EXPECT_FLOAT_EQ(repeat->anim()->delay(), c.delay);
        EXPECT_FLOAT_EQ(repeat->replayInterval(), c.replay);
    }
}

TEST_F(LevelDecorationsTest, SpecialAnimPlacement) {
    struct Case {
        const char* attributes;
        platform::CGPoint position;
        float rotation, scaleX, scaleY;
        int z;
    };
    writeSheet("FlagTwo", FrameAnimations::numbers(1, 18));
    // Without deep, the animation goes to z 20; the other attributes keep their defaults of no
    // turn and a scale of 1.
    for (Case c : {Case{R"(x="100" y="50")", {100, 50}, 0, 1, 1, 20},
                   Case{R"(x="100.5" y="50" rotation="30" scaleX="0.5" scaleY="2" deep="7")",
                        {100.5f, 50},
                        30,
                        0.5f,
                        2,
                        7},
                   Case{R"(x="10" y="20" scaleY="2" deep="0")", {10, 20}, 0, 1, 1, 20},
                   Case{R"(x="10" y="20" scaleX="3")", {10, 20}, 0, 3, 0, 20}}) {
        SCOPED_TRACE(c.attributes);
        load("Rome", 3, "RomeLevel3",
             std::string(R"(<specialAnim type="flagTwoAnim" )") + c.attributes + "/>");
        const std::vector<nimbrel2d::CCNode*> made = childrenAt(c.z);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_FLOAT_EQ(made[0]->position().x, c.position.x);
        EXPECT_FLOAT_EQ(made[0]->position().y, c.position.y);
        EXPECT_FLOAT_EQ(made[0]->rotation(), c.rotation);
        EXPECT_FLOAT_EQ(made[0]->scaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(made[0]->scaleY(), c.scaleY);
    }
}

}  // namespace
