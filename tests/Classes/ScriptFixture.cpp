/*
 * Builds a scripted level through the real level parser from a Levels.xml written into the test's
 * temporary bundle, then drives it by hand. load() writes the level file, the sprite frames and
 * the particle files for every name but the one left out, and hands host_ the parser call. step()
 * and finishActions() advance physics and actions. leave() tears the level down and runs at the
 * start of every load() and in TearDown(), so each build starts from no level.
 */
#include "tests/Classes/ScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "tests/support/LogCapture.h"

namespace vantorals::test {

namespace {

// A name with no xml is a particle file when it ends in .plist and a sprite frame otherwise; a
// name with xml is only a level element.
bool isParticleFile(const ScriptName& name) { return name.xml.empty() && name.name.ends_with(".plist"); }
bool isFrame(const ScriptName& name) { return name.xml.empty() && !isParticleFile(name); }

}  // namespace

void ScriptTest::SetUp() {
    LevelFixture::SetUp();
    // Installed after the base fixture is set up, and removed in TearDown before the base is torn
    // down.
    GameMechanics::setSocialService(&social_);
}

void ScriptTest::TearDown() {
    // The level's cleanup runs before the shared action manager is purged.
    leave();
    nimbrel2d::CCActionManager::purgeSharedManager();
    GameMechanics::setSocialService(nullptr);
    LevelFixture::TearDown();
}

GameLevel* ScriptTest::load(const ScriptLevel& level, const std::string& leftOut,
                            const LevelsParser::ScriptTable* scripts) {
    leave();
    std::string elements = level.otherElements;
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    for (const ScriptName& name : level.names) {
        const bool present = name.name != leftOut;
        if (!name.xml.empty() && present) elements += name.xml + "\n";
        if (isFrame(name)) {
            // The cached frame is removed in every case, so a frame left out now cannot linger
            // from an earlier load.
            frames->removeSpriteFrameByName(name.name);
            if (present) addDistinctFrame(name.name);
        }
        if (isParticleFile(name)) {
            std::filesystem::remove(bundle_.path() / name.name);
            if (present) writeParticleFile(name.name);
        }
    }
    bundle_.writeText("Levels.xml", "<levels>\n<level name=\"" + LevelsParser::levelName(level.stem) +
                                        "\">\n" + elements + "</level>\n</levels>\n");
    // Example: the stem "RomeLevel12" gives the civilization "Rome" and, after the five letters of
    // "Level", the number 12.
    const std::size_t numberAt = level.stem.find("Level");
    host_.levelCivilization = level.stem.substr(0, numberAt);
    host_.number = std::stoi(level.stem.substr(numberAt + 5));
    const std::string stem = level.stem;
    const LevelsParser::ScriptTable& table = scripts ? *scripts : LevelsParser::levelScripts();
    // The table is captured by reference, so a table passed in must outlive the level's building.
    host_.build = [stem, &table](GameLevel& built) {
        return LevelsParser::parseLevelWithStem(built, stem, table);
    };
    level_ = GameLevel::node();
    return level_.get();
}

void ScriptTest::addDistinctFrame(const std::string& name) {
    auto* texture = nimbrel2d::CCTextureCache::sharedTextureCache()->textureForKey("chain.png");
    // Each frame takes the next 1 x 1 texel of the texture, sixteen to a row: the seventeenth
    // frame (frameCount_ 16) gets the texel at (0, 1).
    const platform::CGRect texel =
        platform::CGRectMake(float(frameCount_ % 16), float(frameCount_ / 16), 1, 1);
    ++frameCount_;
    nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        nimbrel2d::CCSpriteFrame::frameWithTexture(texture, texel), name);
}

void ScriptTest::step(int frames) {
    // Each frame advances the world by a fixed 1/60 s.
    for (int i = 0; i < frames; ++i) level_->updateBox2DWorld(1.0f / 60);
}

void ScriptTest::finishActions() {
    auto* actions = nimbrel2d::CCActionManager::sharedManager();
    nimbrel2d::CCArray* children = level_->children();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        // Paused targets are resumed first, or the ticks below would not move their actions; only
        // the level's direct children are covered.
        actions->resumeTarget(static_cast<nimbrel2d::CCNode*>(children->objectAtIndex(i)));
    }
    // The first tick of an action only starts it.
    for (int tick = 0; tick < 2; ++tick) actions->update(0.6f);
}

void ScriptTest::leave() {
    if (level_) level_->cleanup();
    GameLevel::releaseSharedLevelPointer();
    level_ = nullptr;
    // Draining the pool releases what the level autoreleased now; with no level, leave() only
    // releases the shared pointer and drains.
    pool_->drain();
}

b2Body* ScriptTest::body(const std::string& name) const {
    return oBox2dUtilities::getBodyByName(name, level_->world());
}

std::vector<nimbrel2d::CCSprite*> ScriptTest::spritesShowing(const std::string& frameName) const {
    auto* frame = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    std::vector<nimbrel2d::CCSprite*> sprites;
    nimbrel2d::CCArray* children = level_->children();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(children->objectAtIndex(i));
        // A frame missing from the cache yields no sprites at all.
        if (sprite && frame && sprite->isFrameDisplayed(frame)) sprites.push_back(sprite);
    }
    return sprites;
}

void ScriptTest::writeParticleFile(const std::string& name) {
    const platform::Value::Dictionary particles{
        {"maxParticles", 10},
        {"duration", -1},
        {"particleLifespan", 1},
        {"startParticleSize", 4},
        {"startColorAlpha", 1},
        {"finishColorAlpha", 1},
        {"textureFileName", "chain.png"},
        {"emitterType", 0},
    };
    ASSERT_TRUE(platform::PropertyList::writeFile(
        platform::Value(particles), (bundle_.path() / name).string(), platform::PropertyList::Format::Xml));
}

void ScriptTest::expectEachNameMissingIsReported(const ScriptLevel& level, int frames,
                                                 const std::function<void()>& play) {
    // Counts log lines containing " has no "; a non-empty name must also appear in double quotes,
    // and an empty name counts every such line.
    auto reportsOf = [](const std::vector<std::string>& lines, const std::string& name) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(" has no ") != std::string::npos &&
                   (name.empty() || line.find("\"" + name + "\"") != std::string::npos);
        });
    };
    {
        SCOPED_TRACE(level.stem + " with every name");
        testsupport::LogCapture log;
        load(level);
        step(frames);
        if (play) play();
        EXPECT_EQ(reportsOf(log.lines(), ""), 0) << testing::PrintToString(log.lines());
    }
    for (const ScriptName& name : level.names) {
        SCOPED_TRACE(level.stem + " without " + name.name);
        testsupport::LogCapture log;
        load(level, name.name);
        // With the name gone, the level must still come up as a scripted level.
        ASSERT_TRUE(level_->specialLevel());
        step(frames);
        if (play) play();
        EXPECT_EQ(reportsOf(log.lines(), name.name), 1) << testing::PrintToString(log.lines());
        // Example: the stem "RomeLevel3" expects a line starting "Level Rome 3 has no".
        const std::string where = "Level " + host_.levelCivilization + " " + std::to_string(host_.number);
        EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
            return line.starts_with(where + " has no");
        }));
    }
}

}  // namespace vantorals::test
