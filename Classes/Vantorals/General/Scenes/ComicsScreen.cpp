/*
 * Shows the completion picture of the level's civilization through SlideShow, with no moves. The
 * picture list given to SlideShow names every picture the table holds, and the table maps a
 * civilization to its file. Leaving goes through goToNextScene, which marks a level as loading
 * before SlideShow's own step.
 */
#include "Classes/Vantorals/General/Scenes/ComicsScreen.h"

#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {
constexpr float kComicsFadeOut = 1.0f;
const char* const kPictures[][2] = {
    {"Rome", "RomeCompleted.jpg"}, {"Vikings", "VikingsCompleted.jpg"}, {"Bonus", "BonusCompleted.jpg"}};

/// Every picture this screen can show, so none outlives it in the cache.
std::vector<std::string> everyComicsPicture() {
    std::vector<std::string> pictures;
    for (const auto& [name, picture] : kPictures) pictures.emplace_back(picture);
    return pictures;
}
}  // namespace

ComicsScreen::ComicsScreen()
    : SlideShow({.name = ScreenName::ComicsScreen,
                 .next = ScreenName::LevelMap,
                 .showing = 5.0f,
                 .moving = 0,
                 .music = "CivilizationComplete.mp3",
                 .pictures = everyComicsPicture()}) {}

nimbrel2d::CCScene* ComicsScreen::scene() { return ScreenArt::sceneWith(ComicsScreen::node()); }

std::string ComicsScreen::pictureFor(const std::string& civilization) {
    for (const auto& [name, picture] : kPictures) {
        // Exact, case-sensitive match; a name not in the table gives an empty string.
        if (civilization == name) return picture;
    }
    return {};
}

void ComicsScreen::showFirstSlide() {
    const std::string civilization = GameMechanics::levelCivilization();
    const std::string picture = pictureFor(civilization);
    // With no picture nothing is put up, so shownSlide() stays empty and fadeOut waits on a delay
    // instead.
    if (picture.empty())
        platform::logMessage("=====> no completion picture for %s", civilization.c_str());
    else
        putUp(picture);
}

void ComicsScreen::ccTouchesEnded(const platform::TouchSet&, platform::Event*) {
    GameMechanics::playSound("Button");
    leaveAtOnce();
}

void ComicsScreen::fadeOut() {
    // Both branches last kComicsFadeOut, so leaving takes 1 s whether or not a picture is shown.
    if (nimbrel2d::CCSprite* picture = shownSlide())
        fadeThenGo(picture, nimbrel2d::CCFadeOut::actionWithDuration(kComicsFadeOut));
    else
        fadeThenGo(this, nimbrel2d::CCDelayTime::actionWithDuration(kComicsFadeOut));
}

void ComicsScreen::goToNextScene() {
    GameMechanics::setLevelIsLoading(true);
    SlideShow::goToNextScene();
}

}  // namespace vantorals
