/*
 * Scripts for the bonus levels. Most are a ButtonPlatformLevel that its constructor sets up with
 * two tables: platforms (body name, speed, an offset in points, an axis) and buttons (type, a
 * marker body or a fixed position, and the platforms each moves). initLevel places up to two
 * buttons and registers each platform as a moved body: its first edge is where it starts and its
 * second lies offset points away. Each press plays a sound and sends every platform on that
 * button's list toward its next edge through moveBody. Some levels add more: a hint that fades on
 * the first press, narrower platform pictures, a ball kept from spinning, and a candle whose
 * skyrocket pushes apart the balls on its shelf.
 */
#include "Classes/Vantorals/SpecialLevels/BonusScripts.h"

#include <box2d/box2d.h>

#include <utility>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/General/SocialIds.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr auto kVertical = MovedBodyStruct::kVertical;

// The coordinate in metres along the platform's axis; any moveType other than kVertical reads x.
float along(const ButtonPlatform& platform, const b2Body* body) {
    return platform.moveType == kVertical ? body->GetPosition().y : body->GetPosition().x;
}

}  // namespace

// ---- Button-driven platforms ----

ButtonPlatformLevel::ButtonPlatformLevel(std::vector<ButtonPlatform> platforms,
                                         std::vector<PlatformButton> buttons)
    : platforms_(std::move(platforms)), buttons_(std::move(buttons)) {}

void ButtonPlatformLevel::initLevel() {
    // Only two handlers exist, so buttons past the second are not placed. Handler i passes index i
    // to pressed.
    const nimbrel2d::SEL_MenuHandler handlers[] = {menu_selector(ButtonPlatformLevel::onButtonPress),
                                                   menu_selector(ButtonPlatformLevel::onButtonPress2)};
    for (std::size_t i = 0; i < buttons_.size() && i < std::size(handlers); ++i) {
        const PlatformButton& button = buttons_[i];
        // A button with a marker sits on that body; one without uses its fixed position in points.
        if (button.marker) {
            addTouchButtonOn(button.type, button.marker, handlers[i]);
        } else {
            addTouchButton(button.type, button.position, handlers[i]);
        }
    }
    // Example: a platform at x = 10 m with offset -55 gets a second edge of 10 - 55/32 ≈ 8.28 m.
    for (const ButtonPlatform& platform : platforms_) {
        b2Body* body = getBodyByName(platform.name);
        // A missing body was already reported by getBodyByName and is skipped, so the rest of the
        // level is still set up.
        if (!body) continue;
        // The first edge, left at 0, becomes where the platform starts; the first press goes to the
        // second.
        addMovedBody({platform.moveType, body, platform.speed, 0,
                      along(platform, body) + platform.offset / PhysicsScale::kPointsPerMetre},
                     platform.name);
    }
}

void ButtonPlatformLevel::onButtonPress(platform::Object*) { pressed(0); }

void ButtonPlatformLevel::onButtonPress2(platform::Object*) { pressed(1); }

void ButtonPlatformLevel::pressed(std::size_t button) {
    // The sound plays even for an index that has no button.
    GameLevel::host().playSound("TouchButton");
    if (button >= buttons_.size()) return;
    // Names that never got registered are ignored by moveBody. Because each press flips the
    // direction, presses alternate: out to the second edge, then back to the start.
    for (const char* platform : buttons_[button].platforms) moveBody(platform);
}

// ---- BonusLevel1 ----

BonusLevel1::BonusLevel1()
    : ButtonPlatformLevel({{"platform1", 3.0f, -55}, {"platform2", 3.0f, -55}},
                          {{"leftRight", nullptr, {"platform1", "platform2"}, {351, 161}}}) {}

// Buttons and platforms are set up first, then the hint and arrow are laid over them at z 0.
void BonusLevel1::initLevel() {
    ButtonPlatformLevel::initLevel();
    hintImage_ = addSprite("TutorialTextBonusLevels2.png", {350, 285}, 0, 0.95f);
    // The arrow's art points right: turned down and to the left, it ends at the button below the hint.
    arrowImage_ = addSprite("ArrowHintBonus1.png", {392, 194}, 0);
    // Guarded because addSprite gives null when the frame is missing.
    if (arrowImage_) arrowImage_->setRotation(140);
    // Reset on every initLevel, so the hint fades on the first press of this run.
    hintWasHide_ = false;
}

void BonusLevel1::pressed(std::size_t button) {
    ButtonPlatformLevel::pressed(button);
    // Only the first press fades the hint; later ones just move the platforms.
    if (hintWasHide_) return;
    hintWasHide_ = true;
    fadeOut({hintImage_, arrowImage_});
}

// ---- One button, one platform ----

BonusLevel2::BonusLevel2()
    : ButtonPlatformLevel({{"platform1", 3.0f, -80}}, {{"leftRight", "touchButtonPos1", {"platform1"}}}) {}

