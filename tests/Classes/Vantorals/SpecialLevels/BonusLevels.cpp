/*
 * Builds the level descriptions that the bonus-script tests load. Each description holds a stem,
 * the named bodies its script looks up, and extra level XML. bonusLevel lays out numbered
 * platforms and button markers. candleLevel adds BonusLevel5's candle, detectors, pictures and
 * balls to that layout. allBonusLevels lists the ten levels in stem order, and the tests index
 * that list by position.
 */
#include "tests/Classes/Vantorals/SpecialLevels/BonusLevels.h"

namespace vantorals::test {

ScriptLevel bonusLevel(const std::string& stem, int platforms, std::initializer_list<const char*> markers,
                       const std::string& platformPicture) {
    // Extra elements start as kRestingBall, and later code appends to them with += rather than
    // replacing them. In candleLevel this keeps that ball beside the two added ones, so the touch
    // test counts three vantorals.
    ScriptLevel level{stem, {}, kRestingBall};
    for (int i = 1; i <= platforms; ++i) {
        const std::string name = "platform" + std::to_string(i);
        // Platform i sits 150 units right of and 50 above the one before, so i=1 is at (240,300),
        // i=2 at (390,350) and i=4 at (690,450).
        level.names.push_back(
            {name, platformBody(name, 240 + 150 * (i - 1), 300 + 50 * (i - 1), platformPicture)});
    }
    // Markers lie in a row at y=128 from x=640 in steps of 200, so the first two are at 640 and
    // 840.
    int x = 640;
    for (const char* marker : markers) {
        level.names.push_back({marker, markerBody(marker, x, 128)});
        x += 200;
    }
    return level;
}

ScriptLevel candleLevel(const std::string& candlePicture) {
    ScriptLevel level = bonusLevel("BonusLevel5", 1, {"touchButtonPos1"});
    level.names.push_back(
        {"candleDetector",
         R"(<body name="candleDetector" shapeForm="Box" x="800" y="200" width="120" height="20"/>)"});
    level.names.push_back(
        {"candleBody",
         R"(<body name="candleBody" type="dynamic" shapeForm="Box" x="800" y="226" width="20"
                                    height="30" density="1")" +
             (candlePicture.empty() ? std::string() : " userData=\"" + candlePicture + "\"") + "/>"});
    level.names.push_back(
        {"fireworksDetector",
         R"(<body name="fireworksDetector" shapeForm="Box" x="400" y="100" width="300" height="20"/>)"});
    // These entries carry no body XML, so they add nothing to the level file and only list picture
    // and effect names the script uses.
    level.names.push_back({"CandleFire1.png", ""});
    level.names.push_back({"Skyrocket1.png", ""});
    level.names.push_back({"Fireworks2.plist", ""});
    // A ground under everything keeps the struck balls in the level.
    level.otherElements += R"(
        <body shapeForm="Box" x="480" y="0" width="960" height="20"/>
        <vantoral color="green" x="330" y="131" width="40" density="20"/>
        <vantoral color="blue" x="470" y="131" width="40" density="20"/>)";
    return level;
}

std::vector<ScriptLevel> allBonusLevels() {
    // BonusLevel1 has no markers but does list the hint pictures its script shows.
    ScriptLevel first = bonusLevel("BonusLevel1", 2, {});
    first.names.push_back({"TutorialTextBonusLevels2.png", ""});
    first.names.push_back({"ArrowHintBonus1.png", ""});
    // The order must stay BonusLevel1 to BonusLevel10, because the tests pick levels by index,
    // e.g. [3] for BonusLevel4 and [9] for BonusLevel10.
    return {
        first,
        bonusLevel("BonusLevel2", 1, {"touchButtonPos1"}),
        bonusLevel("BonusLevel3", 1, {"touchButtonPos"}),
        bonusLevel("BonusLevel4", 2, {"touchButtonPos1", "touchButtonPos2"}, "BonusPlatform100.png"),
        candleLevel(),
        bonusLevel("BonusLevel6", 1, {"touchButtonPos1"}),
        bonusLevel("BonusLevel7", 2, {"touchButtonPos1", "touchButtonPos2"}),
        bonusLevel("BonusLevel8", 4, {"touchButtonPos1", "touchButtonPos2"}),
        bonusLevel("BonusLevel9", 2, {"touchButtonPos1", "touchButtonPos2"}),
        bonusLevel("BonusLevel10", 1, {"touchButtonPos1"}),
    };
}

}  // namespace vantorals::test
