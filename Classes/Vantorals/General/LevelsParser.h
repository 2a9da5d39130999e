#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Ref.h"

namespace vantorals {

class GameLevel;
class LevelBuild;
class LevelFileElement;
class LevelScript;

/// Builds a level from the bundle's level file "Levels.xml" into a new level layer and its world:
/// the background, every element of the level's entry kind by kind, its script, tutorial captions
/// and weather, the tablet layout, and one world update so every sprite stands on its body.
class LevelsParser {
public:
    /// Builds one element of a kind into the level.
    using ElementReader = void (*)(const LevelFileElement& element, LevelBuild& build);
    struct ElementKind {
        std::string_view name;
        ElementReader read;
    };
    using ScriptFactory = platform::Ref<LevelScript> (*)();
    using ScriptTable = std::map<std::string, ScriptFactory, std::less<>>;

    static constexpr int kBackgroundTag = 1;
    /// Particles of the weather a level gets by its civilization and number.
    static constexpr int kWeatherParts = 30;

    /// Builds the level of the layer's civilization and number. False when the civilization has no
    /// level of that number (nothing is added) or the level file has no entry for it.
    static bool parseLevelFromXML(GameLevel& level);
    /// Builds the level whose file stem is given ("RomeLevel3", "BonusLevel2"). False when the level
    /// file has no entry of that name: then only the background is added.
    static bool parseLevelWithStem(GameLevel& level, const std::string& stem);
    /// The same with the scripts of the given table.
    static bool parseLevelWithStem(GameLevel& level, const std::string& stem, const ScriptTable& scripts);

    /// The entry's name in the level file: the stem with "_480", bonus stems as they are.
    static std::string levelName(const std::string& stem);
    /// Every element kind, in the order the kinds are built whatever the file's order.
    static const std::vector<ElementKind>& elementKinds();
    /// The scripted levels by entry name.
    static const ScriptTable& levelScripts();
    /// Gives the level the script its entry name has in the table, if any.
    static void attachScript(GameLevel& level, const std::string& levelName, const ScriptTable& scripts);
    /// "rain", "snow" or "" (none) for a level of a civilization.
    static std::string_view weatherForLevel(const std::string& civilization, int levelNumber);
    /// Adds "snow", "rain" (slanting right) or "leaffall" of that many particles over the level, at
    /// z 180; any other kind adds nothing.
    static void addWeatherAnim(GameLevel& level, std::string_view kind, int partsQuantity);
};

}  // namespace vantorals
