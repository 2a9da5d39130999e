#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/Animations/Leaffall.h"
#include "Classes/Vantorals/Animations/Raindrop.h"
#include "Classes/Vantorals/Animations/Raining.h"
#include "Classes/Vantorals/Animations/Snowing.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Classes/AmbienceFixture.h"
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
        AmbienceTest::SetUp();
        addWeatherFrames();
    }
    void TearDown() override {
        leave();
        AmbienceTest::TearDown();
    }

    /// Builds the level of the civilization and number from an entry of the stem holding the elements.
    GameLevel* load(const std::string& civilization, int number, const std::string& stem,
                    const std::string& elements = "") {
        leave();
        host_.levelCivilization = civilization;
        host_.number = number;
        bundle_.writeText("Levels.xml", "<levels><level name=\"" + LevelsParser::levelName(stem) + "\">" +
                                            elements + "</level></levels>");
        host_.build = [stem](GameLevel& level) { return LevelsParser::parseLevelWithStem(level, stem); };
        platform::AutoreleasePool pool;  // the level is held by the test alone
        level_ = GameLevel::node();
        return level_.get();
    }

    void leave() {
        if (level_) level_->cleanup();
        GameLevel::releaseSharedLevelPointer();
        level_ = nullptr;
    }

    std::vector<nimbrel2d::CCNode*> childrenAt(int z) const {
        std::vector<nimbrel2d::CCNode*> nodes;
        nimbrel2d::CCArray* children = level_->children();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            auto* node = static_cast<nimbrel2d::CCNode*>(children->objectAtIndex(i));
            if (node->zOrder() == z) nodes.push_back(node);
        }
        return nodes;
    }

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
        const std::vector<nimbrel2d::CCNode*> weather = childrenAt(180);
        if (std::string(c.weather).empty()) {
            EXPECT_TRUE(weather.empty());
            continue;
        }
        ASSERT_EQ(weather.size(), 1u);
        EXPECT_EQ(weather[0]->children()->count(), 30u);
        if (std::string(c.weather) == "snow") {
            EXPECT_NE(dynamic_cast<Snowing*>(weather[0]), nullptr);
            continue;
        }
        auto* rain = dynamic_cast<Raining*>(weather[0]);
        ASSERT_NE(rain, nullptr);
        for (int tag = 0; tag < 30; ++tag)
            EXPECT_EQ(static_cast<Raindrop*>(rain->getChildByTag(tag))->dir(), "right");
    }
}

TEST_F(LevelDecorationsTest, WeatherKindsAddedByName) {
    GameLevel* level = load("Rome", 3, "RomeLevel3");
    LevelsParser::addWeatherAnim(*level, "leaffall", 5);
    LevelsParser::addWeatherAnim(*level, "hail", 5);
    LevelsParser::addWeatherAnim(*level, "", 5);
    const std::vector<nimbrel2d::CCNode*> weather = childrenAt(180);
    ASSERT_EQ(weather.size(), 1u);
    EXPECT_NE(dynamic_cast<Leaffall*>(weather[0]), nullptr);
    EXPECT_EQ(weather[0]->children()->count(), 5u);
}

}  // namespace
