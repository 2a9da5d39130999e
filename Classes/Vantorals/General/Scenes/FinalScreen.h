#pragma once

#include "libs/nimbrel2d/CCLayer.h"

namespace nimbrel2d {
class CCScene;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// The ending after Inca: a wide picture panned from its left part, a second slide coming in from
/// the right, then a fade to black and the loading scene towards the levels map. While diamonds of
/// the three civilizations are still missing, the first picture says so. A touch skips to the fade.
class FinalScreen : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(FinalScreen, node);
    static nimbrel2d::CCScene* scene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void showSlide2(nimbrel2d::ccTime dt);
    void slide2IsShowed();
    void showSlide3(nimbrel2d::ccTime dt);
    void slide3IsShowed();
    void comicsIsEnded(nimbrel2d::ccTime dt);
    /// Fades to black; only the first call counts and it cancels what is pending.
    void showFadeOut();
    void loadNextScene();

    void ccTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    int implementedTouchesMethods() const override { return nimbrel2d::kCCTouchEndedBit; }

protected:
    ~FinalScreen() override;

private:
    nimbrel2d::CCSprite* slide1_ = nullptr;
    nimbrel2d::CCSprite* slide2_ = nullptr;
    bool isLeaving_ = false;
};

}  // namespace vantorals