// The platform's second edge lies 70 points (about 2.19 m) toward lower x from its start.
BonusLevel3::BonusLevel3()
    : ButtonPlatformLevel({{"platform1", 3.0f, -70}}, {{"leftRight", "touchButtonPos", {"platform1"}}}) {}

// A positive offset puts the second edge 55 points toward higher x; at speed 6 this platform moves
// twice as fast as the 3.0 ones.
BonusLevel6::BonusLevel6()
    : ButtonPlatformLevel({{"platform1", 6.0f, 55}}, {{"leftRight", "touchButtonPos1", {"platform1"}}}) {}

// ---- Two buttons ----

BonusLevel4::BonusLevel4()
    : ButtonPlatformLevel({{"platform1", 3.0f, -65}, {"platform2", 3.0f, -65}},
                          {{"leftRight", "touchButtonPos1", {"platform1"}},
                           {"leftRight", "touchButtonPos2", {"platform2"}}}) {}

void BonusLevel4::initLevel() {
    ButtonPlatformLevel::initLevel();
    for (const char* name : {"platform1", "platform2"}) {
        // Only the pictures are narrowed; the bodies' fixtures keep their shape.
        if (nimbrel2d::CCNode* sprite = spriteOfBody(getBodyByName(name))) sprite->setScaleX(0.9285714f);
    }
}

// Both move along y: platform1's second edge is 60 points lower, platform2's is 80 points higher.
BonusLevel7::BonusLevel7()
    : ButtonPlatformLevel(
          {{"platform1", 6.0f, -60, kVertical}, {"platform2", 6.0f, 80, kVertical}},
          {{"upDown", "touchButtonPos1", {"platform1"}}, {"upDown", "touchButtonPos2", {"platform2"}}}) {}

// Button one moves platforms 2 and 4, button two moves 1 and 3. Each press flips both of its
// platforms' directions together.
BonusLevel8::BonusLevel8()
    : ButtonPlatformLevel({{"platform1", 3.0f, 60},
                           {"platform2", 3.0f, 60},
                           {"platform3", 3.0f, 60},
                           {"platform4", 3.0f, 60}},
                          {{"leftRight", "touchButtonPos1", {"platform2", "platform4"}},
                           {"leftRight", "touchButtonPos2", {"platform1", "platform3"}}}) {}

BonusLevel9::BonusLevel9()
    : ButtonPlatformLevel({{"platform1", 3.0f, 76}, {"platform2", 3.0f, -60}},
                          {{"leftRight", "touchButtonPos1", {"platform1"}},
                           {"leftRight", "touchButtonPos2", {"platform2"}}}) {}

// ---- BonusLevel10 ----

BonusLevel10::BonusLevel10()
    : ButtonPlatformLevel({{"platform1", 5.25f, -60}}, {{"leftRight", "touchButtonPos1", {"platform1"}}}) {}

void BonusLevel10::initLevel() {
    ButtonPlatformLevel::initLevel();
    // May be null. checkHitVantoralAndBody then finds no ball, since ballsOn returns none for a
    // null body.
    platform_ = getBodyByName("platform1");
}

void BonusLevel10::update() {
    // A ball still on its chain would roll off the moving platform; it rests on it instead.
    b2Body* ball = checkHitVantoralAndBody(platform_);
    // A joint on the ball is what marks it as still on its chain. Only a ball that is spinning is
    // touched.
    if (ball && ball->GetJointList() && ball->GetAngularVelocity() != 0) ball->SetAngularVelocity(0);
    // Runs after the spin is cleared, so the base clamp still keeps the platform within its edges.
    ButtonPlatformLevel::update();
}

// ---- BonusLevel5 ----

namespace {

// Drawing order: the candle flame under the skyrocket, and both under the fireworks burst.
constexpr int kCandleFireZ = 22, kSkyrocketZ = 24, kFireworksZ = 30;
// The horizontal impulse given to each ball on the shelf, in Box2D units (kg·m/s).
constexpr float kStrike = 8;

}  // namespace

BonusLevel5::BonusLevel5()
    : ButtonPlatformLevel({{"platform1", 6.0f, 80}}, {{"leftRight", "touchButtonPos1", {"platform1"}}}) {}

BonusLevel5::~BonusLevel5() {
    platform::logDebug("BonusLevel5: the candle and the skyrocket go");
    // Gives up the two animation sheets that initLevel loaded.
    GameLevel::releaseAnimSpriteSheets({"CandleFire", "Skyrocket"});
}

