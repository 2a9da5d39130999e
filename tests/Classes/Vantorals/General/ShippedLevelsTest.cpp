// Every entry of the shipped level file, built from the build's bundle the way a level starts:
// its civilization's sheets loaded, then the loader over the real file.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Classes/TreeXML.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelOrder.h"
#include "Classes/Vantorals/General/LevelPieces.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/Classes/LevelFixture.h"
#include "tests/Classes/RecordingHost.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ScopedBundlePath.h"

using namespace vantorals;

namespace {

// Builds every level in Levels.xml. host_ is the level host whose build callback the third test
// sets before each GameLevel::node().
class ShippedLevelsTest : public test::LevelFixture {
protected:
    // Shuts down in this order: GameMechanics first, then the audio engine, then the fixture's own
    // teardown.
    void TearDown() override {
        GameMechanics::end();
        nimbrelsound::SimpleAudioEngine::end();
        LevelFixture::TearDown();
    }

    /// How many children of the entry have that name and, when given, that attribute.
    static int count(const TreeXMLElement* entry, std::string_view kind, std::string_view attribute = {}) {
        // Walks the same-named siblings, starting from the entry's first child of that kind. With
        // no attribute, every child of that kind counts. Otherwise only children where the
        // attribute lookup returns a value count. For example, count(entry, "crossbow") counts
        // every <crossbow> child.
        int n = 0;
        for (auto* e = TreeXML::childElementNamed(kind, entry); e; e = TreeXML::nextSiblingNamed(kind, e)) {
            if (attribute.empty() || TreeXML::valueOfAttributeNamed(attribute, e)) ++n;
        }
        return n;
    }

    // Looks only at the level's direct children that are CCSprite. Nested sprites are not
    // searched. If the frame is not in the cache, or the level has no children, the loop never
    // runs and the result is false.
    static bool showsFrame(GameLevel& level, const std::string& frameName) {
        auto* frame = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
        nimbrel2d::CCArray* children = level.children();
        for (unsigned i = 0; frame && children && i < children->count(); ++i) {
            auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(children->objectAtIndex(i));
            if (sprite && sprite->isFrameDisplayed(frame)) return true;
        }
        return false;
    }

