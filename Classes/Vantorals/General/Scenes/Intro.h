#pragma once

#include "libs/nimbrel2d/CCLayer.h"

namespace nimbrel2d {
class CCScene;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// The three-slide comic before the first level of Rome: each slide shows for 3 s and the next one
/// slides in from the right over 2 s; then a fade to black and the loading scene towards the level.
/// A touch skips to the fade at once.
class Intro : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(Intro, node);
    static nimbrel2d::CCScene* scene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void showSlide2(nimbrel2d::ccTime dt);
    void slide2IsShowed();
    void showSlide3(nimbrel2d::ccTime dt);
    void slide3IsShowed();
    void slide3End(nimbrel2d::ccTime dt);
    /// Starts the fade to black; only the first call of a run counts, and it cancels the steps still
    /// pending, so no second exit can start behind it.
    void gotoTheGame();
    void onFadeInAnimEnd();

    void ccTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    int implementedTouchesMethods() const override { return nimbrel2d::kCCTouchEndedBit; }

protected:
    ~Intro() override;

private:
    /// Centres the slide that came in, drops the one that left and schedules `next` after 3 s.
    void settle(nimbrel2d::CCSprite*& gone, nimbrel2d::CCSprite* shown, nimbrel2d::SEL_SCHEDULE next);

    nimbrel2d::CCSprite* slide1_ = nullptr;
    nimbrel2d::CCSprite* slide2_ = nullptr;
    nimbrel2d::CCSprite* slide3_ = nullptr;
    bool isLeaving_ = false;
};

}  // namespace vantorals