void BonusLevel5::initLevel() {
    // Held until the rocket bursts; explodeRocket then adds it to the level.
    particleFireworks_ = particleWithFile(oMacros::isTablet() ? "Fireworks2-ipad.plist" : "Fireworks2.plist");
    ButtonPlatformLevel::initLevel();
    // Must come before addSprite asks for CandleFire1.png, or that frame would be reported
    // missing. The same holds for Skyrocket before its sprite.
    GameLevel::host().loadAnimSpriteSheetInCache("CandleFire");
    candleDetector_ = getBodyByName("candleDetector");
    candle_ = getBodyByName("candleBody");
    imageCandle_ = spriteOfBody(candle_);
    fireworksDetector_ = getBodyByName("fireworksDetector");
    // Placed at the origin because update moves it onto the candle every frame.
    imageCandleFire_ = addSprite("CandleFire1.png", {0, 0}, kCandleFireZ);
    FrameAnimations::loop(imageCandleFire_,
                          FrameAnimations::animation("animationCandleFire", 0.07f, "CandleFire%d.png",
                                                     FrameAnimations::numbers(1, 12)));
    GameLevel::host().loadAnimSpriteSheetInCache("Skyrocket");
    skyrocket_ = addSprite("Skyrocket1.png", {283, 100}, kSkyrocketZ);
    rocketWasStarted_ = false;
}

void BonusLevel5::update() {
    if (imageCandle_ && imageCandleFire_) {
        const platform::CGPoint candle = imageCandle_->position();
        // The flame sits 16 points above the candle sprite, the value passed through
        // m_MULTIPLIER_IPHONE_IPAD.
        imageCandleFire_->setPosition({candle.x, candle.y + oMacros::m_MULTIPLIER_IPHONE_IPAD(16)});
    }
    // The candle lights the fuse once a ball is on the rocket's shelf: come down before the balls, it
    // waits for them rather than firing the rocket at an empty shelf.
    if (!rocketWasStarted_ && areTouching(candle_, candleDetector_) &&
        !ballsOn(fireworksDetector_, Contact::Touching).empty()) {
        // Set before anything else here, so the fuse sequence and its sound start only once, even
        // when there is no rocket sprite.
        rocketWasStarted_ = true;
        if (skyrocket_) {
            // 19 frames at 0.04 s, about 0.76 s of burning, before launchRocket is called.
            nimbrel2d::CCAnimation* burning = FrameAnimations::animation(
                "animationBurning", 0.04f, "Skyrocket%d.png", FrameAnimations::numbers(2, 20));
            skyrocket_->runAction(nimbrel2d::CCSequence::actions(
                nimbrel2d::CCAnimate::actionWithAnimation(burning, true),
                nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(BonusLevel5::launchRocket))));
        }
        GameLevel::host().playSound("FuseBurning");
    }
    ButtonPlatformLevel::update();
}

void BonusLevel5::launchRocket() {
    platform::logDebug("BonusLevel5: the skyrocket takes off");
    // The looping flight frames run alongside the move sequence below.
    FrameAnimations::loop(skyrocket_, FrameAnimations::animation("animationFlying", 0.05f, "Skyrocket%d.png",
                                                                 FrameAnimations::numbers(21, 28)));
    const platform::CGPoint at = skyrocket_->position();
    // The rocket rises 120 points in 0.4 s, then explodeRocket runs.
    skyrocket_->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCMoveTo::actionWithDuration(0.4f, {at.x, at.y + oMacros::m_MULTIPLIER_IPHONE_IPAD(120)}),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(BonusLevel5::explodeRocket))));
    GameLevel::host().playSound("FireworkLaunch");
}

void BonusLevel5::explodeRocket() {
    platform::logDebug("BonusLevel5: the skyrocket bursts");
    nimbrel2d::CCAnimation* exploding = FrameAnimations::animation(
        "animationExploding", 0.05f, "Skyrocket%d.png", FrameAnimations::numbers(29, 31));
    skyrocket_->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCAnimate::actionWithAnimation(exploding, false),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(BonusLevel5::strikeBalls))));
    // Cleared once added, so the burst goes into the level only once.
    if (particleFireworks_ && level()) {
        particleFireworks_->setPosition(skyrocket_->position());
        level()->addChild(particleFireworks_.get(), kFireworksZ);
        particleFireworks_ = nullptr;
    }
    GameLevel::host().playSound("FireworkBang");
    const SocialIds ids = SocialIds::achievement("Fireworks Launcher");
    // Posted with the phone and tablet ids that SocialIds gives for the achievement.
    GameMechanics::postAchievement(ids.phone, ids.tablet, "Fireworks Launcher");
}

void BonusLevel5::strikeBalls() {
    // The rocket's last exploding frame is hidden once the balls are struck.
    skyrocket_->setVisible(false);
    if (!fireworksDetector_) return;
    const float middle = fireworksDetector_->GetPosition().x;
    // Each ball once, however many of the detector's fixtures it touches.
    for (b2Body* ball : ballsOn(fireworksDetector_, Contact::Touching)) {
        // Balls left of the detector's centre are pushed left, all others right; one exactly at
        // the centre goes right. With the detector at x = 9 m, a ball at 8.5 m gets -8.
        const float push = ball->GetPosition().x < middle ? -kStrike : kStrike;
        // Applied at the ball's centre, so the push adds no spin.
        ball->ApplyLinearImpulse({push, 0}, ball->GetPosition(), true);
    }
}

}  // namespace vantorals
