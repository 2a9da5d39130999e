#pragma once

#include "libs/nimbrel2d/CCLayer.h"
#include "platform/foundation/Geometry.h"

namespace nimbrel2d {
class CCMenu;
class CCMenuItemSprite;
class CCScene;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// The title screen: a background cycling through the civilizations, counter-rotating rings, and
/// Play, Options and the social service's button. Options slides the main controls away for
/// credits, the sound and music switches and a progress reset asked for twice; the credits scroll
/// by themselves and follow a dragging finger with inertia.
class MainMenu : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(MainMenu, node);
    static nimbrel2d::CCScene* scene();
    /// The rings' centre, where the civilization pictures lie too.
    static platform::CGPoint getCenterScreenIPhoneiPad();

    bool init() override;
    /// Logs "==== MainMenu enters" (debug level): the menu's first frame is drawn next, in the
    /// same pass, as the fade to it begins.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void playButtonCallback(platform::Object* sender);
    void optionsButtonCallback(platform::Object* sender);
    void quilletButtonCallback(platform::Object* sender);
    void closeButtonCallback(platform::Object* sender);
    void creditsButtonCallback(platform::Object* sender);
    void soundButtonCallback(platform::Object* sender);
    void musicButtonCallback(platform::Object* sender);
    void resetProgressButtonCallback(platform::Object* sender);
    void resetProgressYesButtonCallback(platform::Object* sender);
    void resetProgressNoButtonCallback(platform::Object* sender);

    void hideMainButtons();
    void returnMainButtons();
    void showOptionsButtons();
    void hideOptionsButtons();
    void showResetProgressText();
    void hideResetProgressText();

    void changeCivilizationBack(nimbrel2d::ccTime dt);
    void moveTick(nimbrel2d::ccTime dt);

    void ccTouchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    void ccTouchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    void ccTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    int implementedTouchesMethods() const override {
        return nimbrel2d::kCCTouchBeganBit | nimbrel2d::kCCTouchMovedBit | nimbrel2d::kCCTouchEndedBit;
    }

    bool isOptions() const { return isOptions_; }
    bool isCredits() const { return isCredits_; }
    bool isResetProgress() const { return isResetProgress_; }
    /// The credits' scrolling layer while credits are shown, else nullptr.
    nimbrel2d::CCLayer* scrollLayer() const { return scrollLayer_; }
    float scrollVelocity() const { return yvel_; }
    nimbrel2d::CCSprite* romeBack() const { return romeBack_; }
    nimbrel2d::CCSprite* incaBack() const { return incaBack_; }

protected:
    ~MainMenu() override;

private:
    void startGameCenterOnce();
    void buildBackground();
    void buildControls();
    void buildResetConfirmation();
    void spinRings();
    /// Sets a switch's pictures to its enabled or disabled pair.
    static void showSwitch(nimbrel2d::CCMenuItemSprite* item, const char* name, bool on);
    /// An option control with the position it shows at.
    struct OptionControl {
        nimbrel2d::CCMenuItemSprite* item;
        platform::CGPoint shown;
    };
    enum Option { kCredits, kSound, kMusic, kReset, kOptionCount };
    /// The credits' upper limit; the lower one is m(320) while dragging and m(480) while drifting.
    float scrollTop() const;
    /// The scroll layer's y moved to `y`, held between `bottom` and the upper limit.
    void scrollTo(float y, float bottom);

    int backCounter_ = 1;
    nimbrel2d::CCSprite* romeBack_ = nullptr;
    nimbrel2d::CCSprite* incaBack_ = nullptr;
    nimbrel2d::CCSprite* circleInside_ = nullptr;
    nimbrel2d::CCSprite* circleOutside_ = nullptr;
    nimbrel2d::CCSprite* charachtersImage_ = nullptr;
    platform::CGPoint charachtersImagePos_;

    nimbrel2d::CCMenuItemSprite* playButton_ = nullptr;
    nimbrel2d::CCMenuItemSprite* optionsButton_ = nullptr;
    nimbrel2d::CCMenuItemSprite* quilletButton_ = nullptr;
    nimbrel2d::CCMenuItemSprite* closeButton_ = nullptr;
    platform::CGPoint playButtonPos_, optionsButtonPos_, quilletButtonPos_, closeButtonPos_;
    OptionControl options_[kOptionCount] = {};
    platform::CGPoint optionsButtonInitPos_, optionsButtonStartAppearPos_;

    bool isOptions_ = false;
    bool isCredits_ = false;
    bool isResetProgress_ = false;

    nimbrel2d::CCLayer* resetProgressLayer_ = nullptr;
    nimbrel2d::CCSprite* confirmResetProgressText_ = nullptr;
    nimbrel2d::CCMenu* menuResetProgress_ = nullptr;

    nimbrel2d::CCSprite* creditsBack_ = nullptr;
    nimbrel2d::CCSprite* creditsMask_ = nullptr;
    nimbrel2d::CCLayer* scrollLayer_ = nullptr;
    nimbrel2d::CCSprite* creditsText_ = nullptr;
    bool isDragging_ = false;
    float lasty_ = 0;
    float yvel_ = 0;
    float maxyvel_ = 0;
    int contentHeight_ = 0;
};

}  // namespace vantorals
