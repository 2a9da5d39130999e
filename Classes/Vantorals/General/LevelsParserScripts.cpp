/*
 * Maps level entry names to the functions that make each scripted level's script object. The table
 * is built once, on the first call, and the same instance is returned after that. Rome, Vikings
 * and Inca keys end in "_480", while the bonus keys are plain, so a lookup must use the exact
 * entry name.
 */
#include "Classes/Vantorals/General/LevelsParser.h"
#include "Classes/Vantorals/SpecialLevels/BonusScripts.h"
#include "Classes/Vantorals/SpecialLevels/IncaPlatformScripts.h"
#include "Classes/Vantorals/SpecialLevels/IncaScripts.h"
#include "Classes/Vantorals/SpecialLevels/RomeScripts.h"
#include "Classes/Vantorals/SpecialLevels/VikingsScripts.h"

namespace vantorals {

// Scripted levels by their entry name (the stem's, not the play order's): a level without an entry
// here simply has no script.
const LevelsParser::ScriptTable& LevelsParser::levelScripts() {
    // A function-local static is initialised once, safely even when first called from several
    // threads. A repeated key would leave only one of its entries in the table.
    static const ScriptTable scripts = {
        {"RomeLevel1_480", &makeScript<Rome1>},         {"RomeLevel2_480", &makeScript<Rome2>},
        {"RomeLevel8_480", &makeScript<Rome8>},         {"RomeLevel11_480", &makeScript<Rome11>},
        {"RomeLevel15_480", &makeScript<Rome15>},       {"RomeLevel17_480", &makeScript<Rome17>},
        {"VikingsLevel7_480", &makeScript<Vikings7>},   {"VikingsLevel11_480", &makeScript<Vikings11>},
        {"VikingsLevel18_480", &makeScript<Vikings18>}, {"IncaLevel3_480", &makeScript<Inca3>},
        {"IncaLevel7_480", &makeScript<Inca7>},         {"IncaLevel8_480", &makeScript<Inca8>},
        {"IncaLevel9_480", &makeScript<Inca9>},         {"IncaLevel12_480", &makeScript<Inca12>},
        {"IncaLevel14_480", &makeScript<Inca14>},       {"IncaLevel15_480", &makeScript<Inca15>},
        {"IncaLevel16_480", &makeScript<Inca16>},       {"IncaLevel17_480", &makeScript<Inca17>},
        {"IncaLevel18_480", &makeScript<Inca18>},       {"IncaLevel19_480", &makeScript<Inca19>},
        {"IncaLevel23_480", &makeScript<Inca23>},       {"BonusLevel1", &makeScript<BonusLevel1>},
        {"BonusLevel2", &makeScript<BonusLevel2>},      {"BonusLevel3", &makeScript<BonusLevel3>},
        {"BonusLevel4", &makeScript<BonusLevel4>},      {"BonusLevel5", &makeScript<BonusLevel5>},
        {"BonusLevel6", &makeScript<BonusLevel6>},      {"BonusLevel7", &makeScript<BonusLevel7>},
        {"BonusLevel8", &makeScript<BonusLevel8>},      {"BonusLevel9", &makeScript<BonusLevel9>},
        {"BonusLevel10", &makeScript<BonusLevel10>},
    };
    // A reference to the static table, valid for the whole program.
    return scripts;
}

}  // namespace vantorals
