/*
 * Maps each ScreenName to the text written in logs, such as ScreenRegistry's running message.
 */
#include "Classes/Vantorals/General/Scenes/ScreenName.h"

namespace vantorals {

const char* screenNameText(ScreenName name) {
    switch (name) {
        case ScreenName::GameInitLoading:
            return "GameInitLoading";
        case ScreenName::MainMenu:
            return "MainMenu";
        case ScreenName::LevelMap:
            return "LevelMap";
        case ScreenName::CivilizationRoom:
            return "CivilizationRoom";
        case ScreenName::GameLevel:
            return "GameLevel";
        case ScreenName::Intro:
            return "Intro";
        case ScreenName::ComicsScreen:
            return "ComicsScreen";
        case ScreenName::FinalScreen:
            return "FinalScreen";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer. The
    // switch has no default, so compilers can warn about an enumerator added without a case.
    return "unknown screen";
}

}  // namespace vantorals