    // bundle_ is declared before host_, so the bundle path is set first and restored last.
    testsupport::ScopedBundlePath bundle_{testsupport::bundleFolder()};
    test::RecordingHost host_;
};

// Counts each level name in the file. A name-less entry counts under the empty string.
TEST_F(ShippedLevelsTest, EveryLevelOfEveryCivilizationIsInTheFileOnce) {
    platform::Ref<TreeXML> file = TreeXML::treeXMLWithXMLFile("Levels.xml");
    ASSERT_NE(file->rootXMLElement(), nullptr);
    std::map<std::string, int> entries;
    for (auto* entry = TreeXML::childElementNamed("level", file->rootXMLElement()); entry;
         entry = TreeXML::nextSiblingNamed("level", entry)) {
        ++entries[TreeXML::valueOfAttributeNamed("name", entry).value_or("")];
    }
    // operator[] puts 0 in for a name that never appeared. So a level that is missing fails with
    // 0, and a duplicated level fails with 2 or more.
    for (const std::string& civilization : LevelOrder::civilizationNames()) {
        for (int number = 1; number <= LevelOrder::levelCount(civilization); ++number) {
            const std::optional<std::string> stem = LevelOrder::levelStem(civilization, number);
            ASSERT_TRUE(stem) << civilization << " " << number;
            EXPECT_EQ(entries[LevelsParser::levelName(*stem)], 1) << civilization << " " << number;
        }
    }
}

// The level's panel has a slot for each diamond it can collect, and the map, the rooms and the bonus
// room's offer count out of totals: a level holding more, or fewer, makes them lie.
TEST_F(ShippedLevelsTest, EveryLevelHoldsTheDiamondsTheTotalsShownCountOn) {
    platform::Ref<TreeXML> file = TreeXML::treeXMLWithXMLFile("Levels.xml");
    ASSERT_NE(file->rootXMLElement(), nullptr);
    std::map<std::string, const TreeXMLElement*> entries;
    for (auto* entry = TreeXML::childElementNamed("level", file->rootXMLElement()); entry;
         entry = TreeXML::nextSiblingNamed("level", entry)) {
        // A name that appears twice keeps its last entry. The first test catches duplicates.
        entries[TreeXML::valueOfAttributeNamed("name", entry).value_or("")] = entry;
    }
    int civilizationsDiamonds = 0;
    for (const std::string& civilization : LevelOrder::civilizationNames()) {
        int diamonds = 0;
        for (int number = 1; number <= LevelOrder::levelCount(civilization); ++number) {
            const TreeXMLElement* entry =
                entries[LevelsParser::levelName(*LevelOrder::levelStem(civilization, number))];
            // A name missing from the file reads back as nullptr through operator[].
            ASSERT_NE(entry, nullptr) << civilization << " " << number;
            const int held =
                count(entry, "diamond") + count(entry, "diamondMovLin") + count(entry, "diamondMovRound");
            EXPECT_EQ(held, LevelOrder::kDiamondsPerLevel) << civilization << " " << number;
            diamonds += held;
        }
        EXPECT_EQ(diamonds, LevelOrder::diamondCount(civilization)) << civilization;
        // Bonus diamonds count toward their own total but not toward the civilizations' total. The
        // fixed numbers below pin both: Rome at 40, Bonus at 20, and all civilizations at 120.
        if (civilization != "Bonus") civilizationsDiamonds += diamonds;
    }
    EXPECT_EQ(civilizationsDiamonds, LevelOrder::civilizationsDiamondCount());
    EXPECT_EQ(40, LevelOrder::diamondCount("Rome"));
    EXPECT_EQ(20, LevelOrder::diamondCount("Bonus"));
    EXPECT_EQ(120, LevelOrder::civilizationsDiamondCount());
}

TEST_F(ShippedLevelsTest, EveryEntryBuildsWithEverythingItLists) {
    platform::Ref<TreeXML> file = TreeXML::treeXMLWithXMLFile("Levels.xml");
    ASSERT_NE(file->rootXMLElement(), nullptr);
    int entries = 0;
    std::string loaded;  // whose sheets are loaded: the file lists each civilization's levels together
    for (auto* entry = TreeXML::childElementNamed("level", file->rootXMLElement()); entry;
         entry = TreeXML::nextSiblingNamed("level", entry), ++entries) {
        const std::string name = TreeXML::valueOfAttributeNamed("name", entry).value_or("");
        SCOPED_TRACE(name);
        // "RomeLevel3_480": the civilization, the number and the stem.
        const std::size_t level = name.find("Level");
        ASSERT_NE(level, std::string::npos);
        const std::string civilization = name.substr(0, level);
        const std::string stem = name.substr(0, name.find("_480"));
        host_.levelCivilization = civilization;
        host_.number = std::stoi(name.substr(level + 5));
        // Sheets are swapped only when the civilization changes. This relies on each
        // civilization's entries being next to each other in the file.
        if (civilization != loaded) {
            GameMechanics::removeGameGraphics();
            GameMechanics::setLevelCivilization(civilization);
            GameMechanics::loadGameGraphics();
            loaded = civilization;
        }
        bool built = false;
        // The callback stores the parser's result. EXPECT_TRUE(built) then checks that
        // GameLevel::node() really ran it through the host.
        host_.build = [&](GameLevel& l) { return built = LevelsParser::parseLevelWithStem(l, stem); };
        platform::Ref<GameLevel> game = GameLevel::node();

        EXPECT_TRUE(built);
        EXPECT_NE(game->getChildByTag(LevelsParser::kBackgroundTag), nullptr);
        // No shape was refused.
        for (b2Body* b = game->world()->GetBodyList(); b; b = b->GetNext()) {
            EXPECT_NE(b->GetFixtureList(), nullptr) << BodyInfo::of(b)->name;
        }
        for (std::string_view kind : {"body", "polyshapeBody"}) {
            for (auto* e = TreeXML::childElementNamed(kind, entry); e;
                 e = TreeXML::nextSiblingNamed(kind, e)) {
                // A body's userData names the frame its sprite shows. Bodies without userData are
                // skipped.
                const std::string frame = TreeXML::valueOfAttributeNamed("userData", e).value_or("");
                if (!frame.empty()) {
                    EXPECT_TRUE(showsFrame(*game, frame)) << frame;
                }
            }
        }
        for (auto* e = TreeXML::childElementNamed("image", entry); e;
             e = TreeXML::nextSiblingNamed("image", e)) {
            const std::string frame = TreeXML::valueOfAttributeNamed("fileName", e).value_or("");
            // An image is checked even when it has no fileName. Its empty frame name is then not
            // found in the cache.
            EXPECT_TRUE(showsFrame(*game, frame)) << frame;
        }
        // Every ball is drawn: its width is one its pictures come in.
        for (const platform::Ref<LevelBall>& ball : game->vantorals()) {
            EXPECT_NE(BodyInfo::of(ball->body())->sprite, nullptr) << ball->color() << " ball";
        }
        // Each joint element in the entry must give exactly one Box2D joint. A crossbow and a
        // catapult each count as one.
        EXPECT_EQ(game->world()->GetJointCount(), count(entry, "distanceJoint") +
                                                      count(entry, "revoluteJoint") +
                                                      count(entry, "crossbow") + count(entry, "catapult"));

        // Tears the level down and drains the pool before the next entry is built, so two levels
        // never share the shared level pointer or the world.
        game->cleanup();
        GameLevel::releaseSharedLevelPointer();
        game = nullptr;
        pool_->drain();
    }
    // Fails if the file holds no level entries at all, which would let every loop above pass
    // without checking anything.
    EXPECT_GT(entries, 0);
}

}  // namespace
