/*
 * Chooses what follows a won or skipped level and switches to it. select writes the choice into
 * GameMechanics as the stored civilization and level number, and returns a Next naming the screen,
 * the fade length and the loading flag. progressFromLevel then fades from the level, through
 * LoadingScene, to that screen. Selection runs before replaceScene, so the stored level is already
 * set when the transition is built.
 */
#include "Classes/Vantorals/General/Auxiliary/LevelProgression.h"

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCTransition.h"

namespace vantorals {

namespace {

// Where to go after a level: the screen, the fade in seconds, and the flag handed to the loading
// scene.
struct Next {
    ScreenName screen;
    float fade;
    bool showLoading;
};

constexpr Next kComics{ScreenName::ComicsScreen, 0.8f, false};
constexpr Next kFinal{ScreenName::FinalScreen, 0.3f, true};
constexpr Next kLevel{ScreenName::GameLevel, 0.3f, true};

void selectFirstLevelOf(const std::string& civilization) {
    GameMechanics::setLevelCivilization(civilization);
    GameMechanics::setLevelNumber(1);
}

// Room ends are Rome, Vikings and Inca level 20 and Bonus level 10. Any other number selects
// number + 1 of the same civilization; for example, Vikings 7 selects Vikings 8. Rome, Vikings and
// Bonus reset to their level 1 before the comics. Inca 20 leaves the selection as it is. A skipped
// Rome 20 flags Vikings for unlocking only while Vikings is closed; Vikings 20 does the same for
// Inca.
Next select(const std::string& civilization, int number, bool skipped) {
    if (civilization == "Rome" && number == 20) {
        selectFirstLevelOf("Rome");
        if (skipped && !GameMechanics::getCivilizationIsOpen("Vikings")) {
            GameMechanics::setVikingsRoomMustBeUnlocked(true);
        }
        return kComics;
    }
    if (civilization == "Vikings" && number == 20) {
        selectFirstLevelOf("Vikings");
        if (skipped && !GameMechanics::getCivilizationIsOpen("Inca"))
            GameMechanics::setIncaRoomMustBeUnlocked(true);
        return kComics;
    }
    if (civilization == "Inca" && number == 20) return kFinal;
    if (civilization == "Bonus" && number == 10) {
        selectFirstLevelOf("Bonus");
        return kComics;
    }
    GameMechanics::setLevelCivilization(civilization);
    GameMechanics::setLevelNumber(number + 1);
    return kLevel;
}

}  // namespace

void progressFromLevel(const std::string& civilization, int number, bool skipped) {
    const Next next = select(civilization, number, skipped);
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(nimbrel2d::CCTransitionFade::transitionWithDuration(
        next.fade, LoadingScene::sceneWithOldScene(ScreenName::GameLevel, next.screen, next.showLoading)));
}

}  // namespace vantorals
