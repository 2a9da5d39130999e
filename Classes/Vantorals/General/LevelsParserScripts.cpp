#include "Classes/Vantorals/General/LevelsParser.h"

namespace vantorals {

// Scripted levels by their entry name (the stem's, not the play order's): a level without an entry
// here simply has no script.
const LevelsParser::ScriptTable& LevelsParser::levelScripts() {
    static const ScriptTable scripts = {};
    return scripts;
}

}  // namespace vantorals
