/*
 * Builds one level into a GameLevel layer. It adds a background named after the stem, then reads
 * the matching Levels.xml entry kind by kind through a LevelBuild. After that come the script, the
 * tutorial captions, the weather and, on the tablet, positions moved from the 480 × 320 layout.
 * The background carries kBackgroundTag so the tablet pass skips it, the layout runs only after
 * every node exists, and the zero-time world update comes last.
 */
#include "Classes/Vantorals/General/LevelsParser.h"

#include <optional>

#include "Classes/TreeXML.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelBuild.h"
#include "Classes/Vantorals/General/LevelFileElement.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr int kBackgroundZ = -2;

void addBackground(GameLevel& level, const std::string& stem) {
    const std::string file = stem + "Background.jpg";
    nimbrel2d::CCSprite* background = nimbrel2d::CCSprite::spriteWithFile(file);
    if (!background) {
        platform::logMessage("No background \"%s\"", file.c_str());
        return;
    }
    // (240, 160) is the centre of the 480 × 320 layout, put through device scaling here.
    background->setPosition(oMacros::m_ccp_SCALE_POS_X(240, 160));
    level.addChild(background, kBackgroundZ, LevelsParser::kBackgroundTag);
}

const TreeXMLElement* findLevel(const TreeXML* file, const std::string& name) {
    if (!file) return nullptr;
    const TreeXMLElement* level = TreeXML::childElementNamed("level", file->rootXMLElement());
    // Walks the root's level children in order and returns the first one whose name attribute
    // matches. A missing file or an unmatched name gives null.
    while (level && TreeXML::valueOfAttributeNamed("name", level) != name) {
        level = TreeXML::nextSiblingNamed("level", level);
    }
    return level;
}

void readElements(const TreeXMLElement* entry, LevelBuild& build) {
    for (const LevelsParser::ElementKind& kind : LevelsParser::elementKinds()) {
        for (const TreeXMLElement* element = TreeXML::childElementNamed(kind.name, entry); element;
             element = TreeXML::nextSiblingNamed(kind.name, element)) {
            // Each element is wrapped in a LevelFileElement and handed to its kind's reader along
            // with the shared build. Elements whose tag names no kind are never read.
            kind.read(LevelFileElement(element), build);
        }
    }
}

struct TutorialCaption {
    int levelNumber;
    const char* frame;
    platform::CGPoint position;
    float scale;
};

constexpr TutorialCaption kTutorialCaptions[] = {
    {3, "TutorialText3.png", {207, 257}, 0.8f},
    {4, "TutorialText4.png", {328.975f, 85.9f}, 0.8f},
};

void addTutorialCaption(GameLevel& level) {
    if (level.levelCivilization() != "Rome") return;
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    for (const TutorialCaption& caption : kTutorialCaptions) {
        // Only Rome levels 3 and 4 have captions; for other numbers the loop adds nothing.
        if (caption.levelNumber != level.levelNumber()) continue;
        if (!frames->spriteFrameByName(caption.frame)) {
            platform::logMessage("No tutorial caption \"%s\"", caption.frame);
            // A missing frame ends the whole loop, not just this caption.
            return;
        }
        nimbrel2d::CCSprite* sprite = frames->createSpriteWithFrameName(caption.frame);
        sprite->setPosition(caption.position);
        sprite->setScale(caption.scale);
        level.addChild(sprite);
    }
}

/// The level file is laid out for 480 x 320; on the tablet every node but the background (which
/// placed itself) moves to the tablet's position once everything is built.
void layOutForTablet(GameLevel& level) {
    nimbrel2d::CCArray* children = level.children();
    // The count is read on every pass, and a null child array leaves nothing to move.
    for (unsigned i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<nimbrel2d::CCNode*>(children->objectAtIndex(i));
        if (child->tag() != LevelsParser::kBackgroundTag) {
            child->setPosition(oMacros::m_ccp_SCALE_POS_POINT(child->position()));
        }
    }
}

}  // namespace

bool LevelsParser::parseLevelFromXML(GameLevel& level) {
    const std::optional<std::string> stem =
        GameMechanics::getParsedLevelName(level.levelCivilization(), level.levelNumber());
    // A nullopt stem short-circuits, so nothing is added, not even the background.
    return stem && parseLevelWithStem(level, *stem);
}

bool LevelsParser::parseLevelWithStem(GameLevel& level, const std::string& stem) {
    return parseLevelWithStem(level, stem, levelScripts());
}

bool LevelsParser::parseLevelWithStem(GameLevel& level, const std::string& stem, const ScriptTable& scripts) {
    addBackground(level, stem);
    const std::string name = levelName(stem);
    const TreeXMLElement* entry = findLevel(TreeXML::treeXMLWithXMLFile("Levels.xml"), name);
    if (!entry) return false;
    {
        LevelBuild build(level);
        readElements(entry, build);
    }
    attachScript(level, name, scripts);
    addTutorialCaption(level);
    const std::string_view weather = weatherForLevel(level.levelCivilization(), level.levelNumber());
    // For example, Rome level 14 gets 30 rain particles, while Rome level 3 gets none.
    if (!weather.empty()) addWeatherAnim(level, weather, kWeatherParts);
    if (oMacros::isTablet()) layOutForTablet(level);
    // This runs after the tablet layout, with a time step of zero.
    level.updateBox2DWorld(0);
    return true;
}

std::string LevelsParser::levelName(const std::string& stem) {
    // Any stem containing "Bonus" is used as it is: "RomeLevel3" becomes "RomeLevel3_480", while
    // "BonusLevel2" stays "BonusLevel2".
    return stem.find("Bonus") == std::string::npos ? stem + "_480" : stem;
}

void LevelsParser::attachScript(GameLevel& level, const std::string& levelName, const ScriptTable& scripts) {
    auto found = scripts.find(levelName);
    if (found == scripts.end()) return;
    platform::Ref<LevelScript> script = found->second();
    // A factory may return null, and then the level stays without a script.
    if (!script) return;
    platform::logDebug("==========> special level %s", levelName.c_str());
    level.setSpecialLevel(script.get());
}

std::string_view LevelsParser::weatherForLevel(const std::string& civilization, int levelNumber) {
    // Every Vikings level snows. Rain falls only on Rome 7, 14 and 19 and on Inca 4 and 15, and
    // Bonus levels get no weather.
    if (civilization == "Vikings") return "snow";
    const bool rains =
        (civilization == "Rome" && (levelNumber == 7 || levelNumber == 14 || levelNumber == 19)) ||
        (civilization == "Inca" && (levelNumber == 4 || levelNumber == 15));
    return rains ? "rain" : "";
}

}  // namespace vantorals
