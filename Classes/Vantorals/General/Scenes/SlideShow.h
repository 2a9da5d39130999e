#pragma once

#include <string>
#include <vector>

#include "Classes/Vantorals/General/Scenes/ScreenName.h"
#include "libs/nimbrel2d/CCLayer.h"

namespace nimbrel2d {
class CCFiniteTimeAction;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// A story screen: its slides shown one after another, each for a while with a move between two
/// (the next slide coming in, or the shown one panning), then a fade and the loading scene towards
/// the next screen. A touch skips to the fade. A screen says only what differs: its first slide,
/// its moves and its fade.
class SlideShow : public nimbrel2d::CCLayer {
public:
    PF_NO_FACTORY(SlideShow, node);

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void ccTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    int implementedTouchesMethods() const override { return nimbrel2d::kCCTouchEndedBit; }

    /// Fades out, then leaves; only the first call of a run counts (a touch or the end), and it
    /// cancels the steps still pending, so no second exit can start behind it.
    void leave();
    /// Replaces the screen by the loading scene towards the next one.
    virtual void goToNextScene();

protected:
    /// What a screen is: its name and the next one's, how long a slide shows and a move takes,
    /// the music, and every picture it may load (dropped from the cache when it goes).
    struct Script {
        ScreenName name;
        ScreenName next;
        float showing;
        float moving;
        std::string music;
        std::vector<std::string> pictures;
    };
    explicit SlideShow(Script script) : script_(std::move(script)) {}
    ~SlideShow() override;

    /// Puts up the first slide (a screen with none runs its time all the same).
    virtual void showFirstSlide() = 0;
    /// Starts move `index` (from 0) with slideIn or pan; false when there is no such move.
    virtual bool startMove(int index) = 0;
    /// Starts the fade, which ends with goToNextScene.
    virtual void fadeOut() = 0;

    /// Leaves without a fade.
    void leaveAtOnce();
    /// Adds `file`, centred, as the shown slide.
    nimbrel2d::CCSprite* putUp(const std::string& file);
    /// Slides `file` in from the right, pushing the shown slide out by `shift`.
    void slideIn(const std::string& file, float shift);
    /// Moves the shown slide to `position`.
    void pan(platform::CGPoint position);
    /// Runs `fade` on `node`, then goes to the next scene.
    void fadeThenGo(nimbrel2d::CCNode* node, nimbrel2d::CCFiniteTimeAction* fade);
    nimbrel2d::CCSprite* shownSlide() const { return shown_; }

private:
    /// The shown slide's time is up: the next move, or the way out after the last one.
    void slideTimeIsOver(nimbrel2d::ccTime dt);
    /// A move ended: the slide now shown stays for its time.
    void moveEnded();
    /// The slide that came in takes the place of the one it pushed out.
    void slideCameIn();
    /// Ends the showing; false when it has ended already.
    bool stopShowing();

    Script script_;
    nimbrel2d::CCSprite* shown_ = nullptr;
    nimbrel2d::CCSprite* incoming_ = nullptr;
    int nextMove_ = 0;
    bool isLeaving_ = false;
};

}  // namespace vantorals
