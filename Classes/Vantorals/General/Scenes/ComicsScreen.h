#pragma once

#include <string>

#include "libs/nimbrel2d/CCLayer.h"

namespace nimbrel2d {
class CCScene;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// The picture of a completed civilization or bonus room: shown for 5 s, faded out over 1 s, then
/// the loading scene towards the levels map. A touch leaves at once with the button sound.
class ComicsScreen : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(ComicsScreen, node);
    static nimbrel2d::CCScene* scene();
    /// The picture of a civilization's completion; empty for one that has none (Inca ends in the
    /// final screen instead).
    static std::string pictureFor(const std::string& civilization);

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void timeIsOver(nimbrel2d::ccTime dt);
    void hideScreen();
    /// Leaves for the levels map; only the first call counts and it cancels what is pending.
    void gotoTheLevel();

    void ccTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    int implementedTouchesMethods() const override { return nimbrel2d::kCCTouchEndedBit; }

protected:
    ~ComicsScreen() override;

private:
    nimbrel2d::CCSprite* comicsScreen_ = nullptr;
    bool isLeaving_ = false;
};

}  // namespace vantorals
