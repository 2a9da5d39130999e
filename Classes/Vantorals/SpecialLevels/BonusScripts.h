#pragma once

#include <cstddef>
#include <vector>

#include "Classes/Vantorals/SpecialLevels/BasicSpecialLevel.h"

namespace nimbrel2d {
class CCAnimation;
class CCSprite;
}

namespace vantorals {

/// A platform that buttons send between where it starts and an edge `offset` points away (right,
/// or up for a vertical one, when positive; left or down when negative), at `speed` metres a second.
struct ButtonPlatform {
    const char* name;
    float speed;
    float offset;
    int moveType = MovedBodyStruct::kHorizontal;
};

/// A button ("leftRight" or "upDown") on a marker body, or at a fixed place in the level when it has
/// no marker, and the platforms each press moves.
struct PlatformButton {
    const char* type;
    const char* marker;
    std::vector<const char*> platforms;
    platform::CGPoint position = {0, 0};
};

/// A bonus level: the player's buttons send its platforms to their other edge and back, and the base
/// update stops each platform on the edge it reaches.
class ButtonPlatformLevel : public BasicSpecialLevel {
public:
    void initLevel() override;
    /// The first button's handler: a click, then its platforms move.
    void onButtonPress(platform::Object* sender);
    /// The second button's handler.
    void onButtonPress2(platform::Object* sender);

protected:
    ButtonPlatformLevel(std::vector<ButtonPlatform> platforms, std::vector<PlatformButton> buttons);
    /// A press of the button at that index.
    virtual void pressed(std::size_t button);

private:
    std::vector<ButtonPlatform> platforms_;
    std::vector<PlatformButton> buttons_;
};

/// The first bonus level: one button moves both platforms; the hint goes at the first press.
class BonusLevel1 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel1, node);
    void initLevel() override;

protected:
    BonusLevel1();
    void pressed(std::size_t button) override;

private:
    nimbrel2d::CCSprite* hintImage_ = nullptr;
    nimbrel2d::CCSprite* arrowImage_ = nullptr;
    bool hintWasHide_ = false;
};

class BonusLevel2 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel2, node);

protected:
    BonusLevel2();
};

class BonusLevel3 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel3, node);

protected:
    BonusLevel3();
};

/// Two buttons, each with its own platform; the platforms' pictures are narrowed to fit.
class BonusLevel4 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel4, node);
    void initLevel() override;

protected:
    BonusLevel4();
};

/// A candle that, once it reaches its detector, lights the fuse of a skyrocket; the rocket rises,
/// bursts into fireworks and pushes the balls on the fireworks detector away from its middle.
class BonusLevel5 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel5, node);
    void initLevel() override;
    void update() override;

protected:
    BonusLevel5();
    ~BonusLevel5() override;

private:
    void launchRocket();
    void explodeRocket();
    void strikeBalls();

    nimbrel2d::CCNode* imageCandle_ = nullptr;
    nimbrel2d::CCSprite* imageCandleFire_ = nullptr;
    nimbrel2d::CCSprite* skyrocket_ = nullptr;
    bool rocketWasStarted_ = false;
    b2Body* candleDetector_ = nullptr;
    b2Body* candle_ = nullptr;
    b2Body* fireworksDetector_ = nullptr;
    /// Kept until the explosion shows it.
    platform::Ref<nimbrel2d::CCNode> particleFireworks_;
};

class BonusLevel6 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel6, node);

protected:
    BonusLevel6();
};

/// Two "upDown" buttons, each with a platform moving up or down.
class BonusLevel7 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel7, node);

protected:
    BonusLevel7();
};

/// Four platforms, two on each button.
class BonusLevel8 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel8, node);

protected:
    BonusLevel8();
};

class BonusLevel9 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel9, node);

protected:
    BonusLevel9();
};

/// A platform that keeps the balls hanging over it from spinning.
class BonusLevel10 : public ButtonPlatformLevel {
public:
    PF_FACTORY(BonusLevel10, node);
    void initLevel() override;
    void update() override;

protected:
    BonusLevel10();

private:
    b2Body* platform_ = nullptr;
};

}  // namespace vantorals
