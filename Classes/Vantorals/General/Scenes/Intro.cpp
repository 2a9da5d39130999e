/*
 * Hands the slide show base the three intro slides, their 3 s and 2 s timings, the music and the
 * game level as next screen. Its overrides put up the first slide, slide in the one after an
 * index, and cover the screen with a black square that fades in.
 */
#include "Classes/Vantorals/General/Scenes/Intro.h"

#include <iterator>

#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

namespace {
const char* const kIntroSlides[] = {"IntroSlide1.jpg", "IntroSlide2.jpg", "IntroSlide3.jpg"};
constexpr float kIntroFadeToBlack = 0.5f;
}  // namespace

Intro::Intro()
    : SlideShow({.name = ScreenName::Intro,
                 .next = ScreenName::GameLevel,
                 .showing = 3.0f,
                 .moving = 2.0f,
                 .music = "ComicsMusic.mp3",
                 .pictures = {std::begin(kIntroSlides), std::end(kIntroSlides)}}) {}

nimbrel2d::CCScene* Intro::scene() { return ScreenArt::sceneWith(Intro::node()); }

void Intro::showFirstSlide() { putUp(kIntroSlides[0]); }

bool Intro::startMove(int index) {
    // The last index reports that no move is left. For index 0, 0 + 1 < 3 so IntroSlide2.jpg
    // slides in; for index 2, 3 >= 3 returns false and nothing starts.
    if (index + 1 >= int(std::size(kIntroSlides))) return false;
    // The shown slide leaves by its own width.
    slideIn(kIntroSlides[index + 1], shownSlide()->contentSize().width);
    return true;
}

void Intro::fadeOut() {
    const platform::CGSize size = ScreenArt::winSize();
    nimbrel2d::CCSprite* black = ScreenArt::file("BlackSquare.png");
    // Scaling by the window width over the square's own width stretches it across the screen. The
    // check avoids dividing by zero for an empty texture.
    if (black->contentSize().width > 0) black->setScale(size.width / black->contentSize().width);
    black->setPosition({size.width / 2, size.height / 2});
    black->setOpacity(0);
    addChild(black);
    fadeThenGo(black, nimbrel2d::CCFadeIn::actionWithDuration(kIntroFadeToBlack));
}

}  // namespace vantorals
